/*
 * Gathers what is needed to write and read dates: names, patterns, day-month-year order and lists
 * of folded spellings. Patterns come from the default QLocale and names from the program's
 * language, so the two can differ. values() hands out a shared, constant set and has compute()
 * build a new one when either of them has changed. The spellings are stored as foldedText() leaves
 * them, so text compared with them has to be folded the same way.
 */
#include "values/QVLocalization.h"

#include "platform/QVBundle.h"
#include "values/QVCalendarFormat.h"
#include "values/QVTextFolding.h"

#include <QDate>
#include <QMutexLocker>

#include <algorithm>
#include <limits>

namespace {

// Every spelling of a name, also without the abbreviation's final point
// ("juil." is also typed "juil").
void addReadings(std::vector<std::pair<QString, int>> &readings, const QStringList &names, int first)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString folded = QVLocalization::foldedText(names.at(i).trimmed());
        // The number comes from the position in `names`, so skipping an empty name does not shift
        // those after it.
        if (folded.isEmpty())
            continue;
        readings.emplace_back(folded, first + int(i));
        // The length test keeps a lone "." from adding an empty reading.
        if (folded.size() > 1 && folded.endsWith(u'.'))
            readings.emplace_back(folded.chopped(1), first + int(i));
    }
}

// Readings of equal length stay in the order they were added, so among them the names used inside
// dates come before the standalone ones.
void sortReadings(std::vector<std::pair<QString, int>> &readings)
{
    // Longest first, so that "MARZO" is preferred to "MAR" at the same place.
    std::stable_sort(readings.begin(), readings.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    readings.erase(std::unique(readings.begin(), readings.end()), readings.end());
}

// Translates one run of a Qt format letter, `count` long, into a percent code. For day and month
// the length picks the form, so "M", "MM", "MMM" and "MMMM" give %n, %m, %b and %B. Minutes and
// seconds have one code whatever the length.
QString percentForRun(QChar letter, qsizetype count, bool twelveHourClock)
{
    switch (letter.unicode()) {
    case u'd':
        return count == 1   ? QStringLiteral("%e")
               : count == 2 ? QStringLiteral("%d")
               : count == 3 ? QStringLiteral("%a")
                            : QStringLiteral("%A");
    case u'M':
        return count == 1   ? QStringLiteral("%n")
               : count == 2 ? QStringLiteral("%m")
               : count == 3 ? QStringLiteral("%b")
                            : QStringLiteral("%B");
    case u'y':
        return count == 2 ? QStringLiteral("%y") : QStringLiteral("%Y");
    case u'H':
        return count == 1 ? QStringLiteral("%h") : QStringLiteral("%H");
    case u'h':
        // Qt reads "h" as a 12-hour value only when the format also shows AM or PM; otherwise it
        // means the same as "H".
        if (twelveHourClock)
            return count == 1 ? QStringLiteral("%i") : QStringLiteral("%I");
        return count == 1 ? QStringLiteral("%h") : QStringLiteral("%H");
    case u'm':
        return QStringLiteral("%M");
    case u's':
        return QStringLiteral("%S");
    case u'z':
        return QStringLiteral("%F");
    case u't':
        return QStringLiteral("%Z");
    default:
        return QString(count, letter);
    }
}

} // namespace

QVLocalization &QVLocalization::sharedManager()
{
    static QVLocalization localization;
    return localization;
}

// The result stays valid and unchanged for a caller that holds it, even after a change of
// language, because a new set replaces the pointer and not the contents.
std::shared_ptr<const QVLocalization::Values> QVLocalization::values() const
{
    const QLocale patternLocale;
    const int language = languageForFolderName(QVBundle::mainBundle().languageFolder());
    // Held until the pointer has been copied for the caller, so the check, the rebuild and the
    // copy are one step for other threads.
    QMutexLocker locker(&mMutex);
    if (!mValues || mValues->patternLocale != patternLocale || mValues->language != language)
        mValues = compute(patternLocale, language);
    return mValues;
}

