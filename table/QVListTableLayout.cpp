/*
 * Turns a list's columns and style into what the two tables draw: their columns and cells, the
 * common row height and baseline, and the height of every displayed row. Columns are built first,
 * then updateTableViewColumns sets them up and derives the spacing, row height, baselines and
 * total-row flag that computeRowsHeight relies on. Special rows (total, subtotal, running sum) go
 * through specialRow, which gathers their font, line and extra height from the style. Most methods
 * only read the list; storeSpecialRowEases writes to it. The locked table's columns come before
 * the main table's, in the list's visible order, and one running index covers both.
 */
#include "table/QVListTableLayout.h"

#include "model/QVColumnFormatters.h"
#include "model/QVColumnFormula.h"
#include "model/QVList.h"
#include "model/QVStyleAttributes.h"
#include "table/QVCell.h"
#include "table/QVComboBoxCell.h"
#include "table/QVTableCheckCell.h"
#include "table/QVTableColumn.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTableScoreCell.h"
#include "table/QVTableStyle.h"
#include "table/QVTableView.h"
#include "values/QVNumberFormatter.h"
#include "values/gui/QVFontManager.h"
#include "values/gui/QVSpellChecker.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

using A = QVStyleAttributes;

// For example, key("Total", "TextFont") gives kQVListPatternAttributeTotalTextFont.
QString key(const char *kind, const char *name)
{
    return QStringLiteral("kQVListPatternAttribute") + QLatin1String(kind) + QLatin1String(name);
}

double lineHeight(const QFont &font)
{
    return QVFontManager::sharedManager().defaultLineHeightForFont(font);
}

// A font's descender, negative as the platform gives it.
double descender(const QFont &font)
{
    return -QFontMetricsF(font).descent();
}

// Half of an extra height, rounded up.
double halfUp(double ease)
{
    return std::ceil(ease / 2.0);
}

} // namespace

QFont QVListTableLayout::textFont() const
{
    if (const auto font = A::fontOf(mList.currentStyleAttribute(QString(A::kTextFont))))
        return QVTableStyle::tableFont(*font);
    // A style without a readable text font falls back on the font of a default QVTableStyle.
    return QVTableStyle().textFont;
}

quint32 QVListTableLayout::numberOfRows() const
{
    const quint32 displayed = mList.numberOfDisplayedRows();
    // An empty list has no rows at all, not even a total.
    return displayed == 0 ? 0 : displayed + (mHasRowTotal ? 1 : 0);
}

void QVListTableLayout::buildTableViewColumns(QVTableView &main, QVTableView &locked)
{
    // The former drawing states are kept and put back at the end, so a caller that had already
    // disabled drawing still finds it disabled.
    const bool mainDrawing = main.setDrawingDisable(true);
    const bool lockedDrawing = locked.setDrawingDisable(true);
    main.removeAllSelections();
    locked.removeAllSelections();
    main.removeAllTableColumns();
    locked.removeAllTableColumns();
    bool lockedRun = true;
    for (quint32 i = 0; i < mList.numberOfVisibleColumns(); ++i) {
        auto column = std::make_unique<QVTableColumn>(mList.identifierForVisibleColumnAtIndex(i));
        column->setDataEntryAssist(mList.dataEntryAssistOfColumnAtIndex(i));
        // Only the unbroken run of locked columns at the start goes to the locked table. Lock
        // states 1, 1, 0, 1 put two columns there and two in the main table; the order thus stays
        // the list's, which the shared index in the update methods needs.
        lockedRun = lockedRun && mList.lockStateOfColumnAtIndex(i) != 0;
        (lockedRun ? locked : main).addTableColumn(std::move(column));
    }
    // The rows' geometry is the caller's one pass over the displayed rows
    // (computeRowsHeight), so that building columns costs the same for any
    // number of rows.
    updateTableViewColumns(main, locked, false);
    main.numberOfColumnsDidChange();
    locked.numberOfColumnsDidChange();
    main.setDrawingDisable(mainDrawing);
    locked.setDrawingDisable(lockedDrawing);
    main.setNeedsDisplay();
    locked.setNeedsDisplay();
}

