#pragma once
// The tool bar of a design editor, shared by the label editor and the
// record-sheet editor: the creation menu, the token menu, alignment, text
// position, order, group and lock buttons. The buttons drive the canvas
// and the design controller; the selection refresh enables them as the
// selection allows.
//
// The two editors differ in two things only: the token menu (the list's
// columns for labels, the text functions for sheets) and the text-position
// menu, which on a sheet also offers the horizontal alignment of a single
// text.

#include <QObject>
#include <QPointer>

#include <vector>

class QComboBox;
class QLayout;
struct QVComponentMenuItem;
class QMenu;
class QToolButton;
class QVActionButton;
class QVActionMenuButton;
class QVDesignController;
class QVDocumentHost;
class QVLabelGraphicView;
class QWidget;

class QVDesignEditorBar : public QObject
{
    Q_OBJECT
public:
    enum class Tokens
    {
        Columns,
        Functions
    };
    QVDesignEditorBar(QVDocumentHost &document, QVDesignController &controller, QVLabelGraphicView &canvas,
                      Tokens tokens, QWidget *parent);
    ~QVDesignEditorBar() override;

    // Adds the buttons to a row (a box or a flow layout), in order.
    void addButtons(QLayout *row);
    // The buttons follow the canvas's selection.
    void selectionDidChange();
    // Fills the token menu: the list's columns by title, or the text
    // functions.
    void updateTokenMenu(QMenu *menu);
    // The creation menu's items: "rect", "recr", "circ", "tria", "trir",
    // "poly", "line", "text", "imag".
    void createGraphic(const QString &tag);

    QVActionButton *graphicButton() const { return mGraphicButton; }
    QVActionMenuButton *tokenButton() const { return mTokenButton; }
    QVActionButton *alignButton() const { return mAlignButton; }
    QVActionButton *verticalAlignButton() const { return mVerticalAlignButton; }
    QToolButton *bringToFrontButton() const { return mBringToFrontButton; }
    QToolButton *sendToBackButton() const { return mSendToBackButton; }
    QToolButton *groupButton() const { return mGroupButton; }
    QToolButton *ungroupButton() const { return mUngroupButton; }
    QToolButton *lockButton() const { return mLockButton; }
    QToolButton *unlockButton() const { return mUnlockButton; }
    QVActionButton *maskButton() const { return mMaskButton; }
    QToolButton *unmaskButton() const { return mUnmaskButton; }

    // A tool button of the editors' bars: an icon when the theme has one,
    // else its text.
    static QToolButton *toolButton(QWidget *parent, const QString &text, const QString &tip,
                                   const QString &icon = {});
    // A button that is its menu (creation, alignment, text position,
    // mask): it opens at once, and is enabled only with a menu.
    static QVActionButton *menuButton(QWidget *parent, const QString &text, const QString &tip,
                                      const QString &icon = {});
    // The token button: a click inserts the menu's first token, a hold
    // opens the menu, refilled before either.
    void insertFirstToken();
    static QString text(const char *key, const char *french);
    // The title of a creation menu's tag ("text", "rect", ... "imag").
    static QString graphicTitle(const QString &tag);
    // Fills the inspector's design pop-up with the designs of a component
    // menu (the list's, then the built-in ones); each item holds the
    // design's name, its tag (0 for the changed design) and identifier.
    // Answers the current design's index, -1 when it is not listed.
    static int fillDesignPopUp(QComboBox &popUp, const std::vector<QVComponentMenuItem> &items);
    static constexpr int kDesignTagRole = Qt::UserRole + 1;
    static constexpr int kDesignIdentifierRole = Qt::UserRole + 2;

private:
    void rebuildTextPositionMenu();
    // The open panel of "Image…"; a file that is no picture is told.
    void chooseImage();

    QVDocumentHost &mDocument;
    QPointer<QVDesignController> mController;
    QPointer<QVLabelGraphicView> mCanvas;
    Tokens mTokens;
    QVActionButton *mGraphicButton = nullptr;
    QVActionMenuButton *mTokenButton = nullptr;
    QVActionButton *mAlignButton = nullptr;
    QVActionButton *mVerticalAlignButton = nullptr;
    QToolButton *mBringToFrontButton = nullptr;
    QToolButton *mSendToBackButton = nullptr;
    QToolButton *mGroupButton = nullptr;
    QToolButton *mUngroupButton = nullptr;
    QToolButton *mLockButton = nullptr;
    QToolButton *mUnlockButton = nullptr;
    QVActionButton *mMaskButton = nullptr;
    QToolButton *mUnmaskButton = nullptr;
};
