#pragma once
// The token text view: the editor a text graphic lays over itself to edit
// its text in place on a label or sheet canvas. It edits the graphic's
// private copy of the text, tokens included (one attachment character
// each), and reports to its owner after every change and when the user
// ends editing from the keyboard (Ctrl+Return). Token menus and completion
// come with the label editor.

#include "graphics/QVLabelTextViewChooser.h"
#include "platform/QVCoding.h"

#include <QMenu>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QVList;
class QVLabelTextTokenCell;
using QVLabelTextTokenCellPtr = std::shared_ptr<QVLabelTextTokenCell>;
class QVLabelTextView;
class QVLabelTextViewChooser;
struct QVLabelTextCompletionItem;

// What the owner of a token text view hears.
class QVLabelTextViewOwner
{
public:
    virtual ~QVLabelTextViewOwner() = default;
    virtual void qvLabelTextDidChange(QVLabelTextView *view) = 0;
    virtual void qvLabelTextEndEditing(QVLabelTextView *view) = 0;
};

class QVLabelTextView : public QTextEdit
{
    Q_OBJECT
public:
    // No frame, no background, no margin, no scroll bars; text wrapped at
    // the width of its container (setContainerWidth).
    explicit QVLabelTextView(QWidget *parent = nullptr);
    ~QVLabelTextView() override;

    // The owner (not owned); null stops the reports.
    void setOwnDelegate(QVLabelTextViewOwner *owner) { mOwnDelegate = owner; }
    QVLabelTextViewOwner *ownDelegate() const { return mOwnDelegate; }
    // The list whose columns column tokens name.
    void setList(std::shared_ptr<const QVList> list) { mList = std::move(list); }
    const std::shared_ptr<const QVList> &list() const { return mList; }
    // What completion offers: the list's columns, the label-text functions.
    void setCompletionColumn(bool offered) { mCompletionColumn = offered; }
    bool completionColumn() const { return mCompletionColumn; }
    void setCompletionFunction(bool offered) { mCompletionFunction = offered; }
    bool completionFunction() const { return mCompletionFunction; }
    // Forgets the pointer over the tokens (editing ends): none is shown
    // hovered any more.
    void removeCursorRects();

    // The canvas's zoom (1 at 100 %): the text is laid out in points and
    // drawn, and the pointer read, at that scale, so that it lies over the
    // zoomed graphic it edits.
    void setZoom(qreal zoom);
    qreal zoom() const { return mZoom; }
    // The insertion point at a point of the viewport, in its pixels.
    QTextCursor cursorAtViewportPoint(const QPointF &point) const;
    // A rectangle of the laid-out text (as cursorRect answers it) in the
    // viewport's pixels.
    QRect viewportRectOfTextRect(const QRect &rect) const;

    // The width lines wrap at, in points.
    void setContainerWidth(qreal width);
    qreal containerWidth() const { return mContainerWidth; }
    // The rectangle the text uses in its container: the widest line and
    // the height.
    QSizeF usedSize() const;

    // Puts a column or function token in place of the characters of the
    // range; the owner hears of it as of any change.
    void addColumnTokenInRange(const QString &identifier, const QString &title, int position, int length);
    void addFunctionTokenInRange(const QString &name, quint32 code, int position, int length);

    // --- token strings (QVLabelTextTokenStrings.cpp): tokens as text in
    // brackets, for the clipboard and drags. Form 3 writes a column token
    // "[name;identifier]" (the column's one-line title) and a function
    // token "[;function name]"; form 1 writes "[identifier]" and
    // "[function name]". Text between tokens is written unchanged.
    static constexpr const char *kPboardType = "QVLabelTextViewPboardType";
    static constexpr int kNameForm = 3;
    static constexpr int kIdentifierForm = 1;
    // One piece of a token string read back: plain text, or a token's text
    // split into its name and identifier parts (form 3: "name;identifier",
    // both parts present; form 1: the identifier alone).
    struct TokenPiece
    {
        bool token = false;
        QString text;       // plain text
        QString name;       // form 3's first part
        QString identifier; // form 3's second part, form 1's whole text
        bool twoParts = false;
    };
    static QList<TokenPiece> parseTokenString(const QString &string, int form);
    // The token string of characters [from, to) of the text.
    QString untokenizedString(int form, int from, int to) const;
    // Reads a token string back in place of the selection, as one change
    // that undo takes back. A form-3 token that names a column of the list
    // by its one-line title becomes that column's token (the later of two
    // of the same name); "[;name]" naming a label-text function becomes
    // that function's token; anything else a token of no column, shown as
    // "Colonne inconnue".
    void insertTokenizedString(const QString &string, int form);
    // The matching bracket of the bracket at `position`: scanning forward
    // from an opening one, backward from a closing one, at most 100 open at
    // once; nothing for another character, a mismatch, the limit or no
    // match.
    static std::optional<int> findMatchingBrace(const QString &text, int position);
    // --- completion (QVLabelTextViewChooser.h): after a pause of 0.25 s
    // in typing, or at once on Ctrl+Space
    static constexpr int kAutoCompletionDelay = 250;
    // The word at the insertion point (or the selection up to its line's
    // end) and its range; empty when there is none.
    QString completionWord(int *position = nullptr, int *length = nullptr) const;
    // The columns and functions offered for a word, by title.
    QList<QVLabelTextCompletionItem> completionItemsForString(const QString &word) const;
    // The word replaced by the item's token.
    void handleCompletionItem(const QVLabelTextCompletionItem &item);
    // Explicit completion: the chooser opens even with nothing to offer.
    void complete();
    QVLabelTextViewChooser *completionChooser() const { return mCompletionChooser; }
    void setCompletionChooser(QVLabelTextViewChooser *chooser) { mCompletionChooser = chooser; }
    bool isAutoCompletionPending() const { return mCompletionTimer.isActive(); }
    void closeChooser();