// Refreshes only the sort marks and the headers, leaving cells, widths and row heights as they
// are. It assumes that the tables still hold the columns in the list's visible order.
void QVListTableLayout::updateTableViewSortMarks(QVTableView &main, QVTableView &locked)
{
    quint32 index = 0;
    for (QVTableView *table : {&locked, &main}) {
        for (const auto &column : table->tableColumns()) {
            const quint32 i = index++;
            column->setSortOrder(mList.sortOrderOfColumnAtIndex(i));
            column->setSortRank(mList.sortRankOfColumnAtIndex(i));
        }
        if (QWidget *header = table->headerView())
            header->update();
    }
}

// Without reload, the row geometry still dates from the previous computeRowsHeight, so the caller
// must run that before the rows are used.
void QVListTableLayout::updateTableViewColumns(QVTableView &main, QVTableView &locked, bool reload)
{
    // Thickness is a whole number from 1 to 10: 2.7 gives 2, while 0.5, 12 or a line switched off
    // gives 1. Spacing is therefore at least one pixel even without visible lines.
    const auto thickness = [this](QLatin1StringView flag, QLatin1StringView value) {
        if (!A::isOn(mList.currentStyleAttribute(QString(flag))))
            return 1.0;
        const double t = A::numberOf(mList.currentStyleAttribute(QString(value))).value_or(1);
        return t >= 1 && t <= 10 ? std::floor(t) : 1.0;
    };
    const double vertical = thickness(A::kGridVerticalLine, A::kGridVerticalLineThickness);
    const double horizontal = thickness(A::kGridHorizontalLine, A::kGridHorizontalLineThickness);
    const bool verticalOn = A::isOn(mList.currentStyleAttribute(QString(A::kGridVerticalLine)));
    mSpacing = QSizeF(vertical, horizontal);
    const QFont styleFont = textFont();

    double height = 0;
    double baseLine = 0;
    double lockedSum = 0;
    qint32 lockedCount = 0;
    // Cleared first because the loop only ever turns it on, as soon as one column has a total
    // type.
    mHasRowTotal = false;
    quint32 index = 0;
    for (QVTableView *table : {&locked, &main}) {
        for (const auto &column : table->tableColumns()) {
            const quint32 i = index++;
            const quint32 type = mList.typeOfColumnAtIndex(i);
            const QVFormatterPtr formatter = mList.formatterOfColumnAtIndexInColumnType(i, type);
            const quint32 alignment = mList.alignmentOfColumnAtIndex(i);
            const quint32 kind = QVColumnFormatters::numberFormatterType(formatter.get());

            QVDataCellPtr cell;
            double minimum = QVTableColumn::kMinimumWidth;
            // The kinds are bits tested in order, so a check box wins over a score, and both win
            // over the pick list, which is only for columns of type 0 with typing assistance.
            if (kind & QVNumberFormatter::CheckBox) {
                cell = QVTableCheckCell::checkBoxCellWithAlignment(kind, alignment);
            } else if (kind & QVNumberFormatter::Score) {
                cell = QVTableScoreCell::scoreCellWithAlignment(kind, alignment);
                minimum = 70;
            } else if (type == 0 && mList.dataEntryAssistOfColumnAtIndex(i) != 0) {
                // Typing assistance also offers the column's texts to pick.
                cell = std::make_shared<QVComboBoxCell>();
                cell->setAlignment(alignment);
            } else {
                cell = std::make_shared<QVCell>();
                cell->setAlignment(alignment);
            }
            // Long durations show as days, as on every row of the grid.
            cell->setFormatter(QVNumberFormatter::withDurationFractionDay(formatter, true));
            column->setContinuousSpellChecking(type == 0 ? mList.continuousSpellCheckingOfColumnAtIndex(i)
                                                         : 0);
            if (column->continuousSpellChecking() != 0)
                QVSpellChecker::preload();
            column->setDataEntryAssist(mList.dataEntryAssistOfColumnAtIndex(i));

            const bool ownFont = mList.textDrawingOfColumnAtIndex(i);
            cell->setFont(ownFont ? QVTableStyle::tableFont(mList.textFontDrawingFontOfColumnAtIndex(i))
                                  : styleFont);
            if (mList.foregroundDrawingOfColumnAtIndex(i))
                cell->setTextColor(QVTableStyle::color(mList.foregroundDrawingColorOfColumnAtIndex(i)));
            // The data source answers such a column with an error text instead of values, so no
            // formatter is kept for it.
            if (mList.relationTypeOfColumnAtIndex(i) == QVColumnFormula::kCompileError)
                cell->setFormatter(nullptr);
            column->setTotalType(mList.totalTypeOfColumnAtIndex(i));
            mHasRowTotal = mHasRowTotal || column->totalType() != 0;

            double width = mList.widthOfColumnAtIndex(i);
            // A thick line takes its extra pixels from the column, so they are added to the width
            // and to both limits. A recorded width of 80 with a line of 3 becomes 82;
            // columnWidthOfTableWidth takes the 2 off again.
            const double lineExtra = verticalOn && vertical > 1 ? vertical - 1 : 0;
            width += lineExtra;
            column->setMaxWidth(QVTableColumn::kMaximumWidth + lineExtra);
            // What the list keeps at least, with its line: an edge dragged
            // stops where the recorded width would stop.
            column->setMinWidth(minimum + lineExtra);
            column->setWidth(std::round(width));
            if (table == &locked) {
                // Adds the width the column now holds, rounded, rather than the recorded one.
                lockedSum += column->width();
                ++lockedCount;
            }

            const double cellHeight = cell->defaultLineHeight();
            height = std::max(height, cellHeight);
            // The descender is negative, so a cell 16 high with a descent of 4 has its baseline at
            // 12. Taking the largest of all columns leaves room above the baseline for the tallest
            // text.
            baseLine = std::max(baseLine, cellHeight + descender(cell->font()));

            column->setTitle(mList.titleOfColumnAtIndex(i));
            column->setTitleFont(QVTableStyle::tableFont(mList.textFontDrawingFontOfColumnHeaderAtIndex(i)));
            // The column's own title colours, or its alternative look's,
            // over the style's.
            const qint64 alternative = mList.alternativeOfColumnAtIndex(i);
            const bool alternativeColor =
                alternative > 0 && A::isOn(mList.currentStyleAttribute(
                                       A::alternativeKey(A::kColumnAlternativeHeaderForeground, alternative)));
            // No value leaves the title to the style's colour; the list's colour is passed on only
            // when the column or its alternative look sets one.
            column->setTitleColor(
                mList.foregroundOfColumnHeaderAtIndex(i) || alternativeColor
                    ? std::optional<QColor>(
                          QVTableStyle::color(mList.foregroundDrawingColorOfColumnHeaderAtIndex(i)))
                    : std::nullopt);
            std::optional<QColor> titleBackground;
            if (mList.backgroundOfColumnHeaderAtIndex(i))
                if (const auto color = mList.backgroundDrawingColorOfColumnHeaderAtIndex(i))
                    titleBackground = QVTableStyle::color(*color);
            column->setTitleBackground(titleBackground);
            column->setTitleAlignment(mList.headerAlignmentOfColumnAtIndex(i));
            column->setSortOrder(mList.sortOrderOfColumnAtIndex(i));
            column->setSortRank(mList.sortRankOfColumnAtIndex(i));
            // Handed over last, since cell is empty after the move and the measuring above still
            // needs it.
            column->setDataCell(std::move(cell));
        }
    }
    // With no columns to measure, the style's text font alone gives the height and baseline.
    if (index == 0) {
        height = lineHeight(styleFont);
        baseLine = height + descender(styleFont);
    }
    const double ease = A::numberOf(mList.currentStyleAttribute(QString(A::kTextEase))).value_or(0);
    if (ease > 0) {
        // The extra height is split around the text, the larger half above: an ease of 5 turns a
        // height of 16 into 21 and a baseline of 12 into 15.
        height += ease;
        baseLine += halfUp(ease);
    }
    // Whole pixels: crisp grid lines and text on a pixel row.
    mRowHeight = std::ceil(height);
    mBaseLine = float(std::round(baseLine));
    for (QVTableView *table : {&locked, &main})
        for (const auto &column : table->tableColumns()) {
            // A second pass, because the shared baseline is known only after every column has been
            // measured.
            column->dataCell()->setBaseLine(mBaseLine);
            column->dataCell()->setEditable(true);
        }
    // One spacing per locked column plus one pixel: widths of 80 and 100 with a spacing of 1 give
    // 2 + 180 + 1 = 183. Without locked columns the width is 0.
    mLockedWidth = lockedCount == 0 ? 0 : std::floor(lockedCount * mSpacing.width() + lockedSum + 1);

    mBaseLines.total = specialBaseLine("Total");
    mBaseLines.subtotal = specialBaseLine("SousTotal");
    mBaseLines.cumul = specialBaseLine("Cumul");

    for (QVTableView *table : {&locked, &main}) {
        table->setIntercellSpacing(mSpacing);
        table->setHasRowTotal(mHasRowTotal);
    }
    if (reload) {
        // Heights come before the tables reload, so that the tables do not read the old geometry.
        // The spacing, row height and total flag set above must already be in place.
        computeRowsHeight();
        main.reloadData();
        locked.reloadData();
    }
}

