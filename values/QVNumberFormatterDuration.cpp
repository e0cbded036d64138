// The duration kind of the number formatter: a value is a number of seconds,
// shown as hours, minutes and seconds (with days from a threshold on) and
// read back from the same forms.

#include "values/QVNumberFormatter.h"

#include "platform/QVBundle.h"
#include "values/QVTextFolding.h"

#include <QLocale>
#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Decimals of the seconds beyond nine would not fit in 64 bits once
// multiplied; no clock is that precise anyway.
constexpr int kMaximumDurationDecimals = 9;

// The leading integer of a text, as a stored component is read: blanks,
// an optional sign, digits; anything after them is ignored; saturates.
int leadingIntValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        value = value * 10 + (text.at(i).unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
}

// The tokens of the punctuation scanner: words, numbers (digits with at most
// one "." or "," after the first digit) and single punctuation characters;
// "2 1:30,5" gives "2", "1", ":", "30,5" and "1h30" gives "1", "h", "30".
// Stops at seven: more than six tokens never read as a duration.
QVarLengthArray<QStringView, 7> durationTokens(QStringView text)
{
    QVarLengthArray<QStringView, 7> tokens;
    const char16_t *characters = text.utf16();
    qsizetype length = 0;
    for (qsizetype at = LX_MotPunctOuNombreSuivant(characters, text.size(), 0, length);
         at >= 0 && tokens.size() < 7;
         at = LX_MotPunctOuNombreSuivant(characters, text.size(), at + length, length))
        tokens.append(text.mid(at, length));
    return tokens;
}

} // namespace

// --- components

void QVNumberFormatter::setDurationFormat(const QString &format)
{
    mDurationFormat = format;
    mDurationComponents.clear();
    for (const QString &piece : format.split(kDurationEntrySeparator)) {
        const QStringList parts = piece.split(kDurationValueSeparator);
        if (parts.size() == 2)
            mDurationComponents.insert(parts.at(0), parts.at(1));
    }
    readDurationSettings();
}

void QVNumberFormatter::readDurationSettings()
{
    DurationSettings settings;
    settings.baseUnit = durationIntegerComponent(kDurationBaseUnit);
    settings.decimals = durationIntegerComponent(kDurationDecimalNumber);
    const QString separator = mDurationComponents.value(kDurationDecimalSeparator);
    settings.separator = separator.isEmpty() ? QChar() : separator.at(0);
    settings.completeDay = durationIntegerComponent(kDurationShowCompleteDay);
    settings.fractionDay = durationIntegerComponent(kDurationShowFractionDay);
    const int hours = durationIntegerComponent(kDurationDayDuration);
    settings.dayHours = hours > 0 ? hours : 24;
    mDurationSettings = settings;
}

QString QVNumberFormatter::durationName() const
{
    return mDurationComponents.value(kDurationName);
}

void QVNumberFormatter::setDurationName(const QString &name)
{
    mDurationComponents.insert(kDurationName, name);
    // The components are read again from the new text, so that they always
    // say what the text says.
    setDurationFormat(durationFormatFromComponents());
}

int QVNumberFormatter::durationIntegerComponent(QLatin1StringView key) const
{
    return leadingIntValue(mDurationComponents.value(key));
}

int QVNumberFormatter::durationBaseUnit() const
{
    return mDurationSettings.baseUnit;
}

int QVNumberFormatter::durationDecimalNumber() const
{
    return mDurationSettings.decimals;
}

QChar QVNumberFormatter::durationDecimalSeparator() const
{
    if (!mDurationSettings.separator.isNull())
        return mDurationSettings.separator;
    const QString locale = QLocale().decimalPoint();
    return locale.isEmpty() ? QChar() : locale.at(0);
}

int QVNumberFormatter::durationShowCompleteDay() const
{
    return mDurationSettings.completeDay;
}

int QVNumberFormatter::durationShowFractionDay() const
{
    return mDurationSettings.fractionDay;
}

int QVNumberFormatter::durationDayDuration() const
{
    return mDurationSettings.dayHours;
}

QString QVNumberFormatter::durationFormatFromComponents() const
{
    QString text = kDurationName + kDurationValueSeparator + durationName();
    const auto add = [&text](QLatin1StringView key, const QString &value) {
        text += kDurationEntrySeparator + key + kDurationValueSeparator + value;
    };
    add(kDurationFormat, QStringLiteral("0"));
    add(kDurationBaseUnit, QString::number(durationBaseUnit()));
    add(kDurationDecimalNumber, QString::number(durationDecimalNumber()));
    // A format without a separator of its own keeps following the locale:
    // writing the locale's separator here would freeze it.
    add(kDurationDecimalSeparator, mDurationComponents.value(kDurationDecimalSeparator).left(1));
    add(kDurationShowUnusedSegments, QString::number(durationShowUnusedSegments()));
    add(kDurationShowCompleteDay, QString::number(durationShowCompleteDay()));
    add(kDurationShowFractionDay, QString::number(durationShowFractionDay()));
    add(kDurationDayDuration, QString::number(durationDayDuration()));
    return text;
}

