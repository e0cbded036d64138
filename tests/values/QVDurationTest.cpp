/*
 * Checks how the number formatter parses duration formats, shows seconds as text and reads such
 * text back into seconds. A duration format is a prefix followed by pieces separated by U+0001,
 * each holding a key and a value separated by U+0002. The tables describe a format as Components,
 * which durationText turns into that string and durationFormatter loads into a formatter. Most
 * tables run under each test locale, because a format without a decimal separator takes the
 * locale's.
 */
#include "values/QVNumberFormatter.h"

#include "QVNumberTestSupport.h"
#include "platform/QVBundle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The defaults describe plain hours, minutes and seconds without days or decimals. The tables name
// members in braces, which C++ accepts only in the order of declaration, so moving a member breaks
// them.
struct Components
{
    // 0 shows hours, minutes and seconds; 1 stops at whole minutes and 2 at whole hours. 3 leaves
    // out leading parts that are zero, so 42 seconds is "42", while 4 keeps at least the minutes,
    // "00:42".
    int baseUnit = 0;
    // Decimals of the seconds, shown up to nine; a format in minutes shows none.
    int decimals = 0;
    const char *separator = nullptr; // none: the locale's
    // A threshold in hours from which days are split off, with 0 for no days. At 24, 93600 seconds
    // (26 hours) shows "1 02:00:00" and 82800 (23 hours) shows "23:00:00".
    int completeDay = 0;
    // Also a threshold in hours, for showing the duration as a fraction of days; it has no effect
    // until the formatter's display flag is set.
    int fractionDay = 0;
    int dayHours = 0; // 0: not given
};

QString durationText(const Components &c)
{
    QString text = QStringLiteral("Duration:QVDurationName\u0002Test");
    const auto add = [&text](const char *key, const QString &value) {
        text += u'\u0001' + QString::fromUtf8(key) + u'\u0002' + value;
    };
    add("QVDurationFormat", QStringLiteral("0"));
    add("QVDurationKeyBaseUnit", QString::number(c.baseUnit));
    add("QVDurationKeyDecimalNumber", QString::number(c.decimals));
    // A null pointer leaves the key out, while "" writes the key with an empty value; the
    // formatter has to treat both as no choice.
    if (c.separator)
        add("QVDurationKeyDecimalSeparator", QString::fromUtf8(c.separator));
    add("QVDurationKeyShowCompleteDay", QString::number(c.completeDay));
    add("QVDurationKeyShowFractionDay", QString::number(c.fractionDay));
    // Left out when 0, so that the formatter's own day of 24 hours applies.
    if (c.dayHours)
        add("QVDurationKeyDayDuration", QString::number(c.dayHours));
    return text;
}

QVNumberFormatter durationFormatter(const Components &c)
{
    QVNumberFormatter formatter;
    formatter.setFormat(durationText(c));
    return formatter;
}

TEST(QVDuration, Components)
{
    QVNumberFormatter formatter;
    // Malformed pieces are skipped: no value, two values, an empty piece.
    formatter.setFormat(QStringLiteral("Duration=QVDurationName\u0002N\u0001QVDurationKeyBaseUnit\u0001"
                                       "QVDurationKeyDecimalNumber\u00022\u00023\u0001\u0001"
                                       "QVDurationKeyShowCompleteDay\u000212h"));
    // Of the five pieces only the name and the complete-day threshold are well formed. The others
    // must not shift or spoil them, and their getters give the defaults.
    EXPECT_EQ(formatter.durationComponents().size(), 2);
    EXPECT_EQ(formatter.durationName(), QStringLiteral("N"));
    EXPECT_EQ(formatter.durationBaseUnit(), 0);
    EXPECT_EQ(formatter.durationDecimalNumber(), 0);
    EXPECT_EQ(formatter.durationShowCompleteDay(), 12); // the leading integer
    EXPECT_EQ(formatter.durationShowFractionDay(), 0);
    // This default is 1, unlike the 0 of the other flags and thresholds.
    EXPECT_EQ(formatter.durationShowUnusedSegments(), 1);
    EXPECT_EQ(formatter.durationDayDuration(), 24);

    // A day must last at least one hour, so zero, a negative number and text without digits all
    // fall back to 24.
    for (const char *hours : {"0", "-3", "abc"}) {
        formatter.setDurationFormat(QStringLiteral("QVDurationKeyDayDuration\u0002") +
                                    QString::fromUtf8(hours));
        EXPECT_EQ(formatter.durationDayDuration(), 24) << hours;
        // setDurationFormat replaces all the components, so the name "N" set above is gone.
        EXPECT_TRUE(formatter.durationName().isNull());
    }
    formatter.setDurationFormat(QStringLiteral("QVDurationKeyDayDuration\u00028"));
    EXPECT_EQ(formatter.durationDayDuration(), 8);
    formatter.setDurationFormat(QString());
    EXPECT_TRUE(formatter.durationComponents().isEmpty());
}

