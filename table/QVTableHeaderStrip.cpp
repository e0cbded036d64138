/*
 * Paints a row of column titles for a table and holds no column data of its own: style, columns,
 * selection and scroll offset are read from the table at each call. The paint handler takes each
 * cell's place from the same rectangle method that callers can use, so drawn titles and reported
 * geometry agree. Widths come from the table's columns, while heights come from the widget's
 * current height.
 */
#include "table/QVTableHeaderStrip.h"

#include "appearance/QVRelief.h"
#include "table/QVTableColumn.h"
#include "table/QVTableStyle.h"
#include "table/QVTableView.h"
#include "values/gui/QVFontManager.h"
#include "values/gui/QVTruncateAdditions.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

QVTableHeaderStrip::QVTableHeaderStrip(QVTableView *table) : QWidget(table), mTable(table)
{
    setAutoFillBackground(false);
}

int QVTableHeaderStrip::preferredHeight() const
{
    // Starting from the style's header font gives a table without columns a usable height too.
    qreal height = QVFontManager::sharedManager().defaultLineHeightForFont(mTable->tableStyle().headerFont);
    for (const auto &column : mTable->tableColumns())
        height =
            std::max(height, QVFontManager::sharedManager().defaultLineHeightForFont(column->titleFont()));
    // Rounds up before padding, so a 15.2 line height gives 16 + 6 = 22.
    return int(std::ceil(height)) + 6;
}

QRectF QVTableHeaderStrip::headerRectOfColumn(int column) const
{
    const QRectF rect = mTable->rectOfColumn(column);
    // A column at x 300 in a table scrolled by 120 lands at 180; one scrolled off to the left gets
    // a negative x.
    return QRectF(rect.x() - mTable->horizontalScrollBar()->value(), 0, rect.width(), height());
}

void QVTableHeaderStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QVTableStyle &style = mTable->tableStyle();
    const QColor background = style.headerBackground.value_or(style.background);
    painter.fillRect(rect(), background);
    const QColor line = style.headerLine.value_or(QVTableStyle::gridColor());
    for (int c = 0; c < mTable->numberOfColumns(); ++c) {
        const QRectF cell = headerRectOfColumn(c);
        if (cell.right() < 0 || cell.left() > width())
            continue;
        const QVTableColumn &column = *mTable->tableColumnAt(c);
        QColor tint = background;
        if (mTable->isColumnSelected(c))
            tint = style.selectedTint.value_or(QColor(0xb5, 0xd5, 0xff));
        QVRelief::sharedManager().drawBreakInRect(painter, cell, style.headerRelief, tint, 1.0);
        painter.fillRect(QRectF(cell.right() - 1, 0, 1, height()), line);
        const QFont font = column.titleFont();
        const qreal textHeight = QVFontManager::sharedManager().defaultLineHeightForFont(font);
        // One pixel narrower than the cell, which keeps the title off the separator at its right
        // edge.
        const QRectF text(cell.x(), std::floor((height() - textHeight) * 0.5), cell.width() - 1, textHeight);
        const Qt::Alignment alignment = column.titleAlignment() == 1   ? Qt::AlignRight
                                        : column.titleAlignment() == 2 ? Qt::AlignHCenter
                                                                       : Qt::AlignLeft;
        QVStringAdditions::drawStringInRectFontTextColorWithTypeAlignment(
            painter, column.title(), text, &font, style.headerForeground,
            QVStringAdditions::LineBreakByTruncatingTail, alignment);
    }
    // Drawn last because the cells and separators span the full height and would otherwise paint
    // over it.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), line);
}
