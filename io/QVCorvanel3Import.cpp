/*
 * Builds a list from a parsed list file in one pass over its columns, then sets the order of the
 * displayed rows and finishes the formulas. Each column gets a presentation pattern, a formatter
 * if the file calls for one, a title, its formula as text and its values. Formulas go through a
 * single shared pair of functions that has to be installed before an import, since it is consulted
 * while the columns are built and again at the end. The row count must be set before columns are
 * added, and formulas are rewritten only once all columns and the displayed order are in place.
 */
#include "io/QVCorvanel3Import.h"

#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "values/QVDateFormatter.h"
#include "values/QVIntegerArray.h"
#include "values/QVNumberFormatter.h"
#include "values/QVTextFormatter.h"

namespace {

QVCorvanel3Import::FormulaSupport &supportStore()
{
    static QVCorvanel3Import::FormulaSupport support;
    return support;
}

// A formatter is made only when the column's type and the matching setting agree; null tells the
// caller to leave the pattern's default formatter alone.
QVFormatterPtr formatterOfColumn(const QVCorvanel3File::Column &column)
{
    if (column.type == QVCorvanel3File::NumberType && column.numberFormat) {
        auto formatter = std::make_shared<QVNumberFormatter>();
        formatter->setFormat(column.numberFormat->format);
        formatter->setDecimalSeparator(column.numberFormat->decimalSeparator);
        formatter->setThousandSeparator(column.numberFormat->thousandSeparator);
        formatter->setHasThousandSeparators(column.numberFormat->hasThousandSeparators);
        return formatter;
    }
    if (column.type == QVCorvanel3File::DateType && column.dateFormat)
        return std::make_shared<QVDateFormatter>(column.dateFormat->format,
                                                 column.dateFormat->allowNaturalLanguage);
    if (column.type == QVCorvanel3File::TextType && !column.textFormat.isEmpty())
        return std::make_shared<QVTextFormatter>(column.textFormat);
    return nullptr;
}

} // namespace

void QVCorvanel3Import::setFormulaSupport(FormulaSupport support)
{
    supportStore() = std::move(support);
}

const QVCorvanel3Import::FormulaSupport &QVCorvanel3Import::formulaSupport()
{
    return supportStore();
}

std::unique_ptr<QVList> QVCorvanel3Import::makeListFromCorvanel3(const QByteArray &data, QVError *error)
{
    const std::optional<QVCorvanel3File> file = QVCorvanel3File::readFromData(data, error);
    if (!file)
        return nullptr;
    return makeListFromCorvanel3File(*file);
}

std::unique_ptr<QVList> QVCorvanel3Import::makeListFromCorvanel3File(const QVCorvanel3File &file)
{
    auto list = std::make_unique<QVList>();
    // A negative count becomes 0 here; cast directly, -1 would turn into 4294967295 rows.
    const quint32 rows = quint32(std::max(0, file.numberOfRows));
    list->setNumberOfRecordedRows(rows);

    quint32 index = 0;
    for (const QVCorvanel3File::Column &fileColumn : file.columns) {
        // The file's type codes (0, 16 or 32) are passed on unchanged, so ColumnType must keep the
        // list's own numbering.
        const QVColumnPtr column = list->addColumnOfDataType(quint32(fileColumn.type));
        // Returning here also destroys the partly built list, so the caller gets a whole list or
        // nothing.
        if (!column)
            return nullptr;
        auto pattern = QVColumnPattern::patternOfDataType(column->type(), column->identifier());
        pattern->setWidth(float(fileColumn.width));
        pattern->setHeaderAlignment(quint32(fileColumn.headerAlignment));
        pattern->setAlignment(quint32(fileColumn.alignment));
        if (fileColumn.totalType)
            pattern->setTotalType(quint32(*fileColumn.totalType));
        if (QVFormatterPtr formatter = formatterOfColumn(fileColumn))
            pattern->setFormatter(std::move(formatter));
        // The column's own pattern follows the presentation's, so that a
        // column hidden later comes back as it was.
        if (const auto &own = column->columnPattern()) {
            own->setWidth(pattern->width());
            own->setHeaderAlignment(pattern->headerAlignment());
            own->setAlignment(pattern->alignment());
            own->setTotalType(pattern->totalType());
            own->setFormatter(pattern->formatter());
        }
        list->insertColumnPatternAtIndex(pattern, index);
        column->setTitre(fileColumn.title);

        const FormulaFactory &makeFormula = formulaSupport().makeFormula;
        // The text set is the file's own, not adjustedFormula: the rewriting is done after the
        // loop, on whatever formula the column then holds.
        if (fileColumn.hasFormula() && makeFormula)
            column->setRelation(makeFormula(fileColumn.formula, QVColumnFormula::kImported));

        if (fileColumn.hasValues) {
            // The column was made with `rows` empty values: fill them and
            // build the index once.
            column->removeAllRows();
            column->beginAppendingRows();
            // The loop runs to the list's row count, not the column's: a row past the stored
            // values yields an invalid value, so every filled column ends up equally long.
            for (quint32 r = 0; r < rows; ++r) {
                QVariant value = fileColumn.valueAtRow(r);
                // Dates are the day at midnight, local time; no day is the empty date.
                if (value.typeId() == QMetaType::QDate) {
                    const QDate day = value.toDate();
                    value = day.isValid() ? QVariant(day.startOfDay()) : QVariant();
                }
                column->addRow(value);
            }
            column->endAppendingRows();
        }
        ++index;
    }

    // Position p holds the index of the stored row shown there: with displayedRows {2, 0, 1}, the
    // first line shows stored row 2.
    QVIntegerArray displayed(quint32(file.displayedRows.size()));
    for (qsizetype p = 0; p < file.displayedRows.size(); ++p)
        displayed.setIntAtLocation(file.displayedRows[p], quint32(p));
    list->setCurrentRows(displayed);

    // This comes after setCurrentRows because the compiler computes over the displayed rows.
    adjustFormulesFromCorvanel3(*list);
    return list;
}

void QVCorvanel3Import::adjustFormulesFromCorvanel3(QVList &list)
{
    const FormulaSupport &support = formulaSupport();
    if (!support.makeFormula)
        return;
    const int count = int(list.numberOfColumns());
    for (const QVColumnPtr &column : list.columns()) {
        const QVColumnFormulaPtr &relation = column->relation();
        // Formulas in another state are passed over, so one already compiled is not rewritten.
        if (!relation || relation->relationType() != QVColumnFormula::kImported ||
            relation->formule().isEmpty())
            continue;
        const QString adjusted = QVCorvanel3File::adjustFormula(relation->formule(), count);
        // If the factory returns null, the column keeps its earlier formula object.
        if (QVColumnFormulaPtr rewritten = support.makeFormula(adjusted, QVColumnFormula::kImported))
            column->setRelation(std::move(rewritten));
    }
    if (support.compileFormulas)
        support.compileFormulas(list);
}