TEST(QVDuration, DecimalSeparatorFallsBackOnTheLocale)
{
    for (const QString &name : qvTestLocales()) {
        QVLocaleScope locale(name);
        EXPECT_EQ(durationFormatter({}).durationDecimalSeparator(), QLocale().decimalPoint().at(0));
        // An empty separator counts as none.
        EXPECT_EQ(durationFormatter({.separator = ""}).durationDecimalSeparator(),
                  QLocale().decimalPoint().at(0));
        // Only the first character is used, and it wins over the locale's.
        EXPECT_EQ(durationFormatter({.separator = "/x"}).durationDecimalSeparator(), QChar(u'/'));
    }
}

// Setting the name writes the whole format anew with all nine keys, filling in defaults for those
// that were not given. The threshold of 36 shows that chosen values survive, the day of 24 that
// defaults are spelled out.
TEST(QVDuration, NameRewritesTheFormat)
{
    QVNumberFormatter formatter = durationFormatter({.baseUnit = 1, .decimals = 2, .fractionDay = 36});
    formatter.setDurationName(QStringLiteral("Work"));
    const QString text = formatter.durationFormat();
    EXPECT_TRUE(text.startsWith(QStringLiteral("QVDurationName\u0002Work\u0001")));
    for (const char *key :
         {"QVDurationName", "QVDurationFormat", "QVDurationKeyBaseUnit", "QVDurationKeyDecimalNumber",
          "QVDurationKeyDecimalSeparator", "QVDurationKeyShowUnusedSegments", "QVDurationKeyShowCompleteDay",
          "QVDurationKeyShowFractionDay", "QVDurationKeyDayDuration"})
        EXPECT_EQ(text.count(QString::fromUtf8(key) + u'\u0002'), 1) << key;
    EXPECT_TRUE(text.contains(QStringLiteral("QVDurationKeyShowFractionDay\u000236")));
    EXPECT_TRUE(text.contains(QStringLiteral("QVDurationKeyDayDuration\u000224")));
    // No separator was chosen, so none is frozen into the text.
    EXPECT_TRUE(text.contains(QStringLiteral("QVDurationKeyDecimalSeparator\u0002\u0001")));
    // The format was set with "Duration:", but it is written back with "Duration=".
    EXPECT_EQ(formatter.format(), QStringLiteral("Duration=") + text);

    // What the setter writes must parse to the same components, or a renamed format would change
    // when it is loaded again.
    QVNumberFormatter reread;
    reread.setFormat(formatter.format());
    EXPECT_EQ(reread.durationComponents(), formatter.durationComponents());
}

