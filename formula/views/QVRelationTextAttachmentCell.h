#pragma once
// A column token of the formula text view: an inline object of the view's
// document whose character format carries the column's identifier and title
// (or, for a reference that names no column, the text it was read from).
//
// The cell draws the token, a light blue capsule bearing the title, and owns
// the token's column menu: every column of the list but the edited one, the
// selected item being the token's column; a token that names no column has
// a disabled "Colonne inconnue" item selected in front. Choosing another
// column retargets the token in the view.

#include "formula/views/QVRelation_TextView.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>

#include <memory>

class QAction;
class QMenu;
class QPainter;
class QVList;

class QVRelationTextAttachmentCell
{
public:
    // The inline object's type and the properties of its character format.
    static constexpr int kTokenObjectType = QTextFormat::UserObject + 37;
    static constexpr int kIdentifierProperty = QTextFormat::UserProperty + 370;
    static constexpr int kTitleProperty = QTextFormat::UserProperty + 371;
    static constexpr int kSourceTextProperty = QTextFormat::UserProperty + 372;
    // The text of the menu item of a token whose column does not exist (the
    // key of the running language's text), which is also its title.
    static constexpr QLatin1StringView kUnknownColumnTitle{"Colonne inconnue"};
    static QString unknownColumnTitle();

    // Geometry, in points.
    static constexpr qreal kHeight = 20;
    static constexpr qreal kExtraWidth = 28;

    // The character format of a token; an empty identifier makes a token
    // that names no column, written back as `sourceText`.
    static QTextCharFormat tokenFormat(const QString &identifier, const QString &title,
                                       const QString &sourceText = QString());
    static bool isToken(const QTextFormat &format) { return format.objectType() == kTokenObjectType; }
    static QString identifierOfFormat(const QTextFormat &format);
    static QString titleOfFormat(const QTextFormat &format);
    static QString sourceTextOfFormat(const QTextFormat &format);

    // The font of token titles: the interface font, a point smaller.
    static QFont titleFont();
    // How far a token of that format reaches above its line's baseline.
    static qreal ascentInLine(const QTextFormat &format);
    // Width of the title + 28 by 20.
    static QSizeF cellSize(const QString &title);
    // Draws a token in its frame (top-left at the capsule's cell origin).
    static void drawWithFrame(QPainter &painter, const QRectF &frame, const QString &title,
                              bool mouseEntered);

    // A cell for the token of `format` in `view`, with its column menu made
    // from the view's list.
    QVRelationTextAttachmentCell(QVRelation_TextView *view, const QTextCharFormat &format, int position);
    ~QVRelationTextAttachmentCell();
    QVRelationTextAttachmentCell(const QVRelationTextAttachmentCell &) = delete;
    QVRelationTextAttachmentCell &operator=(const QVRelationTextAttachmentCell &) = delete;

    QMenu *menu() const { return mMenu.get(); }
    // Selects the item of that tag; false when none has it.
    bool selectItemWithTag(int tag);
    // An index outside the menu selects none (-1).
    void selectItemAtIndex(int index);
    void selectItemWithTitle(const QString &title);
    QAction *selectedItem() const;
    int selectedItemIndex() const { return mMenuSelectedItemIndex; }
    // The title becomes the selected item's, or none.
    void synchronizeTitleWithMenu();
    QString title() const { return mTitle; }
    // The action of the column items: a disabled item or the selected one
    // does nothing; another retargets the token.
    void changeColumn(QAction *item);

    QVRelation_TextView *textView() const { return mTextView; }
    int position() const { return mPosition; }

private:
    QPointer<QVRelation_TextView> mTextView;
    int mPosition = -1;
    QString mTitle;
    std::unique_ptr<QMenu> mMenu;
    int mMenuSelectedItemIndex = -1;
};