// The inverse of the widening in updateTableViewColumns, to be used on a table width before it is
// recorded in the list; both must read the thickness by the same rule.
double QVListTableLayout::columnWidthOfTableWidth(double width) const
{
    if (!A::isOn(mList.currentStyleAttribute(QString(A::kGridVerticalLine))))
        return width;
    const double t =
        A::numberOf(mList.currentStyleAttribute(QString(A::kGridVerticalLineThickness))).value_or(1);
    const double vertical = t >= 1 && t <= 10 ? std::floor(t) : 1.0;
    return width - (vertical - 1);
}

float QVListTableLayout::specialBaseLine(const char *kind) const
{
    const SpecialRow row = specialRow(kind);
    const QFont font = row.hasFont ? row.font : textFont();
    double baseLine = lineHeight(font) + descender(font);
    double ease = 0;
    // A stored ease decides, even when it is 0. Otherwise an absolute height is turned into one:
    // with a line height of 16, a TextHeight of 20 gives an ease of 4 and lowers the baseline by
    // 2.
    const QVariant stored = mList.currentStyleAttribute(key(kind, "TextEase"));
    if (stored.isValid()) {
        ease = A::numberOf(stored).value_or(0);
    } else {
        const std::optional<double> older = A::numberOf(mList.currentStyleAttribute(key(kind, "TextHeight")));
        if (older && *older > lineHeight(font))
            ease = std::round(*older - lineHeight(font));
    }
    if (ease > 0)
        baseLine += halfUp(ease);
    return float(std::round(baseLine));
}