// Without decimals the fraction is cut, so 59.9996 shows "00:00:59"; with three it rounds to
// 60.000 first and carries into the minute. 1.005 is stored slightly below its decimal value and
// must still show 1,01.
TEST(QVDuration, Renders)
{
    struct Case
    {
        Components components;
        double seconds;
        const char *expected;
    };
    // Large values are held at 4294967295 seconds: 5e9 shows as 1193046:28:15, with zero decimals.
    // A day can also be shorter than 24 hours: with 8, 36000 seconds (10 hours) is one day and two
    // hours. A complete-day threshold under the day's length gives a leading 0, as in "0
    // 13:53:20".
    const Case cases[] = {
        {{.decimals = 1, .separator = ","}, 3725.5, "01:02:05,5"},
        {{.baseUnit = 3}, 42, "42"},
        {{.baseUnit = 3}, 62, "01:02"},
        {{.baseUnit = 3}, 3725, "01:02:05"},
        {{.baseUnit = 4}, 42, "00:42"},
        {{.baseUnit = 4}, 3725, "01:02:05"},
        {{.baseUnit = 1}, 5400, "01:30"},
        {{.baseUnit = 1}, 5459, "01:30"}, // minutes are whole
        {{.baseUnit = 2}, 5400, "1"},
        {{.baseUnit = 7}, 5400, "01:30:00"}, // unknown units show seconds
        {{}, 123 * 3600, "123:00:00"},
        {{.baseUnit = 1, .completeDay = 24}, 93600, "1 2:00"},
        {{.baseUnit = 0, .completeDay = 24}, 93600, "1 02:00:00"},
        {{.baseUnit = 2, .completeDay = 24}, 93600, "1 2"},
        {{.baseUnit = 0, .completeDay = 24}, 82800, "23:00:00"},
        {{.baseUnit = 0, .completeDay = 12}, 50000, "0 13:53:20"},
        {{.baseUnit = 0, .completeDay = 8, .dayHours = 8}, 36000, "1 02:00:00"},
        {{.baseUnit = 4, .decimals = 2, .separator = ".", .completeDay = 24}, 90000.25, "1 01:00:00.25"},
        // The fraction-of-day form needs the display flag.
        {{.fractionDay = 24}, 129600, "36:00:00"},
        {{}, -1, ""},
        {{}, 5e9, "1193046:28:15"},
        {{.decimals = 2}, 5e9, "1193046:28:15,00"},
        {{}, 59.9996, "00:00:59"},
        // Decimals are rounded before the seconds are split from them.
        {{.decimals = 3}, 59.9996, "00:01:00,000"},
        {{.decimals = 3}, 59.9994, "00:00:59,999"},
        {{.decimals = 2, .separator = ","}, 1.005, "00:00:01,01"},
        {{.decimals = 1}, 0.04, "00:00:00,0"},
        {{.decimals = 12}, 1.5, "00:00:01,500000000"}, // at most nine decimals
        {{.baseUnit = 1, .decimals = 2}, 90, "00:01"}, // minutes show no decimals
        {{.baseUnit = 3, .decimals = 1}, 42.25, "42,3"},
    };
    for (const QString &name : qvTestLocales()) {
        QVLocaleScope locale(name);
        for (const Case &c : cases) {
            SCOPED_TRACE(name.toStdString() + " " + c.expected);
            // Without a separator of its own a format takes the locale's.
            QString expected = QString::fromUtf8(c.expected);
            // Such cases are written with a comma in the table, which stands for whatever the
            // locale uses. Cases with their own separator must keep it in every locale, so they
            // are left alone.
            if (!c.components.separator)
                expected.replace(u',', QLocale().decimalPoint());
            EXPECT_EQ(durationFormatter(c.components).stringForObjectValue(c.seconds), expected);
        }
    }
}

// Both thresholds are 24, so this also shows that the fraction form goes before complete days once
// the flag is set: 129600 seconds is 36 hours, or 1.5 days.
TEST(QVDuration, FractionOfDays)
{
    for (const QString &name : qvTestLocales()) {
        SCOPED_TRACE(name.toStdString());
        QVLocaleScope locale(name);
        QVNumberFormatter formatter = durationFormatter({.completeDay = 24, .fractionDay = 24});
        formatter.setDisplayDurationFractionDay(true);
        const QString days = QVLocalizedString(QStringLiteral("DURATION_FRACTION_DAYS"));
        // Without the placeholder the replacement below would do nothing, and the number would go
        // unchecked.
        ASSERT_TRUE(days.contains(QStringLiteral("%@")));
        const QString oneAndHalf = QStringLiteral("1") + QLocale().decimalPoint() + u'5';
        EXPECT_EQ(formatter.stringForObjectValue(129600),
                  QString(days).replace(QStringLiteral("%@"), oneAndHalf));
        // Below the threshold the other rules apply.
        EXPECT_EQ(formatter.stringForObjectValue(82800), QStringLiteral("23:00:00"));
    }
}

