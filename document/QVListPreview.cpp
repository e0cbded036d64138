/*
 * Works out, on a list kept apart from the document, the values its tables draw. A caller installs
 * a list, has its formulas ordered, then runs updateRows, which evaluates formulas before totals
 * and break values because both sum what the formulas produced. These stages share the list's
 * displayed rows, an array of signed entries: zero or more is a stored row, a negative entry is
 * minus the position of a break line. Totals and break values each take two passes, plain columns
 * first, then formula columns in formula order.
 */
#include "document/QVListPreview.h"

#include "formula/QVListFormulaColumns.h"
#include "formula/QVRecomputation.h"
#include "formula/QVTotals.h"
#include "model/QVList.h"
#include "model/QVListArchive.h"
#include "model/QVRowPipeline.h"
#include "platform/QVBundle.h"
#include "values/QVDoubleArray.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// An invalid variant stands for no result. The column's own empty value is stored in its place,
// because someTotalMissing takes an invalid total for one not yet worked out.
QVariant orEmpty(const QVariant &value, const QVColumn &column)
{
    return value.isValid() ? value : column.emptyValue();
}

// Gives NaN without an array, for a negative row and for a row past the end, so the caller skips
// all three with the test it uses for empty numbers.
double numberAt(const QVDoubleArray *numbers, qint32 storedRow)
{
    return numbers && storedRow >= 0 && quint32(storedRow) < numbers->numberOfItems()
               ? numbers->constData()[storedRow]
               : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

std::shared_ptr<QVList> QVListPreview::specimenList(QVError *error)
{
    const QString path = QVBundle::mainBundle().pathForResourceOfType(QStringLiteral("QVList_Specimen"),
                                                                      QStringLiteral("quirel"));
    // A missing resource or a file that does not open is signalled by the null result alone; error
    // is handed to the archive reader.
    if (path.isEmpty())
        return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return listWithArchivedData(file.readAll(), error);
}

std::shared_ptr<QVList> QVListPreview::copyOfList(const QVList &list, QVError *error)
{
    // A document's archive: its rows, breaks and totals, never the template
    // fields (the kind lives in this one archiving's context).
    return listWithArchivedData(archivedDataWithList(list, QVListArchiveKind::Document), error);
}

void QVListPreview::setList(std::shared_ptr<QVList> list)
{
    mList = std::move(list);
    // The order holds relations of the former list. Until adjustRelationsOrder runs again, no
    // formula is evaluated.
    mOrder.clear();
    mHasRowTotal = false;
}

void QVListPreview::setStyle(const std::shared_ptr<QVStyle> &style)
{
    if (mList && style)
        mList->setCurrentStyle(style);
}

void QVListPreview::adjustRelationsOrder()
{
    if (mList)
        mOrder.rebuildInList(*mList);
    else
        mOrder.clear();
}

void QVListPreview::updateRows(bool reloadRows)
{
    if (!mList) {
        mHasRowTotal = false;
        return;
    }
    bool evaluated = false;
    // Shared by both paths below. Formulas run first, so that the totals add up fresh values.
    const auto rowsInstalled = [this, reloadRows, &evaluated] {
        evaluated = evaluateRelations(reloadRows);
        // Must be set before adjustTotals, which returns at once while it is false.
        mHasRowTotal = mList->numberOfDisplayedRows() > 0 && mList->currentPattern() &&
                       mList->currentPattern()->hasColumnWithTotal();
        if (evaluated || reloadRows || someTotalMissing())
            adjustTotals();
    };
    if (reloadRows) {
        QVRowPipelineOptions options;
        // The hook refers to locals of this call, so the pipeline has to run it before returning.
        options.afterRowsInstalled = [&](QVList &) { rowsInstalled(); };
        options.afterBreaksInserted = [this](QVList &) { adjustBreaks(); };
        rebuildDisplayedRows(*mList, std::move(options));
        return;
    }
    rowsInstalled();
    // Break values depend on the data rows, which are unchanged here unless a formula ran.
    if (!mList->breaksHidden() && evaluated)
        adjustBreaks();
    // Hiding the data comes last: the steps above need the data entries to evaluate and to sum.
    // Dropping them leaves the negative entries, the break rows.
    if (mList->datasHidden() && mList->currentRows().numberOfItems() > 0) {
        QVIntegerArray shown = mList->currentRows();
        shown.keepNegativeValues();
        mList->setCurrentRows(shown);
    }
}

bool QVListPreview::evaluateRelations(bool all)
{
    if (!mList || mOrder.isEmpty())
        return false;
    // A formula that has none of these flags is skipped even with `all`. One that reads just the
    // row number runs with `all` and is skipped without it.
    const quint32 mask = all ? QVColumnFormula::kReadsPreviousRow | QVColumnFormula::kReadsRowNumber |
                                   QVColumnFormula::kReadsToday
                             : QVColumnFormula::kReadsToday;
    const QVListFormulaColumns view(*mList);
    // Counts displayed entries, break rows included, so the range below is in displayed positions
    // and not in stored rows.
    const qint32 count = qint32(mList->currentRows().numberOfItems());
    bool evaluated = false;
    for (const QVRelationPtr &relation : mOrder.relations()) {
        if (!(quint32(relation->flags()) & mask) || !relation->expression())
            continue;
        evaluated = true;
        QVRecomputation::evaluateRelationInRange(*mList, view, *relation, 0, count);
    }
    return evaluated;
}

// A column whose pattern asks for a total but whose stored total is still invalid makes updateRows
// compute the totals even when no formula ran.
bool QVListPreview::someTotalMissing() const
{
    for (const QVColumnPtr &column : mList->columns())
        if (column && QVTotals::totalTypeOfColumn(*mList, *column) != QVColumnPattern::TotalNone &&
            !column->total().isValid())
            return true;
    return false;
}

void QVListPreview::adjustTotals()
{
    if (!mList || !mHasRowTotal)
        return;
    for (const QVColumnPtr &column : mList->columns())
        if (column)
            adjustTotalColumn(*column);
    evaluateFormulaTotals();
}

// Called alone, this leaves a formula total invalid; adjustTotals fills it through
// evaluateFormulaTotals.
void QVListPreview::adjustTotalColumn(QVColumn &column)
{
    if (!mList)
        return;
    const quint32 type = QVTotals::totalTypeOfColumn(*mList, column);
    // A formula total is the formula's own, evaluated once the others are known.
    column.setTotal(type == QVColumnPattern::TotalFormula
                        ? QVariant()
                        : QVTotals::totalOfColumnOverDisplayedRows(*mList, column, type));
}

void QVListPreview::evaluateFormulaTotals()
{
    const QVListFormulaColumns view(*mList);
    // Following the formula order lets a total read the totals of the formulas it depends on.
    for (const QVRelationPtr &relation : mOrder.relations()) {
        const QVColumnPtr column = relation->column();
        if (!column || !relation->expression() ||
            QVTotals::totalTypeOfColumn(*mList, *column) != QVColumnPattern::TotalFormula)
            continue;
        const quint32 type = column->type();
        if (type != QVColumn::Number && type != QVColumn::Date && type != QVColumn::Text)
            continue;
        column->setTotal(orEmpty(relation->expression()->evaluateTotalInListForType(view, type), *column));
    }
}

void QVListPreview::adjustBreaks()
{
    if (!mList || !mList->hasComputedBreaks())
        return;
    for (const QVColumnPtr &column : mList->columns())
        if (column)
            adjustBreakColumn(*column);
    evaluateFormulaBreaks();
}

void QVListPreview::evaluateFormulaBreaks()
{
    const QVBreaksPtr &breaks = mList->currentBreaks();
    if (!breaks)
        return;
    const QVListFormulaColumns view(*mList);
    const QVIntegerArray &rows = mList->currentRows();
    for (const QVRelationPtr &relation : mOrder.relations()) {
        const QVColumnPtr column = relation->column();
        if (!column || !relation->expression() ||
            QVTotals::totalTypeOfColumn(*mList, *column) != QVColumnPattern::TotalFormula)
            continue;
        // Without a handle the formula cannot be evaluated for this column, and its break rows
        // receive the empty value.
        const int handle = view.columnHandle(column.get());
        // Starts again for each formula. With entries 4, 7, -1, 2, the break at position 2 has two
        // data rows before it and is evaluated as row number 3.
        qint32 dataRows = 0;
        for (quint32 i = 0; i < rows.numberOfItems(); ++i) {
            const qint32 entry = rows.intAtLocation(i);
            if (entry >= 0) {
                ++dataRows;
                continue;
            }
            // Widened before negation, since the lowest 32-bit value has no positive counterpart.
            // Entry -3 gives position 3.
            const QVBreakLinePtr line = breaks->breakLineAtPosition(quint32(-qint64(entry)));
            if (!line || !line->showsValues())
                continue;
            QVariant value;
            if (handle != QVFormulaColumns::kNoColumn) {
                // A break row sees the number of the data row that follows it.
                relation->expression()->setEvaluationRowNumber(dataRows + 1);
                value = relation->expression()->evaluateRowInListInColumn(qint32(i), view, handle);
            }
            line->setBreakValueForColumn(orEmpty(value, *column), column->identifier());
        }
    }
}

// Fills the column's break values in one walk down the displayed rows: data rows feed the
// accumulators, and a break row takes its value from them at the point where it stands. Formula
// columns fall to the default case and get theirs from evaluateFormulaBreaks.
void QVListPreview::adjustBreakColumn(QVColumn &column)
{
    if (!mList)
        return;
    const QVBreaksPtr &breaks = mList->currentBreaks();
    if (!breaks)
        return;
    const quint32 totalType = QVTotals::totalTypeOfColumn(*mList, column);
    const quint32 columnType = column.type();
    const QString identifier = column.identifier();
    const quint32 deepest = breaks->breakLevel();
    // Clamped so that the level stays a valid index into the vectors of deepest + 1 entries.
    const auto levelOf = [deepest](const QVBreakLine &line) { return std::min(line.breakLevel(), deepest); };
    const QVIntegerArray &rows = mList->currentRows();
    const qint32 *entries = rows.constData();
    const quint32 count = rows.numberOfItems();

    switch (totalType) {
    case QVColumnPattern::TotalCount:
    case QVColumnPattern::TotalSum:
    case QVColumnPattern::TotalAverage: {
        // Sums and averages need numbers; a count works on a column of whatever type.
        if (totalType != QVColumnPattern::TotalCount && columnType != QVColumn::Number)
            return;
        const auto *numbers =
            columnType == QVColumn::Number ? dynamic_cast<const QVDoubleArray *>(column.contenu()) : nullptr;
        // Per level and overall: the data rows (count), or the non-empty
        // numbers and their sum.
        std::vector<double> sums(std::size_t(deepest) + 1, 0.0);
        std::vector<double> counts(std::size_t(deepest) + 1, 0.0);
        double runningSum = 0;
        double runningCount = 0;
        // For a group without numbers the sum is 0 and the average is NaN, which avoids dividing
        // by zero.
        const auto value = [totalType](double sum, double n) {
            if (totalType == QVColumnPattern::TotalCount)
                return n;
            if (totalType == QVColumnPattern::TotalSum)
                return sum;
            return n > 0 ? sum / n : std::numeric_limits<double>::quiet_NaN();
        };
        for (quint32 i = 0; i < count; ++i) {
            const qint32 entry = entries[i];
            if (entry >= 0) {
                // A count takes 0 for each row, so empty cells are counted too; sums and averages
                // skip them as NaN.
                const double number = totalType == QVColumnPattern::TotalCount ? 0 : numberAt(numbers, entry);
                if (std::isnan(number))
                    continue;
                // Each row feeds every level, and a subtotal resets just its own. With deepest 1
                // and the rows 10, 20, subtotal of level 1, 5, subtotal of level 1, subtotal of
                // level 0, the sums shown are 30, 5 and 35.
                for (quint32 l = 0; l <= deepest; ++l) {
                    sums[l] += number;
                    counts[l] += 1;
                }
                runningSum += number;
                runningCount += 1;
                continue;
            }
            const QVBreakLinePtr line = breaks->breakLineAtPosition(quint32(-qint64(entry)));
            if (!line)
                continue;
            if (line->breakMask() == QVBreakLine::Subtotal) {
                const quint32 level = levelOf(*line);
                line->setBreakValueForColumn(value(sums[level], counts[level]), identifier);
                // Reset after the value is stored, so the next group of this level starts from
                // zero.
                sums[level] = 0;
                counts[level] = 0;
            } else if (line->breakMask() == QVBreakLine::RunningSum) {
                // The running figures are not reset, so they cover all rows from the top down to
                // this one.
                line->setBreakValueForColumn(value(runningSum, runningCount), identifier);
            }
        }
        return;
    }
    case QVColumnPattern::TotalTitle:
        // Titled as the list's own break rows are.
        QVTotals::storeBreakValuesOfColumn(*mList, column, totalType);
        return;
    default:
        return;
    }
}