QVListTableLayout::SpecialRow QVListTableLayout::specialRow(const char *kind) const
{
    SpecialRow row;
    if (A::isOn(mList.currentStyleAttribute(key(kind, "Text"))))
        if (const auto font = A::fontOf(mList.currentStyleAttribute(key(kind, "TextFont")))) {
            row.font = QVTableStyle::tableFont(*font);
            row.hasFont = true;
        }
    // The style's text font stands in when the row's own font is off or unreadable, so the
    // returned row always has a font.
    if (!row.hasFont) {
        row.font = textFont();
        row.hasFont = true;
    }
    double line = 0;
    if (A::isOn(mList.currentStyleAttribute(key(kind, "Line"))))
        line = A::numberOf(mList.currentStyleAttribute(key(kind, "LineThickness"))).value_or(0);
    // The row's line is at least as thick as the grid's horizontal line when that one is shown.
    if (A::isOn(mList.currentStyleAttribute(QString(A::kGridHorizontalLine))))
        line = std::max(line, mSpacing.height());
    row.lineThickness = int(line);
    // Either ease or height is filled, not both: the absolute TextHeight is read only when no
    // TextEase is stored, and withEase gives height precedence when it is present.
    const QVariant ease = mList.currentStyleAttribute(key(kind, "TextEase"));
    if (ease.isValid())
        row.ease = A::numberOf(ease).value_or(0);
    else if (const auto older = A::numberOf(mList.currentStyleAttribute(key(kind, "TextHeight"))))
        row.height = *older;
    return row;
}