    // Whether the last bracket typed flashed its match, and where that
    // match is while it shows (tests).
    bool isFlashingBrace() const { return mBraceFlash.isActive(); }
    std::optional<int> flashedBrace() const;

    // --- tokens under the pointer, their menus and the attributes of the
    // text (QVLabelTextTokenMenus.cpp)
    struct TokenPlace
    {
        int position = -1; // of its character
        QRectF rect;       // in points from the viewport's top left (its pixels at 100 %)
        QVLabelTextTokenCellPtr cell;
    };
    QList<TokenPlace> tokenPlaces() const;
    std::optional<TokenPlace> tokenAt(const QPointF &viewportPoint) const;
    // The token the pointer is over (its pill is drawn lighter, with an
    // arrow), or none.
    QVLabelTextTokenCellPtr hoveredToken() const { return mHoveredToken.lock(); }
    // The menu a click on the token at `position` opens: the list's columns
    // by title for a column token, the label-text functions for a function
    // token, the token's own item checked. A column token that names no
    // column of the list has a first, checked "Colonne inconnue" item. The
    // menu belongs to the view until the next one.
    QMenu *tokenMenu(int position);
    // Points the token at another column or function: the text is laid out
    // again and the owner hears of the change; nothing when the token
    // already names it.
    void changeColumnOfToken(int position, const QString &identifier);
    void changeFunctionOfToken(int position, const QString &name, quint32 code);
    // The placeholders ("<#" through "#>") after and before the selection:
    // the next or previous one becomes the selection. False when there is
    // none.
    bool qvFormuleParameterNext();
    bool qvFormuleParameterPrevious();
    // Loads a text: plain, or a token string in the identifier form (a
    // string that makes no token is loaded as plain text); either is the
    // text isOriginalText compares with.
    void setString(const QString &string);
    void setFormule(const QString &tokenString);
    bool isOriginalText() const;
    // The font and colour panels: the selected characters (all of them
    // when nothing is selected) take the font `convert` makes of theirs, or
    // the colour; the tokens among them take it as the font or colour of
    // their values. One step of the text's undo.
    void changeFont(const std::function<QFont(const QFont &)> &convert);
    void changeColor(const QColor &color);
    // The font of the selection (of the character before the insertion
    // point): one font, or the first of several with `multiple` set.
    QFont selectionFont(bool *multiple = nullptr) const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void insertToken(const QVCodingPtr &cell, int position, int length);
    void textDidChange();
    void setHoveredToken(const QVLabelTextTokenCellPtr &token);
    // The token at `position` laid out again after it changed.
    void tokenDidChange(int position);
    // The character ranges a format change covers: the selection, or the
    // whole text.
    std::pair<int, int> attributeRange() const;

    QVLabelTextViewOwner *mOwnDelegate = nullptr;
    std::shared_ptr<const QVList> mList;
    bool mCompletionColumn = false;
    bool mCompletionFunction = false;
    qreal mContainerWidth = 1000000;
    qreal mZoom = 1;
    // The bracket flash: the match is lit for an eighth of a second while
    // the insertion point stays after the bracket typed.
    QTimer mBraceFlash;
    QTimer mCompletionTimer;
    QPointer<QVLabelTextViewChooser> mCompletionChooser;
    std::weak_ptr<QVLabelTextTokenCell> mHoveredToken;
    QPointer<QMenu> mTokenMenu;
    QString mOriginalText;
};
