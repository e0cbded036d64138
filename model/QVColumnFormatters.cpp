/*
 * Makes, tests, copies and compares formatters, going by a column's type code (0 text, 16 number,
 * 32 date) or by the formatter's run-time class. No state is kept here: the defaults are read from
 * the number and date stores at each call, and what is made is handed to the caller. Lists of
 * format changes travel as variants, each formatter passing through its QVCoding side, and the
 * writer and the reader must agree on the keys "from" and "to".
 */
#include "model/QVColumnFormatters.h"

#include "platform/QVCoding.h"

#include "values/QVDateFormatter.h"
#include "values/QVDates.h"
#include "values/QVNumberFormatter.h"
#include "values/QVNumbers.h"
#include "values/QVTextFormatter.h"

namespace QVColumnFormatters {

QVFormatterPtr defaultFormatterForType(quint32 type)
{
    switch (type) {
    case 0:
        return std::make_shared<QVTextFormatter>(QStringLiteral("% "));
    case 16: {
        // The shared formatter is const and belongs to the store, so the column gets a copy it can
        // change alone; without a shared one, the class's own default is used.
        const QVNumberFormatterConstPtr shared = QVNumbers::sharedManager().defaultColumnFormatter();
        return shared ? QVFormatterPtr(shared->copy())
                      : QVFormatterPtr(QVNumberFormatter::defaultFormatter());
    }
    case 32:
        return defaultDateFormatter();
    default:
        return nullptr;
    }
}

QVFormatterPtr defaultDateFormatter()
{
    QString format = QVDates::shortDateFormat();
    // The store can give an empty format, and the fallback then keeps the formatter from being
    // made without one.
    if (format.isEmpty())
        format = QString(QVDateFormatter::kFallbackShortFormat);
    return std::make_shared<QVDateFormatter>(format, true);
}

QVFormatterPtr naturalDateFormatter(const QString &format)
{
    return std::make_shared<QVDateFormatter>(format, true);
}

bool isDateFormatter(const QVFormatter *formatter)
{
    return dynamic_cast<const QVDateFormatter *>(formatter) != nullptr;
}

// A null formatter fails the cast, so it fits none of 0, 16 and 32; with another type code, say 8,
// the answer is true even for null.
bool formatterFitsType(const QVFormatter *formatter, quint32 type)
{
    switch (type) {
    case 0:
        return dynamic_cast<const QVTextFormatter *>(formatter) != nullptr;
    case 16:
        return dynamic_cast<const QVNumberFormatter *>(formatter) != nullptr;
    case 32:
        return isDateFormatter(formatter);
    default:
        return true;
    }
}

quint32 numberFormatterType(const QVFormatter *formatter)
{
    const auto *number = dynamic_cast<const QVNumberFormatter *>(formatter);
    return number ? number->type() : 0;
}

QVFormatterPtr countFormatter()
{
    auto formatter = std::make_shared<QVNumberFormatter>();
    formatter->setFormat(QStringLiteral(",0"));
    formatter->localizesSeparators();
    return formatter;
}

QVFormatterPtr copyFormatter(const QVFormatter *formatter)
{
    if (!formatter)
        return nullptr;
    if (const auto *number = dynamic_cast<const QVNumberFormatter *>(formatter))
        return number->copy();
    if (const auto *text = dynamic_cast<const QVTextFormatter *>(formatter))
        return text->copy();
    if (const auto *date = dynamic_cast<const QVDateFormatter *>(formatter))
        return date->copy();
    // A formatter of a fourth class gives null as well, so a null result doesn't prove that the
    // argument was null.
    return nullptr;
}

bool showAlike(const QVFormatter *a, const QVFormatter *b)
{
    // Two null formatters are not alike.
    if (!a || !b)
        return false;
    if (const auto *x = dynamic_cast<const QVNumberFormatter *>(a)) {
        const auto *y = dynamic_cast<const QVNumberFormatter *>(b);
        return y && x->isEqual(*y);
    }
    if (const auto *x = dynamic_cast<const QVDateFormatter *>(a)) {
        const auto *y = dynamic_cast<const QVDateFormatter *>(b);
        // Only the format strings count: two formatters of "%d %m %Y" are alike even if one alone
        // accepts natural language.
        return y && x->dateFormat() == y->dateFormat();
    }
    if (const auto *x = dynamic_cast<const QVTextFormatter *>(a)) {
        const auto *y = dynamic_cast<const QVTextFormatter *>(b);
        return y && x->textFormat() == y->textFormat();
    }
    return false;
}

namespace {

QVariant variantOfFormatter(const QVFormatterPtr &formatter)
{
    // The cast goes sideways from QVFormatter to QVCoding, and yields null for a class that isn't
    // both.
    return qvVariantFromObject(std::dynamic_pointer_cast<QVCoding>(formatter));
}

QVFormatterPtr formatterOfVariant(const QVariant &value)
{
    return std::dynamic_pointer_cast<QVFormatter>(qvObjectFromVariant<QVCoding>(value));
}

} // namespace

QVariantList variantOfFormatChanges(const std::vector<FormatChange> &changes)
{
    QVariantList list;
    for (const FormatChange &change : changes)
        list.append(QVariantMap{{QStringLiteral("from"), variantOfFormatter(change.from)},
                                {QStringLiteral("to"), variantOfFormatter(change.to)}});
    return list;
}

std::vector<FormatChange> formatChangesOfVariant(const QVariant &value)
{
    std::vector<FormatChange> changes;
    for (const QVariant &each : value.toList()) {
        const QVariantMap map = each.toMap();
        FormatChange change{formatterOfVariant(map.value(QStringLiteral("from"))),
                            formatterOfVariant(map.value(QStringLiteral("to")))};
        // A change that lost either side in decoding is dropped, so three maps with one unreadable
        // "to" give two changes. A value that isn't a list gives none.
        if (change.from && change.to)
            changes.push_back(std::move(change));
    }
    return changes;
}

} // namespace QVColumnFormatters