double QVListTableLayout::computedHeight(const SpecialRow &row) const
{
    if (!row.hasFont)
        return mRowHeight;
    // The first pixel of the line adds nothing; only the rest does. A line height of 16 with a
    // thickness of 3 gives 18. The ease is left out here and added by withEase.
    return lineHeight(row.font) + (row.lineThickness >= 2 ? row.lineThickness - 1 : 0);
}

double QVListTableLayout::withEase(const SpecialRow &row) const
{
    const double height = computedHeight(row);
    if (row.height)
        // A style of the older kind: its absolute height, when taller.
        return *row.height > height ? *row.height : height;
    return height + row.ease;
}

// Converts older absolute heights into stored eases and returns whether anything was written. The
// list must be the very one this layout reads, since the heights are worked out from it.
bool QVListTableLayout::storeSpecialRowEases(QVList &list)
{
    if (&list != &mList)
        return false;
    bool stored = false;
    for (const char *kind : {"Total", "SousTotal", "Cumul"}) {
        const QString easeKey = key(kind, "TextEase");
        // An ease already stored is left alone, so a second call writes nothing more.
        if (mList.currentStyleAttribute(easeKey).isValid())
            continue;
        const SpecialRow row = specialRow(kind);
        const double height = computedHeight(row);
        // An absolute height of 24 over a computed 18 becomes an ease of 6, and withEase then
        // reaches 24 again. A height that is missing or no taller gives 0.
        const double ease = row.height && *row.height > height ? std::round(*row.height - height) : 0.0;
        list.setCurrentStyleAttribute(easeKey, qint64(ease));
        stored = true;
    }
    return stored;
}

double QVListTableLayout::computedTotalHeight() const
{
    return computedHeight(specialRow("Total"));
}

double QVListTableLayout::computedSousTotalHeight() const
{
    return computedHeight(specialRow("SousTotal"));
}

double QVListTableLayout::computedCumulHeight() const
{
    return computedHeight(specialRow("Cumul"));
}

double QVListTableLayout::computedLigneVideHeight() const
{
    double height = mRowHeight;
    if (A::isOn(mList.currentStyleAttribute(QString(A::kLigneVideLine)))) {
        const double t =
            A::numberOf(mList.currentStyleAttribute(QString(A::kLigneVideLineThickness))).value_or(0);
        // As on the other rows, the first pixel of the line is free: a thickness of 3 adds 2 to
        // the common row height.
        if (t > 1)
            height += t - 1;
    }
    return height;
}

double QVListTableLayout::computeRowHeight(quint32 displayedRow) const
{
    // Whole pixels, so that grid lines and text fall on pixel rows.
    return std::ceil(exactRowHeight(displayedRow));
}