// --- auxiliary formatters

std::shared_ptr<QVNumberFormatter> QVNumberFormatter::durationFractionDayFormatter()
{
    auto formatter = std::make_shared<QVNumberFormatter>();
    formatter->setFormat(QStringLiteral("0.0;0.0;-0.0"));
    formatter->setDecimalSeparator(QLocale().decimalPoint());
    return formatter;
}

std::shared_ptr<QVNumberFormatter> QVNumberFormatter::durationFloatFormatter(int decimals, QChar separator)
{
    auto formatter = std::make_shared<QVNumberFormatter>();
    QString digits;
    switch (decimals) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        digits = QStringLiteral("0.") + QString(decimals, u'0');
        break;
    case 9:
        digits = QStringLiteral("#.#########0.000000000");
        break;
    default:
        digits = QStringLiteral("0.00");
        break;
    }
    formatter->setFormat(digits + u';' + digits + QStringLiteral(";-") + digits);
    formatter->setDecimalSeparator(separator.isNull() ? QString() : QString(separator));
    // No grouping: with "," as the decimal separator, a grouping "," would be
    // taken out of the text before it is read.
    formatter->setThousandSeparator(QString());
    formatter->setMinimum(0.0);
    return formatter;
}

// --- rendering

QString QVNumberFormatter::durationStringForValue(double value) const
{
    if (value < 0)
        return QStringLiteral("");
    const int decimals = std::clamp(durationDecimalNumber(), 0, kMaximumDurationDecimals);
    const int baseUnit = durationBaseUnit();
    const bool showsDecimals = decimals > 0 && baseUnit != DurationMinutes && baseUnit != DurationHours;

    // Whole seconds and the decimals shown. Shown decimals are rounded first
    // and then split, so 59.9996 with three decimals is one minute, not
    // 59 seconds and 1000 thousandths.
    quint64 seconds = 0;
    quint64 fraction = 0;
    if (value >= kMaximumDurationSeconds + 1) {
        seconds = quint64(kMaximumDurationSeconds);
    } else if (!showsDecimals) {
        seconds = quint64(std::floor(value));
    } else {
        std::string integer;
        std::string digits;
        QVNumberFormatPattern::decimalDigits(value, decimals, integer, digits);
        seconds = integer.empty() ? 0 : std::stoull(integer);
        fraction = std::stoull(digits);
        if (seconds > quint64(kMaximumDurationSeconds)) {
            seconds = quint64(kMaximumDurationSeconds);
            fraction = 0;
        }
    }

    const quint64 dayLength = quint64(durationDayDuration()) * 3600;
    const quint64 hours = seconds / 3600;
    const int fractionThreshold = durationShowFractionDay();
    if (mDisplayDurationFractionDay && fractionThreshold > 0 && hours >= quint64(fractionThreshold)) {
        const QString days =
            durationFractionDayFormatter()->stringForObjectValue(double(seconds) / double(dayLength));
        return QVLocalizedString(QStringLiteral("DURATION_FRACTION_DAYS"))
            .replace(QStringLiteral("%@"), days);
    }

    // "%02llu" writes at least two digits and every digit of a wider field.
    using ull = unsigned long long;
    char buffer[96];
    int length = 0;
    const auto put = [&buffer, &length](const char *format, auto... values) {
        length += std::snprintf(buffer + length, sizeof buffer - std::size_t(length), format, values...);
    };
    const ull minutes = seconds % 3600 / 60;
    const ull rest = seconds % 60;
    const int completeThreshold = durationShowCompleteDay();
    if (completeThreshold > 0 && hours >= quint64(completeThreshold)) {
        const ull days = seconds / dayLength;
        const ull remainder = seconds - days * dayLength;
        if (baseUnit == DurationMinutes)
            put("%llu %llu:%02llu", days, remainder / 3600, remainder % 3600 / 60);
        else if (baseUnit == DurationHours)
            put("%llu %llu", days, remainder / 3600);
        else
            put("%llu %02llu:%02llu:%02llu", days, remainder / 3600, remainder % 3600 / 60, remainder % 60);
    } else {
        switch (baseUnit) {
        case DurationMinutes:
            put("%02llu:%02llu", ull(hours), minutes);
            break;
        case DurationHours:
            put("%llu", ull(hours));
            break;
        case DurationShortSeconds:
            if (seconds < 60)
                put("%02llu", ull(seconds));
            else if (seconds < 3600)
                put("%02llu:%02llu", ull(seconds / 60), rest);
            else
                put("%02llu:%02llu:%02llu", ull(hours), minutes, rest);
            break;
        case DurationMinutesAndSeconds:
            if (seconds < 3600)
                put("%02llu:%02llu", ull(seconds / 60), rest);
            else
                put("%02llu:%02llu:%02llu", ull(hours), minutes, rest);
            break;
        default:
            put("%02llu:%02llu:%02llu", ull(hours), minutes, rest);
            break;
        }
    }
    QString text = QString::fromLatin1(buffer, length);
    if (showsDecimals) {
        const QChar separator = durationDecimalSeparator();
        text += separator.isNull() ? QChar(u'.') : separator;
        length = 0;
        put("%0*llu", decimals, ull(fraction));
        text += QLatin1StringView(buffer, length);
    }
    return text;
}

