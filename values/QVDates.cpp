#include "values/QVDates.h"

#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "values/QVTextFolding.h"

#include <QLocale>

namespace {

// The names of the styles 1 to 4 in the string table.
const char *const kStyleNameKeys[] = {"Date_Format_Court", "Date_Format_Moyen", "Date_Format_Long",
                                      "Date_Format_Complet"};

// The first run of `letter` outside quotes whose length `accepts`: its start
// and length, or -1.
template<typename Accepts>
qsizetype unquotedRun(const QString &format, QChar letter, Accepts accepts, qsizetype *length)
{
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        if (!quoted && c == letter) {
            while (end < format.size() && format.at(end) == letter)
                ++end;
            if (accepts(end - i)) {
                *length = end - i;
                return i;
            }
        }
        i = end;
    }
    return -1;
}

// Where the weekday of a Qt format stands: a run of at least three "d"
// outside quotes. Its start and length, or -1.
qsizetype weekdayRun(const QString &format, qsizetype *length)
{
    return unquotedRun(format, u'd', [](qsizetype n) { return n >= 3; }, length);
}

// The format without its weekday and the spaces and punctuation that tie
// the weekday to the rest ("dddd, d MMMM yyyy" gives "d MMMM yyyy",
// "yyyy. MMMM d., dddd" gives "yyyy. MMMM d.").
QString withoutWeekday(const QString &format)
{
    qsizetype length = 0;
    const qsizetype at = weekdayRun(format, &length);
    if (at < 0)
        return format;
    const auto isTie = [](QChar c) { return c.isSpace() || c == u',' || c == u'\u060C' || c == u'\u3001'; };
    QString result = format;
    bool leading = true;
    for (qsizetype i = 0; i < at; ++i) {
        if (!isTie(format.at(i)))
            leading = false;
    }
    if (leading) {
        qsizetype end = at + length;
        while (end < format.size() && isTie(format.at(end)))
            ++end;
        result.remove(0, end);
    } else {
        qsizetype start = at;
        while (start > 0 && isTie(format.at(start - 1)))
            --start;
        result.remove(start, at + length - start);
    }
    return result;
}

// Whether a Qt format writes a month's or a weekday's name: a run of three
// or more "M" or "d" outside quotes.
bool namesMonthOrDay(const QString &format)
{
    qsizetype length = 0;
    return weekdayRun(format, &length) >= 0 ||
           unquotedRun(format, u'M', [](qsizetype n) { return n >= 3; }, &length) >= 0;
}

// The first run of four "M" outside quotes shortened to three.
QString withShortMonth(const QString &format)
{
    qsizetype length = 0;
    const qsizetype at = unquotedRun(format, u'M', [](qsizetype n) { return n == 4; }, &length);
    return at < 0 ? format : QString(format).remove(at, 1);
}

// The first of the words, as a whole word, replaced: the first that occurs
// at all decides, and it is replaced only when it is a whole word.
void replaceFirstOf(QString &text, std::initializer_list<std::pair<const char16_t *, const char16_t *>> words)
{
    for (const auto &[word, replacement] : words) {
        const QStringView target(word);
        if (!text.contains(target))
            continue;
        QVStringAdditions::qvReplaceWordByWord(text, target, QStringView(replacement));
        return;
    }
}

bool hasWord(const QString &text, const char16_t *word)
{
    return QVStringAdditions::qvFindWord(text, QStringView(word));
}

QString storedText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return QString();
}

// A stored entry with its known keys in their types; nothing for a value
// that is no dictionary.
std::optional<QVariantMap> normalizedEntry(const QVariant &value)
{
    QVariantMap entry;
    if (value.typeId() == QMetaType::QVariantMap) {
        entry = value.toMap();
    } else if (value.typeId() == QMetaType::QVariantHash) {
        const QVariantHash hash = value.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it)
            entry.insert(it.key(), it.value());
    } else {
        return std::nullopt;
    }
    entry.insert(QVDates::kNameKey, storedText(entry.value(QVDates::kNameKey)));
    entry.insert(QVDates::kFormatKey, storedText(entry.value(QVDates::kFormatKey)));
    entry.insert(QVDates::kCodeKey, QVUserDefaults::intValueOf(entry.value(QVDates::kCodeKey)));
    bool ok = false;
    const int type = QVUserDefaults::intValueOf(entry.value(QVDates::kTypeKey), &ok);
    entry.insert(QVDates::kTypeKey, ok ? type : 1);
    return entry;
}

} // namespace

QVDates::QVDates()
{
    loadDates();
}

QVDates &QVDates::sharedManager()
{
    static QVDates store;
    return store;
}

QStringList QVDates::formats() const
{
    QStringList result;
    for (const QVariant &entry : mDates) {
        const QString format = entry.toMap().value(kFormatKey).toString();
        if (!format.isEmpty())
            result << format;
    }
    return result;
}

QVariantMap QVDates::emptyDate()
{
    return QVariantMap{{kTypeKey, 1}, {kCodeKey, kNewEntryCode}};
}

