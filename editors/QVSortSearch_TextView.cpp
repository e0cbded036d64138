/*
 * Turns a summary into a rich text document in which each button is a single object character
 * carrying an index into a list kept per document. The cell looks that index up to measure and
 * draw the capsule, while the view works out the same rectangles from the text layout to find the
 * button under the mouse. setSummary() rebuilds text and list together. The hovered button is held
 * twice: as an index among the placed buttons in the view, and as a document position in the cell.
 */
#include "editors/QVSortSearch_TextView.h"

#include "values/gui/QVImageCache.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

// The buttons of the text, by the index stored in their character format.
QList<QVSortSearchSummary::Button> &summaryButtonsOf(QTextDocument *document)
{
    // Looking up an unknown document adds an empty list for it. The reference returned should not
    // be kept while another document may be added, since a growing QHash can move its values.
    static QHash<QTextDocument *, QList<QVSortSearchSummary::Button>> all;
    return all[document];
}

QFont summaryFont(const QFont &base, bool bold)
{
    QFont font = base;
    // Size 11 applies whatever the base font's size, so measuring and drawing agree as long as
    // both go through this function.
    font.setPointSizeF(11);
    font.setBold(bold);
    return font;
}

} // namespace

QVSortSearchTextAttachmentCell::QVSortSearchTextAttachmentCell(QObject *parent) : QObject(parent) {}

QSizeF QVSortSearchTextAttachmentCell::cellSize(const QVSortSearchSummary::Button &button, const QFont &font)
{
    // The whole title is measured in bold, whatever the looks of its runs. A bold width of 60
    // gives a cell 86 wide: the title starts at 7 and ends by about 67, and the cross takes 70 to
    // 81. That room is reserved without hovering too, so the text does not reflow under the mouse.
    const QFontMetricsF bold(summaryFont(font, true));
    return {bold.horizontalAdvance(button.plainTitle()) + 26.0, qreal(kHeight)};
}

QSizeF QVSortSearchTextAttachmentCell::intrinsicSize(QTextDocument *doc, int, const QTextFormat &format)
{
    const int index = format.intProperty(kButtonProperty);
    const auto &buttons = summaryButtonsOf(doc);
    // setSummary() empties the list before the text, so an index may briefly have no button; an
    // empty size is then returned.
    if (index < 0 || index >= buttons.size())
        return {};
    return cellSize(buttons[index], doc->defaultFont());
}

void QVSortSearchTextAttachmentCell::drawButton(QPainter &painter, const QRectF &frame,
                                                const QVSortSearchSummary::Button &button, const QFont &font,
                                                bool hovered)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The capsule stays 2 inside the frame: a height of 20 gives r = 8 and a shape from y + 2 to y
    // + 18.
    const qreal r = (frame.height() - 4) / 2;
    const qreal x = frame.x(), y = frame.y(), w = frame.width();
    QPainterPath capsule;
    capsule.moveTo(x + 2 + r, y + 2 + 2 * r);
    // Qt counts angles counter-clockwise from three o'clock. This arc runs from the bottom (270)
    // clockwise round the left end to the top; the second runs from the top (90) round the right
    // end, and closing the path draws the lower edge.
    capsule.arcTo(QRectF(x + 2, y + 2, 2 * r, 2 * r), 270, -180);
    capsule.lineTo(x + w - 2 - r, y + 2);
    capsule.arcTo(QRectF(x + w - 2 - 2 * r, y + 2, 2 * r, 2 * r), 90, -180);
    capsule.closeSubpath();
    painter.fillPath(capsule, hovered ? QColor(187, 206, 241) : QColor(222, 231, 248));
    painter.setPen(QColor(164, 189, 236));
    painter.drawPath(capsule);
    // The title, its runs in their looks.
    qreal tx = x + 7;
    painter.setPen(Qt::black);
    for (const QVSortSearchSummary::Run &run : button.title) {
        const QFont runFont = summaryFont(font, run.look == QVSortSearchSummary::Bold);
        painter.setFont(runFont);
        const QFontMetricsF metrics(runFont);
        // drawText() takes the baseline, hence the ascent and descent. With height 20, ascent 12
        // and descent 4 the baseline is at 14 and the text fills 2 to 18, centred.
        painter.drawText(QPointF(tx, y + (frame.height() + metrics.ascent() - metrics.descent()) / 2),
                         run.text);
        tx += metrics.horizontalAdvance(run.text);
    }
    // The cross lies from w - 16 to w - 5, within the kCloseZone of 18 that mouseReleaseEvent()
    // tests. Its place and that constant have to change together.
    if (hovered) {
        // The cross in the last 18 points.
        const QRectF cross(x + w - 16, y + (frame.height() - 11) / 2, 11, 11);
        painter.setBrush(QColor(120, 140, 180));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(cross);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawLine(cross.topLeft() + QPointF(3, 3), cross.bottomRight() - QPointF(3, 3));
        painter.drawLine(cross.topRight() + QPointF(-3, 3), cross.bottomLeft() + QPointF(3, -3));
    }
    painter.restore();
}

