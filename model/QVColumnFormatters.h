#pragma once
// The formatters a column type starts with, and the questions the model asks
// about a formatter without knowing its class: which column type it fits,
// whether it is a duration or a score, and how to copy it.
//

#include "values/QVFormatter.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

using QVFormatterPtr = std::shared_ptr<QVFormatter>;

namespace QVColumnFormatters {

// Text: a new text formatter of format "% "; number: a copy of the number
// store's default column formatter; date: a new date formatter of the
// store's short date format; any other type: nothing.
QVFormatterPtr defaultFormatterForType(quint32 type);

// A date formatter of the short date format, accepting natural language.
QVFormatterPtr defaultDateFormatter();
// A date formatter of `format` (as "%d %m %Y") accepting natural language:
// the reader of texts turned into dates.
QVFormatterPtr naturalDateFormatter(const QString &format = QStringLiteral("%d %m %Y"));

// The formatter of a count on a break row or the total row: whole numbers
// with their digits grouped, whatever the column shows its cells as (a
// count of durations, dates or amounts is a number of rows).
QVFormatterPtr countFormatter();

// Whether the formatter is of the class the type shows its cells with.
bool formatterFitsType(const QVFormatter *formatter, quint32 type);
bool isDateFormatter(const QVFormatter *formatter);
// The kind code of a number formatter (0 for any other formatter).
quint32 numberFormatterType(const QVFormatter *formatter);

// An independent copy of the same class; nothing for nothing.
QVFormatterPtr copyFormatter(const QVFormatter *formatter);

// Whether two formatters show values alike: of one class and one format
// (a number formatter's separators and negative colour included, a
// duration's components, a date's conversions).
bool showAlike(const QVFormatter *a, const QVFormatter *b);

// A format of the user's stores as it was and as it is now edited: the
// columns shown with the first are shown with the second.
struct FormatChange
{
    QVFormatterPtr from;
    QVFormatterPtr to;
};
// The changes as the preferences' change notifications carry them (under
// kFormatChangesKey of their information), and back.
inline constexpr const char *kFormatChangesKey = "QVFormatChanges";
QVariantList variantOfFormatChanges(const std::vector<FormatChange> &changes);
std::vector<FormatChange> formatChangesOfVariant(const QVariant &value);

} // namespace QVColumnFormatters
