/*
 * Keeps the list of label page formats and answers questions about single ones. The list is loaded
 * once, from the saved preferences in points or else from an older list or the bundled resource,
 * both converted from millimetres. Each format is a loose map, so lengths and codes are read
 * through valueOf, which turns bad entries into 0. The functions that measure a format depend on
 * that map alone, not on the loaded list.
 */
#include "model/QVFormats.h"

#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "values/QVMeasure.h"

#include <cmath>

namespace {

// A non-empty array, or nothing.
std::optional<QVariantList> nonEmptyList(const QVariant &value)
{
    // Both list types are accepted because toList converts either. An empty array counts as none,
    // which lets loadFormats go on to its next source.
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return std::nullopt;
    const QVariantList list = value.toList();
    if (list.isEmpty())
        return std::nullopt;
    return list;
}

} // namespace

QVFormats &QVFormats::sharedManager()
{
    // Made and loaded at first use and never deleted, so it can still be used while other static
    // objects are being destroyed.
    static QVFormats *store = [] {
        auto *made = new QVFormats;
        made->loadFormats();
        return made;
    }();
    return *store;
}

const QList<QLatin1StringView> &QVFormats::sizeKeys()
{
    static const QList<QLatin1StringView> keys{kPageSizeHKey,  kPageSizeVKey,   kLabelSizeHKey,
                                               kLabelSizeVKey, kMarginSizeHKey, kMarginSizeVKey,
                                               kSpaceSizeHKey, kSpaceSizeVKey};
    return keys;
}

double QVFormats::valueOf(const QVariantMap &format, QLatin1StringView key)
{
    bool ok = false;
    const double value = QVUserDefaults::doubleValueOf(format.value(key), &ok);
    // Infinities and NaN are dropped here, so that they do not spread through the layout
    // arithmetic.
    return ok && std::isfinite(value) ? value : 0;
}

void QVFormats::convertFormatToPixels(QVariantMap &format, int unit)
{
    const QVMeasure &measure = QVMeasure::sharedManager();
    // Run this once per format, as a second pass would scale the lengths again. A width of 210 mm
    // becomes about 595.28 points; a missing length is inserted as 0.
    for (const QLatin1StringView key : sizeKeys())
        format.insert(key, double(measure.convertValueFromUnitToUnit(float(valueOf(format, key)), unit,
                                                                     QVMeasure::Points)));
}

QVariantMap QVFormats::withNumbers(const QVariantMap &format)
{
    QVariantMap result = format;
    for (auto it = result.begin(); it != result.end(); ++it) {
        // The name stays text even when it consists of digits.
        if (it.key() == kNameKey || it.value().typeId() != QMetaType::QString)
            continue;
        bool ok = false;
        const double value = it.value().toString().toDouble(&ok);
        // "12" becomes the integer 12 and "12.5" a double. The bound keeps the cast to qint64 in
        // range; larger values and infinities stay doubles, and text that is no number is left
        // alone.
        if (ok)
            it.value() = value == std::floor(value) && std::fabs(value) < 1e15 ? QVariant(qint64(value))
                                                                               : QVariant(value);
    }
    return result;
}

bool QVFormats::loadFormats()
{
    if (mFormats)
        return true;
    if (const auto saved = nonEmptyList(QVUserDefaults::objectValueForKeyInDefaultValue(kDefaultsKey, {}))) {
        QVariantList formats;
        // An entry that is not a map is kept as it is, so the other formats keep their positions.
        for (const QVariant &format : *saved)
            formats.append(format.typeId() == QMetaType::QVariantMap ? QVariant(withNumbers(format.toMap()))
                                                                     : format);
        mFormats = formats;
        return true;
    }
    std::optional<QVariantList> older =
        nonEmptyList(QVUserDefaults::objectValueForKeyInDefaultValue(kOlderDefaultsKey, {}));
    if (!older)
        older = nonEmptyList(QVBundle::mainBundle().propertyListForResource(QString(kResourceName)));
    // The list stays unset, so a later call searches the sources again.
    if (!older)
        return false;
    // Millimetres, converted once here; the preferences write them back in
    // points when they next save.
    QVariantList formats;
    for (const QVariant &entry : *older) {
        if (entry.typeId() != QMetaType::QVariantMap) {
            formats.append(entry);
            continue;
        }
        // The conversion below touches only the lengths, so counts and other codes stored as text
        // get their numbers here.
        QVariantMap format = withNumbers(entry.toMap());
        convertFormatToPixels(format, QVMeasure::Millimeters);
        formats.append(format);
    }
    mFormats = formats;
    return true;
}

// Without a list nothing is written and the one in memory is dropped, so the next loadFormats
// reads the sources again. With a list, memory takes it even if the write fails, and the result
// tells the caller.
bool QVFormats::saveFormats(const std::optional<QVariantList> &formats)
{
    bool written = true;
    if (formats) {
        QVUserDefaults::setObjectValueForKey(QVariant(*formats), kDefaultsKey);
        written = QVUserDefaults::synchronize();
    }
    mFormats = formats;
    return written;
}

QSizeF QVFormats::pageSize(const QVariantMap &format)
{
    return {valueOf(format, kPageSizeHKey), valueOf(format, kPageSizeVKey)};
}

QSizeF QVFormats::labelSize(const QVariantMap &format)
{
    return {valueOf(format, kLabelSizeHKey), valueOf(format, kLabelSizeVKey)};
}

QPointF QVFormats::labelOrigin(const QVariantMap &format, int column, int row)
{
    // Columns and rows count from 0. With a margin of 20, labels 100 wide and gaps of 10, column 2
    // starts at 20 + 2 * 110 = 240.
    return {valueOf(format, kMarginSizeHKey) +
                column * (valueOf(format, kLabelSizeHKey) + valueOf(format, kSpaceSizeHKey)),
            valueOf(format, kMarginSizeVKey) +
                row * (valueOf(format, kLabelSizeVKey) + valueOf(format, kSpaceSizeVKey))};
}

quint32 QVFormats::labelForm(const QVariantMap &format)
{
    // Converting a negative double straight to an unsigned type is undefined; by way of qint64 it
    // wraps, so -1 gives 4294967295.
    return quint32(qint64(valueOf(format, kLabelFormKey)));
}

double QVFormats::labelCornerRadius(quint32 form)
{
    switch (form) {
    case kFormRounded4:
        return 4;
    case kFormRounded8:
        return 8;
    case kFormRounded14:
        return 14;
    // Any other form, including the 0 read from a format without one, gets square corners.
    default:
        return 0;
    }
}
