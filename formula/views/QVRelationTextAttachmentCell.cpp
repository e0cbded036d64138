/*
 * Describes a column token in two ways: static functions store and read its properties in a
 * character format and measure and paint its capsule, while an instance adds a menu filled from
 * the view's list. The constructor fills the menu, selects the token's item and takes the title
 * from it. Choosing an item leads to changeColumn, which moves the selection, renews the title and
 * then tells the view to change the token at the stored position. The selection is an index into
 * the menu's actions, in which the separator counts too.
 */
#include "formula/views/QVRelationTextAttachmentCell.h"

#include "formula/views/QVRelation_TextView.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVImageCache.h"
#include "values/gui/QVMenuMnemonics.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

QTextCharFormat QVRelationTextAttachmentCell::tokenFormat(const QString &identifier, const QString &title,
                                                          const QString &sourceText)
{
    QTextCharFormat format;
    format.setObjectType(kTokenObjectType);
    format.setProperty(kIdentifierProperty, identifier);
    format.setProperty(kTitleProperty, title);
    // With an identifier the property stays unset, and sourceTextOfFormat then answers an empty
    // string.
    if (identifier.isEmpty())
        format.setProperty(kSourceTextProperty, sourceText);
    // Centred on the middle of the text's small letters, so that the capsule
    // stands across the line as the text does and stays inside its line.
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    return format;
}

QString QVRelationTextAttachmentCell::identifierOfFormat(const QTextFormat &format)
{
    return format.stringProperty(kIdentifierProperty);
}

QString QVRelationTextAttachmentCell::titleOfFormat(const QTextFormat &format)
{
    // A token that names no column bears the title of its menu's selected
    // item, not an empty capsule.
    if (identifierOfFormat(format).isEmpty())
        return unknownColumnTitle();
    return format.stringProperty(kTitleProperty);
}

QString QVRelationTextAttachmentCell::unknownColumnTitle()
{
    return QVLocalizedString(QString(kUnknownColumnTitle));
}

QString QVRelationTextAttachmentCell::sourceTextOfFormat(const QTextFormat &format)
{
    return format.stringProperty(kSourceTextProperty);
}

QFont QVRelationTextAttachmentCell::titleFont()
{
    QFont font = QApplication::font();
    // A font sized in pixels reports a negative point size and is left as it is. Otherwise 10
    // points become 9, and the result does not go below 7.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max<qreal>(7, font.pointSizeF() - 1));
    return font;
}

qreal QVRelationTextAttachmentCell::ascentInLine(const QTextFormat &format)
{
    // As the document layout places an inline object of middle alignment.
    const qreal halfX = QFontMetricsF(format.toCharFormat().font()).xHeight() / 2;
    // With an x-height of 8, halfX is 4 and the token of height 20 reaches 12 above the baseline,
    // which leaves 8 below it.
    return (kHeight + halfX) / 2;
}

QSizeF QVRelationTextAttachmentCell::cellSize(const QString &title)
{
    // Measured in the font that drawWithFrame paints with: an advance of 41.3 gives a width of 42
    // + 28 = 70. Of the 28, 7 lie before the title and the rest after it, where the arrow goes.
    return QSizeF(std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(title)) + kExtraWidth, kHeight);
}

void QVRelationTextAttachmentCell::drawWithFrame(QPainter &painter, const QRectF &frame, const QString &title,
                                                 bool mouseEntered)
{
    const qreal x = frame.x();
    const qreal y = frame.y();
    const qreal w = frame.width();
    const qreal h = frame.height();
    // The capsule is inset by 2 on each side: a frame 20 high gives a radius of 8 and a capsule 16
    // high.
    const qreal r = (h - 4) / 2;
    QPainterPath outline;
    outline.moveTo(x + 2 + r, y + 2 + 2 * r);
    // Angles count counter-clockwise from three o'clock, so 270 with a sweep of -180 runs from the
    // bottom over the left side to the top. The second arc runs from the top over the right side,
    // and closing the path draws the bottom edge.
    outline.arcTo(QRectF(x + 2, y + 2, 2 * r, 2 * r), 270, -180);
    outline.lineTo(x + w - 2 - r, y + 2);
    outline.arcTo(QRectF(x + w - 2 - 2 * r, y + 2, 2 * r, 2 * r), 90, -180);
    outline.closeSubpath();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, mouseEntered ? QColor(187, 206, 241) : QColor(222, 231, 248));
    painter.setPen(QPen(QColor(164, 189, 236), 1));
    painter.drawPath(outline);
    painter.setPen(Qt::black);
    const QFont font = titleFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // The title's line centred in the capsule.
    const qreal baseline = y + (h - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPointF(x + 7, std::round(baseline)), title);
    if (mouseEntered) {
        const QImage arrow = QVImageCache::sharedCache().imageWithName(QStringLiteral("i_arrwUp.tiff"));
        if (!arrow.isNull())
            painter.drawImage(QPointF(x + w - 15, y + 4), arrow);
    }
    painter.restore();
}

