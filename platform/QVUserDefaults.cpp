#include "platform/QVUserDefaults.h"

#include "platform/QVFileManager.h"
#include "platform/QVStorageProblems.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace {

struct Store
{
    std::unique_ptr<QSettings> settings;
    QVariantMap registered;
    bool leftoversRemoved = false; // by the first write of the run
};

Store &store()
{
    static Store instance;
    return instance;
}

bool isList(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::QVariantList || type == QMetaType::QStringList;
}

// What the INI format would lose is written in another form:
// - a list of other than one element becomes bare comma-separated text
//   (numbers turn into strings, an empty list into nothing at all), while a
//   one-element list is kept whole: lists go inside a list of one, unwrapped
//   on reading;
// - a boolean becomes "true", whose integer value is 0: booleans go as the
//   numbers 1 and 0, as the platform's boolean numbers are.
QVariant wrappedForStorage(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    return isList(value) ? QVariant(QVariantList{value}) : value;
}

QVariant unwrappedFromStorage(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        if (list.size() == 1 && isList(list.first()))
            return list.first();
    }
    return value;
}

// Writes the settings at once. A folder that does not take them (a full
// or read-only disk) is told of once; the values stay in memory for the
// run. The first write of a run also removes what a write stopped half way
// left beside the file.
void saveNow(QSettings &settings)
{
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        QVStorageProblems::sharedManager().reportUnwritableFolder(
            "QVStorage_Settings_Unwritable", QFileInfo(settings.fileName()).absolutePath());
        return;
    }
    if (!std::exchange(store().leftoversRemoved, true))
        QVFileManager::removeSaveLeftovers(settings.fileName());
}

void writeValue(const QString &key, const QVariant &value)
{
    QSettings &settings = QVUserDefaults::standardUserDefaults();
    settings.setValue(key, wrappedForStorage(value));
    saveNow(settings);
}

// Position after leading spaces and an optional sign; *negative tells the sign.
qsizetype skipSpacesAndSign(const QString &text, bool *negative)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    *negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        *negative = text.at(i) == u'-';
        ++i;
    }
    return i;
}

int intFromText(const QString &text)
{
    bool negative = false;
    qsizetype i = skipSpacesAndSign(text, &negative);
    qint64 magnitude = 0;
    const qint64 limit =
        negative ? -qint64(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        magnitude = magnitude * 10 + (text.at(i).unicode() - u'0');
        if (magnitude > limit) {
            magnitude = limit; // the platform saturates on overflow
            break;
        }
    }
    return int(negative ? -magnitude : magnitude);
}

bool boolFromText(const QString &text)
{
    bool negative = false;
    qsizetype i = skipSpacesAndSign(text, &negative);
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

double doubleFromText(const QString &text)
{
    // The longest prefix that reads as a decimal number, always with a point.
    bool negative = false;
    const qsizetype start = skipSpacesAndSign(text, &negative);
    qsizetype i = start;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9')
            ++i;
        return i - from;
    };
    qsizetype mantissaDigits = digits();
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return 0.0;
    qsizetype end = i;
    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ++i;
        if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
            ++i;
        if (digits() > 0)
            end = i;
    }
    const double magnitude = QStringView(text).mid(start, end - start).toDouble();
    return negative ? -magnitude : magnitude;
}

int intFromDouble(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value); // truncates towards zero
}

} // namespace

QSettings &QVUserDefaults::standardUserDefaults()
{
    Store &s = store();
    if (!s.settings)
        s.settings = std::make_unique<QSettings>(QStringLiteral("Quirel"), QStringLiteral("Quirel"));
    return *s.settings;
}

void QVUserDefaults::setStorageLocation(const QString &iniFilePath)
{
    Store &s = store();
    if (s.settings)
        s.settings->sync();
    s.leftoversRemoved = false;
    if (iniFilePath.isEmpty())
        s.settings.reset();
    else
        s.settings = std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat);
}

void QVUserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QVariantMap &registered = store().registered;
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        registered.insert(it.key(), it.value());
}

QVariant QVUserDefaults::objectForKey(const QString &key)
{
    const QVariant stored = unwrappedFromStorage(standardUserDefaults().value(key));
    if (stored.isValid())
        return stored;
    return store().registered.value(key);
}

