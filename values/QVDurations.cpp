/*
 * Keeps the list of duration formats in memory, filled from the saved defaults or, when those give
 * nothing, from the bundle's property list. Saved entries come back with their formatter ready,
 * while a bundle element is first turned into a "Duration:" format text that a new formatter
 * takes. Saving goes through QVFormatterStore and then reloads, so the list in memory is what was
 * read back from storage. Two more methods build single formatters that stay outside the list.
 */
#include "values/QVDurations.h"

#include "values/QVFormatterStore.h"

#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVUserDefaults.h"

#include <QSettings>

namespace {

// Only an invalid variant, as a missing key gives, is replaced by `absent`; an empty string under
// an existing key stays empty. Booleans become 1 or 0 because toString() would give "true" or
// "false"; the double 24.0 becomes "24".
QString componentText(const QVariant &value, const QString &absent)
{
    if (!value.isValid())
        return absent;
    switch (value.typeId()) {
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

} // namespace

QVDurations::QVDurations()
{
    loadDurations();
}

QVDurations &QVDurations::sharedManager()
{
    static QVDurations store;
    return store;
}

// Entries without a formatter are skipped, so an index in this list can differ from the index in
// durations().
QList<QVNumberFormatterConstPtr> QVDurations::formatters() const
{
    QList<QVNumberFormatterConstPtr> result;
    result.reserve(mDurations.size());
    for (const Entry &entry : mDurations) {
        if (entry.formatter)
            result.append(entry.formatter);
    }
    return result;
}

// Rebuilds the dictionaries in the shape saveDurations() takes. Each formatter is a copy, so a
// caller's change does not reach the shared one.
QVariantList QVDurations::mutableDurations() const
{
    QVariantList result;
    result.reserve(mDurations.size());
    for (const Entry &entry : mDurations) {
        QVariantMap map = entry.otherValues;
        if (entry.formatter)
            map.insert(kFormatterKey, qvVariantFromObject(entry.formatter->copy()));
        result.append(map);
    }
    return result;
}

// With nullopt the saved key is removed and the reload brings back the bundle's formats. An empty
// list has the same effect, since loadDurations() takes it for nothing saved.
void QVDurations::saveDurations(const std::optional<QVariantList> &entries)
{
    QVFormatterStore::saveEntries(kDefaultsKey, entries);
    reloadDurations();
}

void QVDurations::reloadDurations()
{
    // Both resets are needed: with mLoaded still true loadDurations() would return at once, and it
    // appends to whatever the list already holds.
    mLoaded = false;
    mDurations.clear();
    loadDurations();
}

QString QVDurations::durationFormatOfBundleElement(const QVariantMap &element)
{
    using F = QVNumberFormatter;
    const auto value = [&element](QLatin1StringView key, const QString &absent) {
        return componentText(element.value(key), absent);
    };
    // The name follows the prefix directly; add() puts an entry separator in front of each later
    // component.
    QString text = QStringLiteral("Duration:") + F::kDurationName + F::kDurationValueSeparator +
                   value(F::kDurationName, QString());
    const auto add = [&text](QLatin1StringView key, const QString &componentValue) {
        text += F::kDurationEntrySeparator + key + F::kDurationValueSeparator + componentValue;
    };
    const QString zero = QStringLiteral("0");
    add(F::kDurationBaseUnit, value(F::kDurationBaseUnit, zero));
    add(F::kDurationDecimalNumber, value(F::kDurationDecimalNumber, zero));
    // Without this key the text has no decimal separator component at all, whereas the components
    // around it are written with a default when missing.
    if (element.contains(F::kDurationDecimalSeparator))
        add(F::kDurationDecimalSeparator, value(F::kDurationDecimalSeparator, QString()));
    add(F::kDurationShowUnusedSegments, value(F::kDurationShowUnusedSegments, zero));
    add(F::kDurationShowCompleteDay, value(F::kDurationShowCompleteDay, zero));
    add(F::kDurationShowFractionDay, value(F::kDurationShowFractionDay, zero));
    add(F::kDurationDayDuration, value(F::kDurationDayDuration, QStringLiteral("24")));
    return text;
}

// False means that neither source gave an entry; mLoaded then stays false, so a later call tries
// again.
bool QVDurations::loadDurations()
{
    if (mLoaded)
        return true;

    const QVariantList saved = QVFormatterStore::savedEntries(kDefaultsKey);
    if (!saved.isEmpty()) {
        for (const QVariant &element : saved) {
            QVariantMap map = element.toMap();
            Entry entry;
            // take() also removes the formatter from the map, so otherValues keeps only the rest
            // and mutableDurations() can put a copy back under the same key.
            entry.formatter = qvObjectFromVariant<QVNumberFormatter>(map.take(kFormatterKey));
            entry.otherValues = map;
            mDurations.append(entry);
        }
        mLoaded = true;
        return true;
    }

    const QVariant list = QVBundle::mainBundle().propertyListForResource(kResourceName);
    const QVariantList elements = list.typeId() == QMetaType::QVariantList ? list.toList() : QVariantList();
    if (elements.isEmpty())
        return false;
    for (const QVariant &element : elements) {
        // The built-in names in the running language's letters ("j" for
        // the days in French) and decimal separator.
        QVariantMap localized = element.toMap();
        const QString name = localized.value(QVNumberFormatter::kDurationName).toString();
        if (!name.isEmpty())
            localized.insert(QVNumberFormatter::kDurationName,
                             QVBundle::mainBundle().localizedStringForKeyValueTable(name, name, kNamesTable));
        auto formatter = std::make_shared<QVNumberFormatter>();
        formatter->setFormat(durationFormatOfBundleElement(localized));
        mDurations.append(Entry{formatter, QVariantMap()});
    }
    mLoaded = true;
    return true;
}

QVNumberFormatterPtr QVDurations::defaultFormatter()
{
    using F = QVNumberFormatter;
    auto formatter = std::make_shared<QVNumberFormatter>();
    // The "Duration:" text has to come first, as it sets the kind that the plain number format
    // below then keeps.
    formatter->setFormat(QStringLiteral("Duration:") + F::kDurationName + F::kDurationValueSeparator +
                         QVLocalizedString(QStringLiteral("Sans nom")) + F::kDurationEntrySeparator +
                         F::kDurationFormat + F::kDurationValueSeparator + u'0');
    // The kind stays duration; only the number format underneath changes.
    formatter->setFormat(QStringLiteral(",0.00;0.00;-,0.00"));
    return formatter;
}

QVNumberFormatterPtr QVDurations::HHMMSSFormatter()
{
    using F = QVNumberFormatter;
    auto formatter = std::make_shared<QVNumberFormatter>();
    QString text = QStringLiteral("Duration:") + F::kDurationName + F::kDurationValueSeparator +
                   QStringLiteral("HH:MM:SS");
    for (const auto &[key, value] :
         {std::pair{F::kDurationBaseUnit, u'0'}, std::pair{F::kDurationDecimalNumber, u'0'},
          std::pair{F::kDurationShowUnusedSegments, u'1'}})
        text += F::kDurationEntrySeparator + key + F::kDurationValueSeparator + QChar(value);
    formatter->setFormat(text);
    return formatter;
}