QVRelationTextAttachmentCell::QVRelationTextAttachmentCell(QVRelation_TextView *view,
                                                           const QTextCharFormat &format, int position)
    : mTextView(view), mPosition(position), mMenu(std::make_unique<QMenu>(view))
{
    const QString identifier = identifierOfFormat(format);
    const QVList *list = view ? view->list() : nullptr;
    int selected = -1;
    if (identifier.isEmpty()) {
        QAction *unknown = mMenu->addAction(unknownColumnTitle());
        unknown->setEnabled(false);
        // Tag 0 is this item's own, as column tags start at 1; changeColumn relies on it to ignore
        // the item.
        unknown->setData(0);
        // Shown checked, as the token's selected item.
        unknown->setCheckable(true);
        mMenu->addSeparator();
        selected = 0;
    }
    if (list) {
        int tag = 0;
        for (const QVColumnPtr &column : list->columns()) {
            if (column->identifier() == view->listSelectedColumnIdentifier())
                continue;
            QAction *item = mMenu->addAction(QString());
            // A column's name shows as it is written, its "&" included.
            QVMenuMnemonics::setPlainTitle(item, QVStringAdditions::qvFlattenedColumnName(column->titre()));
            // Tags number the listed columns without gaps, so a tag is not an index: after the
            // unknown item and the separator, tag 1 sits at index 2.
            item->setData(++tag);
            item->setProperty("identifier", column->identifier());
            item->setCheckable(true);
            if (!identifier.isEmpty() && column->identifier() == identifier)
                selected = int(mMenu->actions().size()) - 1;
            // The menu is the connection's context, so the captured cell is no longer called once
            // its menu is gone.
            QObject::connect(item, &QAction::triggered, mMenu.get(), [this, item] { changeColumn(item); });
        }
    }
    selectItemAtIndex(selected);
    synchronizeTitleWithMenu();
    // An identifier that the menu does not list leaves nothing selected and the title empty; the
    // title stored in the format then stands in.
    if (mTitle.isEmpty())
        mTitle = titleOfFormat(format);
}

// Defined here because the unique_ptr's deleter needs the complete QMenu, which the header only
// declares.
QVRelationTextAttachmentCell::~QVRelationTextAttachmentCell() = default;

// An unknown tag leaves the selection as it was, whereas selectItemWithTitle clears it when
// nothing matches.
bool QVRelationTextAttachmentCell::selectItemWithTag(int tag)
{
    const QList<QAction *> items = mMenu->actions();
    for (int i = 0; i < items.size(); ++i) {
        // A separator has no data, which reads as 0 and would pass for tag 0.
        if (!items[i]->isSeparator() && items[i]->data().toInt() == tag) {
            selectItemAtIndex(i);
            return true;
        }
    }
    return false;
}

void QVRelationTextAttachmentCell::selectItemAtIndex(int index)
{
    const QList<QAction *> items = mMenu->actions();
    mMenuSelectedItemIndex = index >= 0 && index < items.size() ? index : -1;
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isCheckable())
            items[i]->setChecked(i == mMenuSelectedItemIndex);
}

void QVRelationTextAttachmentCell::selectItemWithTitle(const QString &title)
{
    const QList<QAction *> items = mMenu->actions();
    for (int i = 0; i < items.size(); ++i)
        if (!items[i]->isSeparator() && items[i]->text() == title) {
            selectItemAtIndex(i);
            return;
        }
    selectItemAtIndex(-1);
}

QAction *QVRelationTextAttachmentCell::selectedItem() const
{
    // The index is checked again because menu() hands the menu out, and its actions may have
    // changed since the selection.
    const QList<QAction *> items = mMenu->actions();
    return mMenuSelectedItemIndex >= 0 && mMenuSelectedItemIndex < items.size()
               ? items[mMenuSelectedItemIndex]
               : nullptr;
}

void QVRelationTextAttachmentCell::synchronizeTitleWithMenu()
{
    const QAction *item = selectedItem();
    mTitle = item ? item->text() : QString();
}

void QVRelationTextAttachmentCell::changeColumn(QAction *item)
{
    if (!item || item->data().toInt() == 0 || item == selectedItem()) {
        selectItemAtIndex(mMenuSelectedItemIndex); // a checkable item unchecks itself on a click
        return;
    }
    // The order matters: the title is read from the newly selected item, and the view is given
    // that title. Once the view is destroyed the QPointer is null, and only the cell changes.
    selectItemWithTag(item->data().toInt());
    synchronizeTitleWithMenu();
    if (mTextView)
        mTextView->changeTokenColumn(mPosition, item->property("identifier").toString(), mTitle);
}