std::shared_ptr<const QVLocalization::Values> QVLocalization::compute(const QLocale &patternLocale,
                                                                      int language)
{
    auto values = std::make_shared<Values>();
    values->patternLocale = patternLocale;
    values->language = language;
    const QLocale names = QVCalendarFormat::localeForLanguage(language);
    values->namesLocale = names;

    const QString shortPattern = patternLocale.dateFormat(QLocale::ShortFormat);
    values->dateOrdering = dateOrderingForPattern(shortPattern);
    values->dateOrderingString = dateOrderingString(values->dateOrdering);
    values->dateFormatString = percentFormatFromQtFormat(shortPattern);
    values->timeFormatString = percentFormatFromQtFormat(patternLocale.timeFormat(QLocale::ShortFormat));
    values->dateTimeFormatString =
        percentFormatFromQtFormat(patternLocale.dateTimeFormat(QLocale::ShortFormat));

    // Index 0 is January. The standalone names are for a month shown alone, the others for one
    // inside a date; some languages spell the two differently.
    for (int month = 1; month <= 12; ++month) {
        values->monthSymbols << names.standaloneMonthName(month, QLocale::LongFormat);
        values->shortMonthSymbols << names.standaloneMonthName(month, QLocale::ShortFormat);
        values->formatMonthSymbols << names.monthName(month, QLocale::LongFormat);
        values->formatShortMonthSymbols << names.monthName(month, QLocale::ShortFormat);
    }
    for (int day = 0; day < 7; ++day) {
        // The lists start with Sunday at index 0, which Qt numbers 7; Monday to Saturday are 1 to
        // 6 in both.
        const int qtDay = day == 0 ? 7 : day; // QLocale counts Monday 1 ... Sunday 7
        values->weekdaySymbols << names.standaloneDayName(qtDay, QLocale::LongFormat);
        values->shortWeekdaySymbols << names.standaloneDayName(qtDay, QLocale::ShortFormat);
        values->formatWeekdaySymbols << names.dayName(qtDay, QLocale::LongFormat);
        values->formatShortWeekdaySymbols << names.dayName(qtDay, QLocale::ShortFormat);
    }
    values->amSymbol = names.amText();
    values->pmSymbol = names.pmText();

    // The number stored with each reading is 1 to 12 for months, 0 (Sunday) to 6 for weekdays, and
    // 0 for AM or 1 for PM.
    addReadings(values->monthReadings, values->formatMonthSymbols, 1);
    addReadings(values->monthReadings, values->formatShortMonthSymbols, 1);
    addReadings(values->monthReadings, values->monthSymbols, 1);
    addReadings(values->monthReadings, values->shortMonthSymbols, 1);
    sortReadings(values->monthReadings);
    addReadings(values->weekdayReadings, values->formatWeekdaySymbols, 0);
    addReadings(values->weekdayReadings, values->formatShortWeekdaySymbols, 0);
    addReadings(values->weekdayReadings, values->weekdaySymbols, 0);
    addReadings(values->weekdayReadings, values->shortWeekdaySymbols, 0);
    sortReadings(values->weekdayReadings);
    addReadings(values->meridiemReadings, {values->amSymbol, values->pmSymbol}, 0);
    // The plain AM and PM are accepted as well, whatever the language's own words are.
    addReadings(values->meridiemReadings, {QStringLiteral("AM"), QStringLiteral("PM")}, 0);
    sortReadings(values->meridiemReadings);

    // Unlike addReadings(), this keeps empty names, so an index here means the same month or
    // weekday as in the source list.
    const auto folded = [](const QStringList &names) {
        QStringList result;
        for (const QString &name : names)
            result << foldedText(name.trimmed());
        return result;
    };
    values->foldedMonthNames = folded(values->formatMonthSymbols);
    values->foldedShortMonthNames = folded(values->formatShortMonthSymbols);
    values->foldedWeekdayNames = folded(values->formatWeekdaySymbols);
    values->foldedShortWeekdayNames = folded(values->formatShortWeekdaySymbols);
    const QVBundle &bundle = QVBundle::mainBundle();
    const QString folder = bundle.languageFolder();
    const auto word = [&bundle, &folder](const char *key) {
        return foldedText(
            bundle.stringForKeyInLanguage(QString::fromLatin1(key), QString(), QString(), folder));
    };
    values->thisDayWord = word("NSThisDayDesignation_0");
    values->nextDayWord = word("NSNextDayDesignations_0");
    values->nextNextDayWord = word("NSNextNextDayDesignations_0");
    values->priorDayWord = word("NSPriorDayDesignations_0");

    // A reading of several words is entered word by word: "P. M." gives "P" and "M".
    for (const auto *readings : {&values->monthReadings, &values->weekdayReadings, &values->meridiemReadings})
        for (const auto &reading : *readings)
            for (const QString &run : lettersRuns(reading.first))
                values->dateWords.insert(run);
    // The words of a long date as each locale writes it: those between the
    // names are the language's own ("5 de marzo de 2030").
    for (const QLocale &locale : {names, patternLocale}) {
        // Any date with a written month would do. In Spanish this one reads "martes, 5 de marzo de
        // 2030", which also adds "DE".
        const QString written = locale.toString(QDate(2030, 3, 5), QLocale::LongFormat);
        for (const QString &run : lettersRuns(foldedText(written)))
            values->dateWords.insert(run);
    }
    return values;
}

