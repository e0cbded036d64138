#include "model/QVColumnFormatters.h"

#include "values/QVCalendarFormat.h"
#include "values/QVDateAdditions.h"
#include "values/QVDateArray.h"
#include "values/QVNumberFormatter.h"
#include "values/QVNumbers.h"
#include "values/QVTextFormatter.h"

#include <QDateTime>

#include <cmath>

namespace {

// The date formatter the model uses until the full date formatter is
// plugged in here: renders with a %-format and reads typed dates with the
// program's own date reader.
class QVColumnDateFormatter final : public QVFormatter
{
public:
    explicit QVColumnDateFormatter(const QString &format) : mFormat(format) {}

    QString stringForObjectValue(const QVariant &value) const override
    {
        if (value.metaType() != QMetaType::fromType<QDateTime>())
            return QString();
        const QDateTime date = value.toDateTime();
        if (!date.isValid() || qvEqualToDistantPast(date))
            return QString();
        return QVCalendarFormat::render(date, mFormat);
    }

    bool getObjectValueForString(QVariant *out, const QString &text, QString *error) const override
    {
        if (error)
            error->clear();
        const QDateTime date = QVDateAdditions::calendarDateWithString(text.trimmed());
        if (out)
            *out = date.isValid() ? QVariant(date) : QVariant();
        return date.isValid();
    }

    QString format() const { return mFormat; }

private:
    QString mFormat;
};

} // namespace

namespace QVColumnFormatters {

QVFormatterPtr defaultFormatterForType(quint32 type)
{
    switch (type) {
    case 0:
        return std::make_shared<QVTextFormatter>(QStringLiteral("% "));
    case 16: {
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
    return std::make_shared<QVColumnDateFormatter>(
        QVDateAdditions::shortDateFormat(QVDateAdditions::dateOrdering()));
}

QVFormatterPtr naturalDateFormatter(const QString &format)
{
    return std::make_shared<QVColumnDateFormatter>(format);
}

bool isDateFormatter(const QVFormatter *formatter)
{
    return dynamic_cast<const QVColumnDateFormatter *>(formatter) != nullptr;
}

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

QVFormatterPtr copyFormatter(const QVFormatter *formatter)
{
    if (!formatter)
        return nullptr;
    if (const auto *number = dynamic_cast<const QVNumberFormatter *>(formatter))
        return number->copy();
    if (const auto *text = dynamic_cast<const QVTextFormatter *>(formatter))
        return text->copy();
    if (const auto *date = dynamic_cast<const QVColumnDateFormatter *>(formatter))
        return std::make_shared<QVColumnDateFormatter>(*date);
    return nullptr;
}

} // namespace QVColumnFormatters