void QVSortSearchTextAttachmentCell::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc,
                                                int posInDocument, const QTextFormat &format)
{
    const int index = format.intProperty(kButtonProperty);
    const auto &buttons = summaryButtonsOf(doc);
    if (index < 0 || index >= buttons.size())
        return;
    // Compares document positions, not button indexes; the view converts before it calls
    // setHoveredPosition().
    drawButton(*painter, rect, buttons[index], doc->defaultFont(), posInDocument == mHovered);
}

// ---- the text view

QVSortSearch_TextView::QVSortSearch_TextView(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setMouseTracking(true);
    // Mouse events of a scroll area arrive through its viewport. Without tracking there, moves
    // would only come while a button is held, and nothing would light up on hovering.
    viewport()->setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    mCell = new QVSortSearchTextAttachmentCell(this);
    // The handler belongs to this document's layout: a document set later would need its own
    // registration before its capsules could be drawn.
    document()->documentLayout()->registerHandler(QVSortSearchTextAttachmentCell::kObjectType, mCell);
    // The address serves only as a key here; by the time destroyed() is emitted the object is no
    // longer a usable QTextDocument.
    connect(document(), &QObject::destroyed, this, [doc = document()] { summaryButtonsOf(doc).clear(); });
}

void QVSortSearch_TextView::setSummary(const QVSortSearchSummary &summary)
{
    QTextDocument *doc = document();
    auto &buttons = summaryButtonsOf(doc);
    buttons.clear();
    // The old index and position mean nothing in the new text and could highlight the wrong
    // capsule.
    mHovered = -1;
    mCell->setHoveredPosition(-1);
    clear();
    if (summary.pieces.isEmpty())
        return;
    QTextCursor cursor(doc);
    const QFont base = font();
    // Lines after the first of a paragraph start at 118 points.
    QTextBlockFormat paragraph;
    paragraph.setLeftMargin(118);
    // The negative indent cancels the margin for the first line, which starts at 0. The tab stop
    // at 118 then lines up what follows a tab with the wrapped lines below.
    paragraph.setTextIndent(-118);
    paragraph.setTabPositions({QTextOption::Tab(118, QTextOption::LeftTab)});
    // A minimum of 24 leaves 4 to spare around a capsule 20 high.
    paragraph.setLineHeight(24, QTextBlockFormat::MinimumHeight);
    cursor.setBlockFormat(paragraph);
    for (const QVSortSearchSummary::Piece &piece : summary.pieces) {
        if (piece.isButton) {
            QTextCharFormat format;
            format.setObjectType(QVSortSearchTextAttachmentCell::kObjectType);
            // The size before the append is the index the button is about to get: 0 for the first
            // one. Appending first would make every index one too high.
            format.setProperty(QVSortSearchTextAttachmentCell::kButtonProperty, int(buttons.size()));
            format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            buttons << piece.button;
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
            continue;
        }
        QTextCharFormat format;
        format.setFont(summaryFont(base, piece.run.look == QVSortSearchSummary::Bold));
        // A piece that is exactly a line break starts a new block, with the paragraph format
        // passed on so that it keeps the same margin and tab.
        if (piece.run.text == QLatin1String("\n"))
            cursor.insertBlock(paragraph);
        else
            cursor.insertText(piece.run.text, format);
    }
}