QVariant QVUserDefaults::objectValueForKeyInDefaultValue(const QString &key, const QVariant &defaultValue)
{
    const QVariant value = objectForKey(key);
    return value.isValid() ? value : defaultValue;
}

void QVUserDefaults::setObjectValueForKey(const QVariant &value, const QString &key)
{
    if (!value.isValid())
        removeObjectForKey(key);
    else
        writeValue(key, value);
}

QString QVUserDefaults::stringValueForKeyInDefaultValue(const QString &key, const QString &defaultValue)
{
    const QVariant value = objectForKey(key);
    if (!value.isValid() || isList(value) || !value.canConvert<QString>())
        return defaultValue;
    return value.toString();
}

void QVUserDefaults::setStringValueForKey(const QString &value, const QString &key)
{
    if (value.isNull())
        removeObjectForKey(key);
    else
        writeValue(key, value);
}

int QVUserDefaults::intValueForKeyInDefaultValue(const QString &key, int defaultValue)
{
    bool ok = false;
    const int value = intValueOf(objectForKey(key), &ok);
    return ok ? value : defaultValue;
}

void QVUserDefaults::setIntValueForKey(int value, const QString &key)
{
    writeValue(key, value);
}

bool QVUserDefaults::boolValueForKeyInDefaultValue(const QString &key, bool defaultValue)
{
    bool ok = false;
    const bool value = boolValueOf(objectForKey(key), &ok);
    return ok ? value : defaultValue;
}

void QVUserDefaults::setBoolValueForKey(bool value, const QString &key)
{
    writeValue(key, value);
}

void QVUserDefaults::removeObjectForKey(const QString &key)
{
    QSettings &settings = standardUserDefaults();
    settings.remove(key);
    saveNow(settings);
}

int QVUserDefaults::weekFirstDay()
{
    return intValueForKeyInDefaultValue(QString::fromLatin1(kWeekFirstDayKey), 1);
}

double QVUserDefaults::doubleClickTimeInterval()
{
    bool ok = false;
    const double value = doubleValueOf(objectForKey(QString::fromLatin1(kDoubleClickThresholdKey)), &ok);
    return ok ? value : kDefaultDoubleClickInterval;
}

namespace {

enum class NumberKind
{
    None,
    Text,
    Integer,
    Unsigned,
    Real,
    Boolean
};

NumberKind numberKind(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return NumberKind::Text;
    case QMetaType::Bool:
        return NumberKind::Boolean;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return NumberKind::Integer;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return NumberKind::Unsigned;
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberKind::Real;
    default:
        return NumberKind::None;
    }
}

int clampedInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

int QVUserDefaults::intValueOf(const QVariant &value, bool *ok)
{
    const NumberKind kind = numberKind(value);
    if (ok)
        *ok = kind != NumberKind::None;
    switch (kind) {
    case NumberKind::Text:
        return intFromText(value.toString());
    case NumberKind::Boolean:
        return value.toBool() ? 1 : 0;
    case NumberKind::Integer:
        return clampedInt(value.toLongLong());
    case NumberKind::Unsigned:
        return clampedInt(qint64(std::min<quint64>(value.toULongLong(), std::numeric_limits<int>::max())));
    case NumberKind::Real:
        return intFromDouble(value.toDouble());
    case NumberKind::None:
        break;
    }
    return 0;
}

bool QVUserDefaults::boolValueOf(const QVariant &value, bool *ok)
{
    const NumberKind kind = numberKind(value);
    if (ok)
        *ok = kind != NumberKind::None;
    switch (kind) {
    case NumberKind::Text:
        return boolFromText(value.toString());
    case NumberKind::None:
        return false;
    case NumberKind::Real:
        return value.toDouble() != 0.0;
    default:
        return value.toULongLong() != 0;
    }
}

double QVUserDefaults::doubleValueOf(const QVariant &value, bool *ok)
{
    const NumberKind kind = numberKind(value);
    if (ok)
        *ok = kind != NumberKind::None;
    switch (kind) {
    case NumberKind::Text:
        return doubleFromText(value.toString());
    case NumberKind::None:
        return 0.0;
    case NumberKind::Boolean:
        return value.toBool() ? 1.0 : 0.0;
    default:
        return value.toDouble();
    }
}