// --- reading

bool QVNumberFormatter::durationValueForString(QVariant *out, const QString &text) const
{
    if (text.contains(u'/'))
        return false;
    const auto tokens = durationTokens(text);
    if (tokens.isEmpty() || tokens.size() > 6)
        return false;

    const int baseUnit = durationBaseUnit();
    const int decimals = std::clamp(durationDecimalNumber(), 0, kMaximumDurationDecimals);
    const QChar separator = durationDecimalSeparator();
    const bool acceptsDecimals = baseUnit != DurationMinutes && baseUnit != DurationHours && decimals > 0;

    // Every value is computed in doubles: each term is a whole number of
    // seconds below 2^53 or already out of range, so sums stay exact where
    // they matter and overflow is impossible.
    QByteArray shape;
    double v[6] = {0, 0, 0, 0, 0, 0};
    bool hasDecimals = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QStringView token = tokens.at(i);
        if (token == u":") {
            shape += ':';
        } else if (QVStringAdditions::isNumeric(token)) {
            QStringView digits = token;
            while (digits.size() > 1 && digits.front() == u'0')
                digits = digits.mid(1);
            if (digits.size() > 10)
                return false;
            v[i] = double(digits.toULongLong());
            if (v[i] > kMaximumDurationSeconds)
                return false;
            shape += 'N';
        } else if (acceptsDecimals && !separator.isNull() &&
                   QVStringAdditions::isFloat(token, separator.unicode())) {
            // Digits with at most one separator: read as the decimal-seconds
            // formatter would, without making one for every token.
            std::string ascii;
            for (QChar c : token)
                ascii += c == separator ? '.' : char(c.unicode());
            if (std::from_chars(ascii.data(), ascii.data() + ascii.size(), v[i]).ec != std::errc())
                return false;
            hasDecimals = true;
            shape += 'F';
        } else {
            return false;
        }
    }

    const double day = double(durationDayDuration()) * 3600;
    const auto [a, b, c, d, e, f] = v;
    double seconds = -1;
    // The other base units read seconds last.
    const bool readsSeconds = baseUnit != DurationMinutes && baseUnit != DurationHours;
    if (shape == "N") {
        seconds = baseUnit == DurationMinutes ? a * 60 : baseUnit == DurationHours ? a * 3600 : a;
    } else if (shape == "F") {
        seconds = a;
    } else if (shape == "NN") {
        seconds = baseUnit == DurationMinutes ? a * 3600 + b * 60
                  : baseUnit == DurationHours ? a * day + b * 3600
                                              : a * 60 + b;
    } else if (shape == "NF") {
        seconds = a * 60 + b;
    } else if (shape == "N:N") {
        if (baseUnit == DurationMinutes)
            seconds = a * 3600 + c * 60;
        else if (readsSeconds)
            seconds = a * 60 + c;
    } else if (shape == "N:F") {
        seconds = a * 60 + c;
    } else if (shape == "NNN") {
        if (baseUnit == DurationMinutes)
            seconds = a * day + b * 3600 + c * 60;
        else if (readsSeconds)
            seconds = a * 3600 + b * 60 + c;
    } else if (shape == "NNF") {
        seconds = a * 3600 + b * 60 + c;
    } else if (shape == "NN:N") {
        // Days, hours and minutes as minute durations show them from their
        // day threshold on.
        if (baseUnit == DurationMinutes)
            seconds = a * day + b * 3600 + d * 60;
    } else if (readsSeconds) {
        if (shape == ":N:N")
            seconds = b * 60 + d;
        else if (shape == "NNNN" || shape == "NNNF")
            seconds = a * day + b * 3600 + c * 60 + d;
        else if (shape == "N:N:N" || shape == "N:N:F")
            seconds = a * 3600 + c * 60 + e;
        else if (shape == "NN:N:N" || shape == "NN:N:F")
            seconds = a * day + b * 3600 + d * 60 + f;
    }
    if (!(seconds >= 0) || seconds > kMaximumDurationSeconds)
        return false;
    if (hasDecimals)
        *out = seconds;
    else
        *out = qint64(seconds);
    return true;
}