// Numbers fill the units from the right: in a minute format "1 30" is 90 minutes, and "1 2 30"
// adds a day in front. The day's length follows the format, so with 8 hours "1 2" is 36000
// seconds.
TEST(QVDuration, Reads)
{
    const double day = 86400;
    // Negative input is refused, so -1 cannot clash with a real result; 0 would count as accepted.
    const double no = -1;
    struct Case
    {
        Components components;
        const char *text;
        double expected; // -1: refused
    };
    // The largest value is 4294967295 seconds, and one more is refused. The limit holds for the
    // total, not just for the digits typed: 50000 days make 4320000000 seconds, which is too many.
    // Leading zeros do not count towards it.
    const Case cases[] = {
        {{.baseUnit = 1}, "90", 5400},
        {{.baseUnit = 1}, "1:30", 5400},
        {{.baseUnit = 1}, "1 30", 5400},
        {{.baseUnit = 1}, "1 2 30", day + 9000},
        // What minute durations show from their day threshold on reads back.
        {{.baseUnit = 1}, "1 2:30", day + 9000},
        {{.baseUnit = 1}, "1:30:00", no},
        {{.baseUnit = 1, .decimals = 2}, "1,5", no},
        {{.baseUnit = 2}, "3", 3 * 3600},
        {{.baseUnit = 2}, "1 2", day + 7200},
        {{.baseUnit = 2, .dayHours = 8}, "1 2", 8 * 3600 + 7200},
        {{.baseUnit = 2}, "1:30", no},
        {{.baseUnit = 2}, "1 2 3", no},
        {{.decimals = 2, .separator = ","}, "1:02:03,25", 3723.25},
        {{.decimals = 2, .separator = ","}, "03,25", 3.25},
        {{.decimals = 2, .separator = ","}, "1 03,25", 63.25},
        {{.decimals = 2, .separator = ","}, "1:03,25", 63.25},
        {{.decimals = 2, .separator = ","}, "1 2 03,25", 3723.25},
        {{.decimals = 2, .separator = ","}, "1 2 3 04,5", day + 7384.5},
        {{.decimals = 2, .separator = ","}, "1 2:03:04,5", day + 7384.5},
        {{.decimals = 2, .separator = ","}, "03.25", no}, // not the separator
        {{.decimals = 2, .separator = ","}, "12/3", no},
        {{.decimals = 2, .separator = ","}, "1h30", no},
        {{}, "42", 42},
        {{}, "1 2", 62},
        {{}, "1:2", 62},
        {{}, "1 2 3", 3723},
        {{}, ":1:2", 62},
        {{}, "1:2:3", 3723},
        {{}, "1 2 3 4", day + 7384},
        {{}, "1 2:3:4", day + 7384},
        {{}, "1,5", no}, // no decimals in this format
        {{}, "-5", no},
        {{}, "1 2 3 4 5", no},
        {{}, "1:2:3:4:5:6", no}, // more than six tokens
        {{}, "1::2", no},
        {{}, "a", no},
        {{}, "4294967295", 4294967295.0},
        {{}, "1193046:28:15", 4294967295.0},
        {{}, "4294967296", no},
        {{}, "00000000000000000042", 42},
        {{}, "99999999999999999999", no},
        {{}, "50000 0 0 0", no},                   // days beyond the range
        {{.dayHours = 2000000000}, "3 0 0 0", no}, // a day length that would overflow
        {{.baseUnit = 1}, "4294967295", no},       // minutes beyond the range
        {{.baseUnit = 1}, "1000000000 1000000000 1000000000", no},
    };
    for (const QString &name : qvTestLocales()) {
        QVLocaleScope locale(name);
        for (const Case &c : cases) {
            SCOPED_TRACE(name.toStdString() + " " + c.text);
            const QVNumberFormatter formatter = durationFormatter(c.components);
            // A marker from before the call, to show that refused text leaves the caller's value
            // as it was.
            QVariant value = QStringLiteral("untouched");
            const bool ok = formatter.getObjectValueForString(&value, QString::fromUtf8(c.text), nullptr);
            EXPECT_EQ(ok, c.expected >= 0);
            if (ok) {
                // Exact comparison works here because the fractions used, .25 and .5, have exact
                // binary forms.
                EXPECT_EQ(value.toDouble(), c.expected);
            } else {
                EXPECT_EQ(value.toString(), QStringLiteral("untouched"));
            }
        }
    }
}