// The total is tested first because its position lies just past the displayed rows. Data rows,
// positions out of range and break rows without a line get the common row height.
double QVListTableLayout::exactRowHeight(quint32 displayedRow) const
{
    if (mHasRowTotal && displayedRow == mList.numberOfDisplayedRows())
        return withEase(specialRow("Total"));
    if (displayedRow >= mList.currentRows().numberOfItems())
        return mRowHeight;
    const qint32 entry = mList.currentRows().intAtLocation(displayedRow);
    if (entry >= 0)
        return mRowHeight;
    const QVBreaks &breaks = *mList.currentBreaks();
    const QVBreakLinePtr line = breaks.breakLineAtPosition(quint32(-qint64(entry)));
    if (!line)
        return mRowHeight;
    double height = 0;
    switch (line->breakMask()) {
    case 1:
        height = withEase(specialRow("SousTotal"));
        break;
    case 2:
        height = withEase(specialRow("Cumul"));
        break;
    case 4: {
        // A height given by the style replaces the computed one; zero, negative or absent means
        // that it is computed.
        const double explicitHeight = std::round(
            A::numberOf(mList.currentStyleAttribute(QString(A::kLigneVideTextHeight))).value_or(0));
        height = explicitHeight > 0 ? explicitHeight : computedLigneVideHeight();
        break;
    }
    case 8:
        // A fixed height, returned at once so that the break level adds nothing to it.
        return 2;
    default:
        return mRowHeight;
    }
    const quint32 deepest = breaks.breakLevel();
    // Each level above the deepest adds 4 pixels: with a deepest level of 3, a line of level 1
    // gains 8. The comparison also keeps the unsigned subtraction from wrapping.
    if (deepest > 0 && line->breakLevel() < deepest)
        height += 4.0 * (deepest - line->breakLevel());
    return height;
}

void QVListTableLayout::computeRowsHeight()
{
    const quint32 count = numberOfRows();
    // Every row starts at the common height, so only break rows and the total need an entry of
    // their own below.
    mRowGeometry = QVTableRowGeometry(count, mRowHeight, mSpacing.height());
    if (count == 0)
        return;
    // One pass: data rows keep the row height; break rows of the same kind
    // and level share one height, worked out once. The break lines are read
    // in place, without taking a reference to each.
    const QVIntegerArray &rows = mList.currentRows();
    const quint32 displayed = std::min(mList.numberOfDisplayedRows(), rows.numberOfItems());
    const qint32 *entries = rows.constData();
    const std::vector<QVBreakLinePtr> *lines =
        mList.currentBreaks() ? &mList.currentBreaks()->breaksLines() : nullptr;
    const size_t lineCount = lines ? lines->size() : 0;
    mRowGeometry.reserve(lineCount + (mHasRowTotal ? 1 : 0));
    std::vector<std::pair<qint64, double>> heightOfShape; // few shapes: a short search
    for (quint32 r = 0; r < displayed; ++r) {
        const qint32 entry = entries[r];
        if (entry >= 0)
            continue;
        const quint64 position = quint64(-qint64(entry));
        // Break positions count from 1, so entry -1 is the first line. A position out of range
        // gives no line and, through computeRowHeight, the common height.
        const QVBreakLine *line =
            position >= 1 && position <= lineCount ? (*lines)[position - 1].get() : nullptr;
        // The mask fills the upper 32 bits and the level the lower ones, so mask 2 at level 1 is
        // 0x200000001; -1 stands for a missing line. If exactRowHeight comes to depend on more
        // than these two, that must join the key, or rows would share a wrong height.
        const qint64 shape = line ? qint64(line->breakMask()) << 32 | line->breakLevel() : -1;
        auto found = std::find_if(heightOfShape.begin(), heightOfShape.end(),
                                  [shape](const auto &known) { return known.first == shape; });
        if (found == heightOfShape.end()) {
            heightOfShape.emplace_back(shape, computeRowHeight(r));
            found = heightOfShape.end() - 1;
        }
        mRowGeometry.setHeightOfRow(r, found->second);
    }
    // count - 1 equals the number of displayed rows here, the position that exactRowHeight
    // recognises as the total.
    if (mHasRowTotal)
        mRowGeometry.setHeightOfRow(count - 1, computeRowHeight(mList.numberOfDisplayedRows()));
}
