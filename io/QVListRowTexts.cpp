/*
 * Chooses a formatter for each visible column once, at construction, then writes each value of the
 * break and total rows through the one of its column. The formatters are found by the column's
 * visible index, so the visible columns must stay as they were when this was made.
 */
#include "io/QVListRowTexts.h"

#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "values/QVNumberFormatter.h"

QVListRowTexts::QVListRowTexts(const QVList &list, Purpose purpose) : mList(list)
{
    for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c) {
        // A count is a number of rows in every column, as on the grid; a sum
        // of durations reads as days and hours.
        const QVColumnPatternPtr pattern = list.columnPatternAtIndex(c);
        // Without the first case, a count of 12 in a column of dates would go through the date
        // formatter.
        QVFormatterPtr formatter =
            pattern && pattern->totalType() == QVColumnPattern::TotalCount
                ? QVColumnFormatters::countFormatter()
                : QVNumberFormatter::withDurationFractionDay(
                      list.formatterOfColumnAtIndexInColumnType(c, list.typeOfColumnAtIndex(c)), true);
        if (purpose == Purpose::DelimitedText)
            formatter = QVDelimitedTextExport::writtenFormatter(formatter);
        mFormatters.push_back(std::move(formatter));
    }
}

QString QVListRowTexts::textOf(const QVariant &value, quint32 c) const
{
    // An absent value gives an empty text without reaching the formatter.
    if (!value.isValid() || value.isNull())
        return QString();
    // A column past those known at construction, or without a formatter, falls back to the
    // variant's own text.
    const QVFormatter *formatter = c < mFormatters.size() ? mFormatters[c].get() : nullptr;
    return formatter ? formatter->stringForObjectValue(value) : value.toString();
}

QString QVListRowTexts::textOfBreakRow(quint32 p, qint32 entry, quint32 c) const
{
    Q_UNUSED(entry);
    const QVIdentifierPtr identifier = mList.identifierForVisibleColumnAtIndex(c);
    return identifier ? textOf(mList.objectValueForIdentifierRow(*identifier, p), c) : QString();
}

QString QVListRowTexts::textOfTotalRow(quint32 c) const
{
    const QVIdentifierPtr identifier = mList.identifierForVisibleColumnAtIndex(c);
    return identifier ? textOf(mList.totalForIdentifier(*identifier), c) : QString();
}