// Splits a text into its words: "5 DE MARZO" gives "DE" and "MARZO". Digits, spaces, points and
// apostrophes end a word and are dropped.
QStringList QVLocalization::lettersRuns(QStringView text)
{
    QStringList runs;
    for (qsizetype i = 0; i < text.size();) {
        if (!text.at(i).isLetter()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        // Combining marks count as part of the word, so a decomposed accent does not cut it in
        // two. The first character is a letter, so the loop moves on by at least one.
        while (i < text.size() && (text.at(i).isLetter() || text.at(i).isMark()))
            ++i;
        runs << text.sliced(start, i - start).toString();
    }
    return runs;
}

// The cast relies on the language numbers here being the same as those of QVBundle::Language.
QString QVLocalization::languageFolderName(int language)
{
    return QVBundle::folderForLanguage(QVBundle::Language(language));
}

// The reverse of languageFolderName(), found by trying the four known languages; any other folder
// gives OtherLanguage.
int QVLocalization::languageForFolderName(const QString &folderName)
{
    for (int language : {English, French, Spanish, German}) {
        if (folderName == languageFolderName(language))
            return language;
    }
    return OtherLanguage;
}

QString QVLocalization::dateOrderingString(int dateOrder)
{
    switch (dateOrder) {
    case DYM:
        return QStringLiteral("DYM");
    case MYD:
        return QStringLiteral("MYD");
    case MDY:
        return QStringLiteral("MDY");
    case YDM:
        return QStringLiteral("YDM");
    case YMD:
        return QStringLiteral("YMD");
    // DMY and any unknown number end here.
    default:
        return QStringLiteral("DMY");
    }
}

// Compares where the first day, month and year letters stand. "M/d/yy" has them at 2, 0 and 4,
// which gives MDY; "yyyy-MM-dd" has them at 8, 5 and 0, which gives YMD.
int QVLocalization::dateOrderingForPattern(const QString &pattern)
{
    const auto position = [&pattern](QChar letter) {
        const qsizetype at = pattern.indexOf(letter, 0, Qt::CaseInsensitive);
        // A missing letter counts as standing last, so "dd/MM" gives DMY. With all three missing
        // the positions are equal and the result is MDY.
        return at < 0 ? std::numeric_limits<qsizetype>::max() : at;
    };
    const qsizetype d = position(QLatin1Char('d'));
    const qsizetype m = position(QLatin1Char('M'));
    const qsizetype y = position(QLatin1Char('y'));
    if (d < m)
        return y < d ? YDM : (y < m ? DYM : DMY);
    return y < m ? YMD : (y >= d ? MDY : MYD);
}

// Rewrites a Qt date or time format with percent codes: "dd/MM/yyyy" becomes "%d/%m/%Y" and "h:mm
// AP" becomes "%i:%M %p".
QString QVLocalization::percentFormatFromQtFormat(const QString &qtFormat)
{
    // A 12-hour clock is one that shows AM and PM.
    bool twelveHourClock = false;
    // The whole format is scanned beforehand because the "h" usually stands before the AM/PM mark
    // that decides its meaning. Letters inside quotes do not count, and a doubled quote toggles
    // twice, leaving the state as it was.
    bool quoted = false;
    for (const QChar c : qtFormat) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && (c == u'a' || c == u'A'))
            twelveHourClock = true;
    }

    QString out;
    // Twice the length is enough: the shortest run, one letter, becomes a two-character code, and
    // other text does not grow.
    out.reserve(qtFormat.size() * 2);
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat.at(i);
        if (c == u'\'') {
            // Quoted text; '' inside or outside quotes is one apostrophe.
            if (i + 1 < qtFormat.size() && qtFormat.at(i + 1) == u'\'') {
                out += u'\'';
                i += 2;
                continue;
            }
            ++i;
            // Quoted text is copied without translation, so "d 'de' MMMM" gives "%e de %B". A
            // quote that is never closed runs to the end of the format.
            while (i < qtFormat.size()) {
                if (qtFormat.at(i) == u'\'') {
                    if (i + 1 < qtFormat.size() && qtFormat.at(i + 1) == u'\'') {
                        out += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += qtFormat.at(i);
                ++i;
            }
            continue;
        }
        if (c == u'a' || c == u'A') {
            out += QStringLiteral("%p");
            // An optional "p" belongs to the same mark, so "a", "ap" and "AP" each give a single
            // %p.
            ++i;
            if (i < qtFormat.size() && (qtFormat.at(i) == u'p' || qtFormat.at(i) == u'P'))
                ++i;
            continue;
        }
        // Equal letters are taken together, since "MMMM" is one month name and not four month
        // numbers.
        qsizetype end = i;
        while (end < qtFormat.size() && qtFormat.at(end) == c)
            ++end;
        if (QStringLiteral("dMyHhmszt").contains(c))
            out += percentForRun(c, end - i, twelveHourClock);
        else
            out += qtFormat.mid(i, end - i);
        i = end;
    }
    return out;
}

// Upper-cases a text for comparison, one UTF-16 unit for one, so a position in the result is the
// same position in the original.
QString QVLocalization::foldedText(QStringView text)
{
    // The memory starts unset, so each branch of the switch has to write out[i].
    QString folded(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case 0x2019: // typographic apostrophe
            out[i] = u'\'';
            break;
        // They become plain spaces so that a date typed with the ordinary space bar matches.
        case 0x00A0: // the spaces that locales put inside dates
        case 0x202F:
        case 0x2009:
            out[i] = u' ';
            break;
        default:
            // Units below 0x180 go through the program's own table function; the others get Qt's
            // upper case, which keeps their accents.
            out[i] = c < 0x180 ? Uppr_Unichar_NoDiac(c) : QChar::toUpper(c);
            break;
        }
    }
    return folded;
}
