#include "platform/QVUserDefaults.h"

#include "platform/QVSaveFile.h"
#include "platform/QVStorageProblems.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Settings let go of when no write may follow: kept, out of the program's
// reach, until the process ends, for the toolkit's settings write what they
// hold when they are destroyed.
void abandonSettings(std::unique_ptr<QSettings> settings)
{
    static auto *const abandoned = new std::vector<QSettings *>;
    if (settings)
        abandoned->push_back(settings.release());
}

struct Store
{
    std::unique_ptr<QSettings> settings;
    QVariantMap registered;
    bool lastWriteConnected = false;
    // The application object is going: nothing is written any more.
    bool writesEnded = false;
};

// Never destroyed: the program's static objects go after the application
// object, or without it when a program never destroys it, and the toolkit
// the settings would write through as they go may be gone by then.
Store &store()
{
    static Store *const instance = new Store;
    return *instance;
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

// The same value as the settings file gives it back: numbers and other
// plain values come back as their text.
bool sameStoredValue(const QVariant &held, const QVariant &read)
{
    if (held == read)
        return true;
    return read.typeId() == QMetaType::QString && held.canConvert<QString>() &&
           held.toString() == read.toString();
}

// The settings as a reader of the file at `path` finds them, read afresh
// (the toolkit answers a path it has read before from what it keeps).
QVariantMap settingsInFile(const QString &path, QSettings::Format format, bool *readable)
{
    QSettings reader(path, format);
    QVariantMap values;
    const QStringList keys = reader.allKeys();
    for (const QString &key : keys)
        values.insert(key, reader.value(key));
    *readable = reader.status() == QSettings::NoError;
    return values;
}

// Whether the file at `path` holds every value of `settings`, and no other.
bool fileHoldsSettings(const QSettings &settings, const QString &path)
{
    bool readable = false;
    const QVariantMap written = settingsInFile(path, settings.format(), &readable);
    const QStringList keys = settings.allKeys();
    if (!readable || written.size() != keys.size())
        return false;
    return std::all_of(keys.cbegin(), keys.cend(), [&](const QString &key) {
        const auto at = written.constFind(key);
        return at != written.cend() && sameStoredValue(settings.value(key), *at);
    });
}

bool hardLink(const QString &from, const QString &to)
{
    std::error_code failure;
    std::filesystem::create_hard_link(QFile::encodeName(from).toStdString(),
                                      QFile::encodeName(to).toStdString(), failure);
    return !failure;
}

// Writes the settings at once. A folder that does not take them (a full
// or read-only disk) is told of once; the values stay in memory for the
// run. What a write of the toolkit's stopped half way may leave beside the
// file is the toolkit's to name, as a person might name a file of theirs:
// it is left alone.
//
// The toolkit's writer tells a full disk only when the disk refuses the
// temporary file at once: a disk that fills up while the file is written
// gets a short or empty file renamed over the settings, and no error. So
// the old file is kept under a second name until the new one reads back
// whole, and put back when it does not; the values then wait in memory
// for the next write.
//
// At the end of the run (`lastWrite`) a file the disk refused is put back
// the same, but nothing is held for a next write and nobody is told.
bool saveNow(QSettings &settings, bool lastWrite = false)
{
    if (store().writesEnded)
        return false;
    const QString path = settings.fileName();
    // The second names are hidden and of the program's own pattern: a
    // person may keep "Quirel.conf.previous" of theirs beside it.
    const QFileInfo file(path);
    const QString previous = file.absoluteDir().filePath(u'.' + file.fileName() + QStringLiteral(".qv-previous"));
    const QString check = file.absoluteDir().filePath(u'.' + file.fileName() + QStringLiteral(".qv-check"));
    QFile::remove(previous);
    QFile::remove(check);
    const bool existed = QFileInfo::exists(path);
    const bool kept = existed && hardLink(path, previous);
    settings.sync();
    bool written = settings.status() == QSettings::NoError;
    if (written && hardLink(path, check)) {
        written = fileHoldsSettings(settings, check);
        QFile::remove(check);
    }
    // The program's test switches of a full or read-only disk reach the
    // file the toolkit wrote as the system's refusal would.
    QString reason;
    if (written) {
        reason = QVSaveFile::refusalForTesting(path, QFileInfo(path).size());
        written = reason.isEmpty();
    }
    if (!written && settings.status() == QSettings::NoError) {
        // What the toolkit took for written: the old file goes back, and
        // the values are set again so that the next write writes them.
        QVariantMap held;
        const QStringList keys = settings.allKeys();
        for (const QString &key : keys)
            held.insert(key, settings.value(key));
        bool readable = false;
        const QVariantMap before =
            kept ? settingsInFile(previous, settings.format(), &readable) : QVariantMap();
        std::error_code failure;
        if (kept)
            std::filesystem::rename(QFile::encodeName(previous).toStdString(),
                                    QFile::encodeName(path).toStdString(), failure);
        else
            QFile::remove(path);
        // Read back as it now is, so that a value removed meanwhile is
        // removed from the file again.
        settings.sync();
        if (!lastWrite) {
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (!held.contains(it.key()))
                    settings.remove(it.key());
            for (auto it = held.cbegin(); it != held.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
    }
    QFile::remove(previous);
    if (!written) {
        if (!lastWrite)
            QVStorageProblems::sharedManager().reportUnwritableFolder("QVStorage_Settings_Unwritable",
                                                                      QFileInfo(path).absolutePath(), reason);
        return false;
    }
    return true;
}

// The settings, written only through saveNow. The toolkit would write them
// by itself, unchecked, from the event loop after every change and when
// they go: after a refused write that puts the held values over the old
// file, or a file cut short on a full disk. Their last write is made when
// the event loop ends (lastWrite), never while the application object or
// the program's static objects are being destroyed.
class CheckedSettings : public QSettings
{
public:
    using QSettings::QSettings;

protected:
    bool event(QEvent *event) override
    {
        // Every change is written at once by saveNow; what it holds after a
        // refusal waits for the next change.
        if (event->type() == QEvent::UpdateRequest)
            return true;
        return QSettings::event(event);
    }
};

// The last write of a run: what a refused write held, once more, as the
// event loop ends and the toolkit still runs whole.
void lastWrite()
{
    if (store().settings)
        saveNow(*store().settings, true);
}

// The settings go with the application object, written no more, rather than
// with the program's other static objects.
void releaseSettings()
{
    store().writesEnded = true;
    abandonSettings(std::move(store().settings));
}

// Once an application object exists: the last write when its event loop
// ends, the settings let go of when it goes.
void followTheApplication()
{
    Store &s = store();
    QCoreApplication *application = QCoreApplication::instance();
    if (s.lastWriteConnected || !application)
        return;
    s.lastWriteConnected = true;
    QObject::connect(application, &QCoreApplication::aboutToQuit, application, lastWrite);
    qAddPostRoutine(releaseSettings);
}

template <typename... Arguments> std::unique_ptr<QSettings> checkedSettings(Arguments &&...arguments)
{
    return std::make_unique<CheckedSettings>(std::forward<Arguments>(arguments)...);
}

void writeValue(const QString &key, const QVariant &value)
{
    QSettings &settings = QVUserDefaults::standardUserDefaults();
    // Once the application object goes, a value set stays in memory (the
    // settings are never destroyed, which would write it).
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
    followTheApplication();
    if (!s.settings) {
        s.settings = checkedSettings(QStringLiteral("Quirel"), QStringLiteral("Quirel"));
        // The user's own file alone: every value read is one the program
        // wrote there, and can check it did.
        s.settings->setFallbacksEnabled(false);
    }
    return *s.settings;
}

bool QVUserDefaults::synchronize()
{
    return saveNow(standardUserDefaults());
}

void QVUserDefaults::setStorageLocation(const QString &iniFilePath)
{
    Store &s = store();
    // The store that goes writes what it holds as it goes.
    lastWrite();
    s.settings.reset();
    if (!iniFilePath.isEmpty())
        s.settings = checkedSettings(iniFilePath, QSettings::IniFormat);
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
    return intValueForKeyInDefaultValue(QString::fromLatin1(kWeekFirstDayKey), defaultWeekFirstDay());
}

int QVUserDefaults::defaultWeekFirstDay()
{
    // Qt counts Monday 1 to Sunday 7.
    return int(QLocale().firstDayOfWeek()) % 7;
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