bool QVDates::saveDates(const std::optional<QVariantList> &entries)
{
    if (entries)
        QVUserDefaults::setObjectValueForKey(QVariant(*entries), kDefaultsKey);
    else
        QVUserDefaults::removeObjectForKey(kDefaultsKey);
    QVUserDefaults::synchronize();
    reloadDates();
    return !mDates.isEmpty();
}

void QVDates::reloadDates()
{
    mLoaded = false;
    mDates.clear();
    loadDates();
}

bool QVDates::loadDates()
{
    if (mLoaded)
        return !mDates.isEmpty();
    mLoaded = true;
    const QVariant stored = QVUserDefaults::objectForKey(kDefaultsKey);
    if (stored.typeId() == QMetaType::QVariantList || stored.typeId() == QMetaType::QStringList) {
        for (const QVariant &value : stored.toList()) {
            if (const auto entry = normalizedEntry(value))
                mDates.append(*entry);
        }
    }
    if (mDates.isEmpty()) {
        QStringList patterns;
        for (int style = ShortStyle; style <= FullStyle; ++style)
            patterns << localeDatePattern(style);
        mDates = datesFromPatterns(patterns);
    }
    return !mDates.isEmpty();
}

QString QVDates::localeDateFormat(int style)
{
    const QString pattern = localeDatePattern(style);
    return pattern.isEmpty() ? QString() : dateFormatFromPattern(pattern);
}

QString QVDates::localeDatePattern(int style)
{
    const QLocale locale;
    // A date that names the month or the day is written as the language
    // writes it ("9. März 2025"): a system that takes its time conventions
    // from another language (a German desktop whose dates are the C
    // library's or British) would otherwise give German names in a foreign
    // order ("9 März 2025"). Dates of figures alone keep the user's own
    // conventions.
    const QLocale named(locale.language(), locale.territory());
    const auto written = [&locale, &named](QLocale::FormatType type) {
        const QString own = locale.dateFormat(type);
        return namesMonthOrDay(own) ? named.dateFormat(type) : own;
    };
    switch (style) {
    case ShortStyle:
        return patternFromQtFormat(written(QLocale::ShortFormat));
    case MediumStyle:
        return patternFromQtFormat(withShortMonth(withoutWeekday(written(QLocale::LongFormat))));
    case LongStyle:
        return patternFromQtFormat(withoutWeekday(written(QLocale::LongFormat)));
    case FullStyle:
        return patternFromQtFormat(written(QLocale::LongFormat));
    default:
        return QString();
    }
}

QString QVDates::patternFromQtFormat(const QString &qtFormat)
{
    QString pattern;
    pattern.reserve(qtFormat.size() + 2);
    bool quoted = false;
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat.at(i);
        if (c == u'\'' || quoted || c != u'd') {
            if (c == u'\'')
                quoted = !quoted;
            pattern += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < qtFormat.size() && qtFormat.at(end) == u'd')
            ++end;
        const qsizetype count = end - i;
        pattern += count >= 4   ? QStringLiteral("EEEE")
                   : count == 3 ? QStringLiteral("EEE")
                                : QString(count, c);
        i = end;
    }
    return pattern;
}

QString QVDates::dateFormatFromPattern(const QString &pattern)
{
    QString format = pattern;
    format.remove(u'\'');
    replaceFirstOf(format, {{u"dd", u"%d"}, {u"d", u"%e"}});
    if (hasWord(format, u"EEEEE"))
        return QString();
    replaceFirstOf(format, {{u"EEEE", u"%A"}, {u"EEE", u"%a"}});
    if (hasWord(format, u"MMMMM"))
        return QString();
    replaceFirstOf(format, {{u"MMMM", u"%B"}, {u"MMM", u"%b"}, {u"MM", u"%m"}, {u"M", u"%n"}});
    replaceFirstOf(format, {{u"yyyy", u"%Y"}, {u"yyy", u"%Y"}, {u"yy", u"%y"}});
    replaceFirstOf(format, {{u"DDD", u"%j"}, {u"DD", u"%j"}, {u"D", u"%j"}});
    for (const char16_t *refused : {u"W", u"WW", u"F", u"G", u"GGGG", u"Q", u"QQ", u"QQQ", u"QQQQ"}) {
        if (hasWord(format, refused))
            return QString();
    }
    return format;
}

QVariantList QVDates::datesFromPatterns(const QStringList &patterns)
{
    QVariantList dates;
    QStringList seen;
    for (qsizetype i = 0; i < patterns.size() && i < 4; ++i) {
        const QString format = patterns.at(i).isEmpty() ? QString() : dateFormatFromPattern(patterns.at(i));
        if (format.isEmpty() || seen.contains(format))
            continue;
        seen << format;
        dates.append(QVariantMap{{kNameKey, QVLocalizedString(QString::fromLatin1(kStyleNameKeys[i]))},
                                 {kCodeKey, kLocaleStyleCode},
                                 {kTypeKey, 1},
                                 {kFormatKey, format}});
    }
    return dates;
}
