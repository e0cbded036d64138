#pragma once
// The text cell of the task editor's columns table: the column's name
// truncated on one line, then, in 24 points kept free on the right, the
// column's sort mark (ascending or descending) and search mark (a
// magnifier). On a selected row the marks turn white whatever has the
// focus; the text turns white only while the view has the focus.
//
// The marks are set by the owner just before each row is drawn (kept by
// reference: the owner keeps them alive), or given by the row's data under
// the roles below.

#include "controls/QV_TruncateTextFieldCell.h"
#include "values/gui/QVTruncateAdditions.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QStyledItemDelegate>

class QVSortSearchTruncateTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kMarksWidth = 24;
    static constexpr int kMarkSide = 12;
    // Item data roles of a row's marks (QPixmap), read before the ones set.
    static constexpr int SortMarkRole = Qt::UserRole + 0x51;
    static constexpr int SearchMarkRole = Qt::UserRole + 0x52;

    explicit QVSortSearchTruncateTextFieldCell(QObject *parent = nullptr);

    void setLineBreakMode(int mode) { mLineBreak = mode; }
    int lineBreakMode() const { return mLineBreak; }
    void setQVSortImage(const QPixmap *image) { mQVSortImage = image; }
    void setQVSearchImage(const QPixmap *image) { mQVSearchImage = image; }

    // Every visible pixel of the image in the colour, its opacity kept; the
    // image itself for an invalid colour.
    static QPixmap colorizedImage(const QPixmap &image, const QColor &color);
    // The program's own marks, drawn in a dark grey at `side` points.
    static QPixmap sortIndicator(bool ascending, int side = kMarkSide, qreal ratio = 1);
    static QPixmap searchMark(int side = kMarkSide, qreal ratio = 1);

    // A cell's look is the plain truncating cell's.
    using Look = QV_TruncateTextFieldCell::Look;
    void drawInteriorWithFrame(QPainter &painter, const QRectF &frame, const Look &look,
                               const QPixmap *sortMark, const QPixmap *searchMark) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    int mLineBreak = QVStringAdditions::LineBreakByTruncatingTail;
    const QPixmap *mQVSortImage = nullptr;
    const QPixmap *mQVSearchImage = nullptr;
};