TEST(QVDuration, ReadValueTypes)
{
    // Pinned because the format names no separator and "1:30.5" needs the point.
    QVLocaleScope locale(QStringLiteral("en_US"));
    const QVNumberFormatter formatter = durationFormatter({.decimals = 1});
    QVariant value;
    ASSERT_TRUE(formatter.getObjectValueForString(&value, QStringLiteral("1:30"), nullptr));
    // Whole seconds come back as an integer even though the format allows a decimal; only a real
    // fraction gives a double.
    EXPECT_EQ(value.typeId(), QMetaType::LongLong);
    ASSERT_TRUE(formatter.getObjectValueForString(&value, QStringLiteral("1:30.5"), nullptr));
    EXPECT_EQ(value.typeId(), QMetaType::Double);
    EXPECT_EQ(value.toDouble(), 90.5);
    // Blank text is accepted, not refused, and gives NaN, so callers cannot take success to mean a
    // usable number.
    ASSERT_TRUE(formatter.getObjectValueForString(&value, QStringLiteral("  "), nullptr));
    EXPECT_TRUE(std::isnan(value.toDouble()));
}

// One to nine decimals are taken as asked, while 0 and 10 fall back to two. Nine has a pattern of
// its own, with optional digits before the decimals.
TEST(QVDuration, FloatFormatter)
{
    struct Case
    {
        int decimals;
        const char *format;
    };
    const Case cases[] = {
        {1, "0.0;0.0;-0.0"},
        {2, "0.00;0.00;-0.00"},
        {0, "0.00;0.00;-0.00"},
        {3, "0.000;0.000;-0.000"},
        {8, "0.00000000;0.00000000;-0.00000000"},
        {9, "#.#########0.000000000;#.#########0.000000000;-#.#########0.000000000"},
        {10, "0.00;0.00;-0.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decimals);
        const auto formatter = QVNumberFormatter::durationFloatFormatter(c.decimals, u',');
        EXPECT_EQ(formatter->format(), QString::fromUtf8(c.format));
        EXPECT_EQ(formatter->decimalSeparator(), QStringLiteral(","));
        EXPECT_EQ(formatter->minimum(), 0.0);
    }
    // Nine decimals read and show nine decimals.
    const auto nine = QVNumberFormatter::durationFloatFormatter(9, u',');
    QVariant value;
    // Reading and then showing all nine digits proves that neither direction drops the last ones.
    ASSERT_TRUE(nine->getObjectValueForString(&value, QStringLiteral("1,123456789"), nullptr));
    EXPECT_EQ(nine->stringForObjectValue(value), QStringLiteral("1,123456789"));

    // Pinned only now, since the formatters above were given their separator while this one takes
    // it from the locale. 1.25 is an exact half and goes up to 1,3; rounding halves to even would
    // give 1,2.
    QVLocaleScope locale(QStringLiteral("de_DE"));
    EXPECT_EQ(QVNumberFormatter::durationFractionDayFormatter()->stringForObjectValue(1.25),
              QStringLiteral("1,3"));
}

} // namespace