// Computed afresh on each call, so the rectangles follow scrolling and resizing. The list is in
// text order.
QList<QVSortSearch_TextView::Placed> QVSortSearch_TextView::placedButtons() const
{
    QList<Placed> placed;
    QTextDocument *doc = document();
    const auto &buttons = summaryButtonsOf(doc);
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QRectF blockRect = layout->blockBoundingRect(block);
        QTextLayout *text = block.layout();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() != QVSortSearchTextAttachmentCell::kObjectType)
                continue;
            for (int i = 0; i < fragment.length(); ++i) {
                const int position = fragment.position() + i;
                const int index = format.intProperty(QVSortSearchTextAttachmentCell::kButtonProperty);
                if (index < 0 || index >= buttons.size())
                    continue;
                const int inBlock = position - block.position();
                const QTextLine line = text->lineForTextPosition(inBlock);
                if (!line.isValid())
                    continue;
                const QSizeF size =
                    QVSortSearchTextAttachmentCell::cellSize(buttons[index], doc->defaultFont());
                const qreal x = blockRect.x() + line.cursorToX(inBlock);
                // Centres the capsule in its line. For a block at y = 24 whose first line is 24
                // high, a cell of 20 lands at 24 + 0 + 2 = 26; scrolled down by 10, it is at 16 in
                // the viewport.
                const qreal y = blockRect.y() + line.y() + (line.height() - size.height()) / 2;
                placed << Placed{buttons[index], QRectF(QPointF(x, y) - offset, size), position};
            }
        }
    }
    return placed;
}

// The result is an index into placedButtons(), or -1 when no capsule contains the point.
int QVSortSearch_TextView::buttonAt(const QPoint &point) const
{
    const QList<Placed> placed = placedButtons();
    for (int i = 0; i < placed.size(); ++i)
        if (placed[i].rect.contains(point))
            return i;
    return -1;
}

void QVSortSearch_TextView::mouseMoveEvent(QMouseEvent *event)
{
    const int hovered = buttonAt(event->position().toPoint());
    // Repaints only when the mouse passes from one button to another, or on or off one, rather
    // than at each move.
    if (hovered != mHovered) {
        mHovered = hovered;
        const QList<Placed> placed = placedButtons();
        mCell->setHoveredPosition(hovered >= 0 ? placed[hovered].position : -1);
        viewport()->update();
    }
    QTextEdit::mouseMoveEvent(event);
}

void QVSortSearch_TextView::mousePressEvent(QMouseEvent *event)
{
    mPressed = event->button() == Qt::LeftButton ? buttonAt(event->position().toPoint()) : -1;
    // A press on a capsule is kept from QTextEdit, so it does not start a text selection.
    if (mPressed < 0)
        QTextEdit::mousePressEvent(event);
}

void QVSortSearch_TextView::mouseReleaseEvent(QMouseEvent *event)
{
    // Forgets the press on every release, so that it can lead to one click at most.
    const int pressed = std::exchange(mPressed, -1);
    if (pressed < 0 || event->button() != Qt::LeftButton) {
        QTextEdit::mouseReleaseEvent(event);
        return;
    }
    const QList<Placed> placed = placedButtons();
    // The index dates from the press; the range check covers a summary that has become shorter
    // since then.
    const QPointF at = event->position();
    // A release outside the button does nothing.
    if (pressed >= placed.size() || !placed[pressed].rect.contains(at))
        return;
    const QRectF rect = placed[pressed].rect;
    // For a capsule whose right edge is at 200, the close zone begins at x = 182.
    const bool inClose = at.x() >= rect.right() - QVSortSearchTextAttachmentCell::kCloseZone;
    // After this event: the click may replace the pane that shows this view.
    QTimer::singleShot(0, this, [this, button = placed[pressed].button, inClose] {
        // The view is the timer's context object, so nothing runs if it is destroyed first. The
        // button was captured by value and does not depend on the summary still being the same.
        if (onClick)
            onClick(button, inClose);
    });
}

void QVSortSearch_TextView::leaveEvent(QEvent *event)
{
    // No move event reports the mouse leaving the view, so the highlight has to be removed here.
    if (mHovered >= 0) {
        mHovered = -1;
        mCell->setHoveredPosition(-1);
        viewport()->update();
    }
    QTextEdit::leaveEvent(event);
}
