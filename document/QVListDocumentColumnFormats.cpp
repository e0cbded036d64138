// Formats of the concerned columns: a number, date or text format goes to
// the columns whose formatter is of its class, and to no other. Every
// column gets its own copy of the formatter.
#include "document/QVListDocument.h"

#include "document/QVListDocumentColumnValues.h"
#include "model/QVColumnFormatters.h"
#include "model/QVList.h"
#include "values/QVDateFormatter.h"
#include "values/QVNumberFormatter.h"
#include "values/QVTextFormatter.h"

namespace {

// The concerned columns whose formatter is a F.
template <typename F> QList<quint32> columnsFormattedBy(const QVList &list, const QList<quint32> &columns)
{
    QList<quint32> kept;
    for (quint32 column : columns)
        if (dynamic_cast<const F *>(list.formatterOfColumnAtIndex(column).get()))
            kept.append(column);
    return kept;
}

// The family of a number formatter: plain, check box, score or duration.
quint32 kindOf(const QVFormatter *formatter)
{
    return QVColumnFormatters::numberFormatterType(formatter) &
           (QVNumberFormatter::CheckBox | QVNumberFormatter::Score | QVNumberFormatter::Duration);
}

template <typename F, typename Same>
std::function<void(bool)> formatterChange(std::function<QVList &()> list, const QList<quint32> &columns,
                                          const QVFormatterPtr &formatter, Same same)
{
    return QVListDocumentColumnValues::change<QVFormatterPtr>(
        std::move(list), columns, [](const QVList &l, quint32 i) { return l.formatterOfColumnAtIndex(i); },
        [](QVList &l, const QVFormatterPtr &f, quint32 i) { l.setFormatterOfColumnAtIndex(f, i); },
        [&formatter](quint32, const QVFormatterPtr &) -> std::optional<QVFormatterPtr> {
            return QVColumnFormatters::copyFormatter(formatter.get());
        },
        [same](const QVFormatterPtr &a, const QVFormatterPtr &b) {
            const auto *x = dynamic_cast<const F *>(a.get());
            const auto *y = dynamic_cast<const F *>(b.get());
            return x && y && same(*x, *y);
        });
}

} // namespace

bool QVListDocument::commitUseNumberFormat(const QVFormatterPtr &formatter)
{
    if (!endEditing())
        return false;
    const auto *number = dynamic_cast<const QVNumberFormatter *>(formatter.get());
    if (!number)
        return refuse();
    const auto list = [this]() -> QVList & { return *mList; };
    const QList<quint32> columns = columnsFormattedBy<QVNumberFormatter>(*mList, concernedColumns());
    auto format = formatterChange<QVNumberFormatter>(
        list, columns, formatter,
        [](const QVNumberFormatter &a, const QVNumberFormatter &b) { return a.isEqual(b); });
    if (!format)
        return false;
    // Check boxes, scores and durations are centred, plain numbers
    // right-aligned, unless the column already had a format of that kind
    // (its alignment is then the user's).
    const quint32 kind = kindOf(number);
    const quint32 alignment =
        kind == 0 ? quint32(QVColumnPattern::AlignRight) : quint32(QVColumnPattern::AlignCenter);
    QList<quint32> realigned;
    for (quint32 column : columns)
        if (kindOf(mList->formatterOfColumnAtIndex(column).get()) != kind)
            realigned.append(column);
    auto align = QVListDocumentColumnValues::change<quint32>(
        list, realigned, [](const QVList &l, quint32 i) { return l.alignmentOfColumnAtIndex(i); },
        [](QVList &l, quint32 a, quint32 i) { l.setAlignmentOfColumnAtIndex(a, i); },
        [alignment](quint32, quint32) -> std::optional<quint32> { return alignment; },
        [](quint32 a, quint32 b) { return a == b; });
    return runColumnSteps("format", {std::move(align), std::move(format)}, RefreshValues);
}

bool QVListDocument::commitUseDateFormat(const QString &dateFormat)
{
    if (!endEditing())
        return false;
    const QVFormatterPtr formatter = std::make_shared<QVDateFormatter>(dateFormat, true);
    return runColumnSteps("format",
                          {formatterChange<QVDateFormatter>(
                              [this]() -> QVList & { return *mList; },
                              columnsFormattedBy<QVDateFormatter>(*mList, concernedColumns()), formatter,
                              [](const QVDateFormatter &a, const QVDateFormatter &b) {
                                  return a.dateFormat() == b.dateFormat();
                              })},
                          RefreshValues);
}

bool QVListDocument::commitUseTextFormat(const QString &textFormat)
{
    if (!endEditing())
        return false;
    const QVFormatterPtr formatter = std::make_shared<QVTextFormatter>(textFormat);
    return runColumnSteps("format",
                          {formatterChange<QVTextFormatter>(
                              [this]() -> QVList & { return *mList; },
                              columnsFormattedBy<QVTextFormatter>(*mList, concernedColumns()), formatter,
                              [](const QVTextFormatter &a, const QVTextFormatter &b) {
                                  return a.textFormat() == b.textFormat();
                              })},
                          RefreshValues);
}
