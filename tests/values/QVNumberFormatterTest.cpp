/*
 * Exercises the formatter that shows values as text and reads typed text back, for plain numbers
 * and for the check box, score and duration kinds. setFormat either picks a kind or replaces the
 * number format, and the two are kept apart, so the order of calls decides what a formatter ends
 * up with. Reading strips spaces and symbols, parses, then applies the whole-number rule and the
 * limits, and on refusal leaves the caller's value alone. Output depends on the separators set, or
 * on the running locale for check boxes and scores, so the tests concerned fix a locale.
 */
#include "values/QVNumberFormatter.h"

#include "QVNumberTestSupport.h"
#include "platform/QVBundle.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// NaN is the formatter's empty value: it shows as an empty text, and blank text reads back as NaN.
// Test results with std::isnan, since == is never true for it.
const double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// Starts from a default formatter, so the separators are "." and "," and the kind follows from the
// text alone.
QVNumberFormatter formatterWithFormat(const QString &format)
{
    QVNumberFormatter formatter;
    formatter.setFormat(format);
    return formatter;
}

// For a plain formatter format() and numberFormat() agree; once a kind is chosen, format() gives
// the kind's text instead.
TEST(QVNumberFormatter, FreshFormatterIsPlain)
{
    const QVNumberFormatter formatter;
    EXPECT_EQ(formatter.type(), 0u);
    EXPECT_EQ(formatter.format(), formatter.numberFormat());
    EXPECT_EQ(formatter.decimalSeparator(), QStringLiteral("."));
    EXPECT_EQ(formatter.thousandSeparator(), QStringLiteral(","));
    EXPECT_EQ(formatter.stringForObjectValue(1234.5), QStringLiteral("1,234.5"));
}

TEST(QVNumberFormatter, FormatChoosesTheKind)
{
    struct Case
    {
        const char *text;
        // The high bits carry the kind (0x10000 check box, 0x20000 score, 0x40000 duration) and
        // the low ones the variant, so "CheckBox, small" is 0x10000 + 2.
        quint32 type;
        const char *format;
    };
    // An unknown variant falls back to the bare kind, and format() then drops it: "CheckBox, huge"
    // comes back as "CheckBox". The three spellings of an empty duration all come back as
    // "Duration=".
    const Case cases[] = {
        {"CheckBox", 0x10000, "CheckBox"},
        {"CheckBox, mini", 0x10001, "CheckBox, mini"},
        {"CheckBox, small", 0x10002, "CheckBox, small"},
        {"CheckBox, regular", 0x10003, "CheckBox, regular"},
        {"CheckBox, huge", 0x10000, "CheckBox"},
        {"CheckBox, Mini", 0x10000, "CheckBox"}, // sizes are compared exactly
        {"Score", 0x20000, "Score"},
        {"Score, 5", 0x20001,
         "Score"
         ", 5"},
        {"Score, 10", 0x20000, "Score"},
        {"Duration=", 0x40000, "Duration="},
        {"Duration:", 0x40000, "Duration="},
        {"Duration", 0x40000, "Duration="},
        {"checkbox", 0, "checkbox"}, // not a kind: a number format
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QVNumberFormatter formatter = formatterWithFormat(QString::fromUtf8(c.text));
        EXPECT_EQ(formatter.type(), c.type);
        EXPECT_EQ(formatter.format(), QString::fromUtf8(c.format));
    }
}

// The kind and the number format are stored side by side: choosing a kind leaves the earlier
// "0.000" in place, ready for showing the figures.
TEST(QVNumberFormatter, KindsKeepTheNumberFormat)
{
    QVNumberFormatter formatter = formatterWithFormat(QStringLiteral("0.000"));
    formatter.setFormat(QStringLiteral("CheckBox"));
    EXPECT_EQ(formatter.numberFormat(), QStringLiteral("0.000"));
    // A plain format on a check-box formatter keeps the kind.
    formatter.setFormat(QStringLiteral("0.00"));
    EXPECT_EQ(formatter.type(), 0x10000u);
    EXPECT_EQ(formatter.format(), QStringLiteral("CheckBox"));
    EXPECT_EQ(formatter.numberFormat(), QStringLiteral("0.00"));
    // Check boxes and scores render and read as plain numbers, in the
    // running language's figures.
    EXPECT_EQ(formatter.stringForObjectValue(1), QStringLiteral("1") + QLocale().decimalPoint() + QStringLiteral("00"));
    QVariant value;
    EXPECT_TRUE(formatter.getObjectValueForString(&value, QStringLiteral("3"), nullptr));
    EXPECT_EQ(value.toDouble(), 3.0);
}

TEST(QVNumberFormatter, KindsShowTheirFiguresInTheRunningLanguage)
{
    // The stars' and boxes' subtotals and averages, among the language's
    // other figures, whatever separators the formatter was made with.
    for (const char *kind : {"Score, 5", "CheckBox, small"}) {
        QVNumberFormatter formatter = formatterWithFormat(QStringLiteral("#,##0.##"));
        formatter.setFormat(QString::fromLatin1(kind));
        // These separators are set on purpose to differ from the French ones, so "3,5" below can
        // only come from the running locale.
        formatter.setDecimalSeparator(QStringLiteral("."));
        formatter.setThousandSeparator(QStringLiteral(","));
        {
            // The inner block destroys the French scope before the English one is made, so the two
            // never overlap.
            QVLocaleScope french(QStringLiteral("fr_FR"));
            EXPECT_EQ(formatter.stringForObjectValue(3.5), QStringLiteral("3,5")) << kind;
            EXPECT_EQ(formatter.stringForObjectValue(11.0 / 3.0), QStringLiteral("3,67")) << kind;
            QString appended;
            // Appending is a second way to the same text and has to follow the locale as well.
            formatter.appendStringForNumber(appended, 3.5);
            EXPECT_EQ(appended, QStringLiteral("3,5")) << kind;
        }
        QVLocaleScope english(QStringLiteral("en_US"));
        EXPECT_EQ(formatter.stringForObjectValue(3.5), QStringLiteral("3.5")) << kind;
    }
}

// The kind is set even though nothing follows the colon; the duration then has no format and no
// components.
TEST(QVNumberFormatter, DurationWithoutFormat)
{
    const QVNumberFormatter formatter = formatterWithFormat(QStringLiteral("Duration:"));
    EXPECT_EQ(formatter.type(), 0x40000u);
    EXPECT_TRUE(formatter.durationFormat().isEmpty());
    EXPECT_TRUE(formatter.durationComponents().isEmpty());
}

TEST(QVNumberFormatter, StringsNaNAndOtherValues)
{
    for (const char *format : {"0.00", "CheckBox", "Score, 5", "Duration:"}) {
        SCOPED_TRACE(format);
        const QVNumberFormatter formatter = formatterWithFormat(QString::fromUtf8(format));
        EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("as typed")), QStringLiteral("as typed"));
        // An empty text and a null one mean different things: NaN gives an empty string that is
        // not null, while an invalid variant or a date gives a null one. isEmpty is true for both,
        // so isNull has to be checked too.
        const QString empty = formatter.stringForObjectValue(kNotANumber);
        EXPECT_TRUE(empty.isEmpty());
        EXPECT_FALSE(empty.isNull());
        // A QVariant holding a float has another type than one holding a double, so the NaN test
        // must catch both.
        EXPECT_TRUE(formatter.stringForObjectValue(float(kNotANumber)).isEmpty());
        EXPECT_TRUE(formatter.stringForObjectValue(QVariant()).isNull());
        EXPECT_TRUE(formatter.stringForObjectValue(QDateTime::currentDateTimeUtc()).isNull());
    }
}

// The default format, shown and read back in each locale.
TEST(QVNumberFormatter, DefaultFormatterInEachLocale)
{
    struct Case
    {
        const char *locale;
        const char *positive;
        const char *negative;
        const char *typed; // as a user of the locale types 1234567.5
    };
    // The French rows group with U+202F when shown but with plain spaces when typed, so reading
    // has to accept both forms.
    const Case cases[] = {
        {"fr_FR", "1\u202F234\u202F567,50", "-1\u202F234,50", "1 234 567,5"},
        {"en_US", "1,234,567.50", "-1,234.50", "1,234,567.5"},
        {"de_DE", "1.234.567,50", "-1.234,50", "1.234.567,5"},
        {"es_ES", "1.234.567,50", "-1.234,50", "1.234.567,5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        // Set before the default formatter is made, so that it is both created and used under the
        // row's locale.
        QVLocaleScope locale(QString::fromUtf8(c.locale));
        const auto formatter = QVNumberFormatter::defaultFormatter();
        EXPECT_EQ(formatter->format(), QStringLiteral(",0.00;0.00;-,0.00"));
        EXPECT_EQ(formatter->stringForObjectValue(1234567.5), QString::fromUtf8(c.positive));
        EXPECT_EQ(formatter->stringForObjectValue(-1234.5), QString::fromUtf8(c.negative));
        // Zero goes through its own section, "0.00", and is compared with what Qt writes for the
        // same locale.
        EXPECT_EQ(formatter->stringForObjectValue(0), QLocale().toString(0.0, 'f', 2));

        QVariant value;
        QString error;
        for (const QString &text : {QString::fromUtf8(c.positive), QString::fromUtf8(c.typed)}) {
            EXPECT_TRUE(formatter->getObjectValueForString(&value, text, &error)) << text.toStdString();
            EXPECT_EQ(value.toDouble(), 1234567.5) << text.toStdString();
        }
        // The currency symbol of the locale, "€" and spaces are taken out.
        const QString withSymbol = QString::fromUtf8(c.typed) + u' ' + QLocale().currencySymbol();
        EXPECT_TRUE(formatter->getObjectValueForString(&value, withSymbol, &error));
        EXPECT_EQ(value.toDouble(), 1234567.5);
        EXPECT_TRUE(formatter->getObjectValueForString(&value, QString::fromUtf8(c.negative), &error));
        EXPECT_EQ(value.toDouble(), -1234.5);
        // The euro sign is dropped in every row, even under en_US, whose own symbol is the dollar.
        EXPECT_TRUE(formatter->getObjectValueForString(&value, QStringLiteral("12 \u20AC"), &error));
        EXPECT_EQ(value.toDouble(), 12.0);
    }
}

// A text made up only of characters that reading ignores counts as blank. That is a successful
// read giving NaN, not an error.
TEST(QVNumberFormatter, BlankTextsReadAsEmpty)
{
    QVLocaleScope locale(QStringLiteral("fr_FR"));
    const auto formatter = QVNumberFormatter::defaultFormatter();
    // A plain space replaces the separator the default formatter came with, so the same character
    // is both grouping and ordinary blank.
    formatter->setThousandSeparator(QStringLiteral(" "));
    for (const QString &text : {QString(), QStringLiteral("   "), QStringLiteral("\u00A0\n"),
                                QStringLiteral("\u20AC"), QStringLiteral(" \u20AC ")}) {
        // Starts at 1.0, so a call that reported success without storing anything would be caught
        // by the NaN check.
        QVariant value = 1.0;
        EXPECT_TRUE(formatter->getObjectValueForString(&value, text, nullptr));
        EXPECT_TRUE(std::isnan(value.toDouble()));
    }
    // Digits with spaces between the thousands and the symbol after them.
    QVariant value;
    EXPECT_TRUE(formatter->getObjectValueForString(&value, QStringLiteral("12 345 678,25 \u20AC"), nullptr));
    EXPECT_EQ(value.toDouble(), 12345678.25);
}

// What a division by zero shows ("∞", "-∞") reads back as the infinity it
// shows, in any format; a sign alone or other symbols still do not read.
TEST(QVNumberFormatter, InfinitiesReadBackAsShown)
{
    QVLocaleScope locale(QStringLiteral("fr_FR"));
    const double infinity = std::numeric_limits<double>::infinity();
    for (const QString &format : {QStringLiteral(",0.00;0.00;-,0.00"), QStringLiteral("0.0 \u20AC;-0.0 \u20AC"),
                                  QStringLiteral("0%")}) {
        auto formatter = QVNumberFormatter::defaultFormatter();
        formatter->setFormat(format);
        for (const double shown : {infinity, -infinity}) {
            const QString text = formatter->stringForObjectValue(shown);
            QVariant value;
            // ASSERT, because a failed read would leave nothing meaningful to compare on the next
            // line.
            ASSERT_TRUE(formatter->getObjectValueForString(&value, text, nullptr))
                << format.toStdString() << " " << text.toStdString();
            EXPECT_EQ(value.toDouble(), shown) << text.toStdString();
        }
        // Typed forms may carry spaces or a plus sign. Only being infinite is checked here; the
        // sign is checked in the loop above.
        for (const QString &text : {QStringLiteral("\u221E"), QStringLiteral(" -\u221E "), QStringLiteral("+\u221E")}) {
            QVariant value;
            EXPECT_TRUE(formatter->getObjectValueForString(&value, text, nullptr)) << text.toStdString();
            EXPECT_TRUE(std::isinf(value.toDouble()));
        }
        // Refused are a doubled symbol, a sign with nothing after it, and a digit next to the
        // symbol.
        for (const QString &text : {QStringLiteral("\u221E\u221E"), QStringLiteral("-"), QStringLiteral("1\u221E")}) {
            QVariant value;
            EXPECT_FALSE(formatter->getObjectValueForString(&value, text, nullptr)) << text.toStdString();
        }
    }
}

// Each refused text breaks one rule only, so the expected message is not in doubt: 40.5 lies
// within the limits but is not whole, and 39 is whole but too small. Both limits are inclusive, as
// 40 and 5000 show.
TEST(QVNumberFormatter, RefusalsCarryAnError)
{
    QVLocaleScope locale(QStringLiteral("en_US"));
    QVNumberFormatter formatter = formatterWithFormat(QStringLiteral("#0"));
    formatter.setMinimum(40.0);
    formatter.setMaximum(5000.0);
    formatter.setAllowsFloats(false);
    struct Case
    {
        const char *text;
        bool ok;
        const char *key;
    };
    const Case cases[] = {
        {"abc", false, "QVNumberFormatter_Error_Invalid"},
        {"12..5", false, "QVNumberFormatter_Error_Invalid"},
        {"40.5", false, "QVNumberFormatter_Error_Integer"},
        {"39", false, "QVNumberFormatter_Error_Minimum"},
        {"5001", false, "QVNumberFormatter_Error_Maximum"},
        {"40", true, ""},
        {"5000", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Holds a string, which no successful read would store, so the check after a refusal shows
        // that the variant was not touched.
        QVariant value = QStringLiteral("untouched");
        QString error;
        EXPECT_EQ(formatter.getObjectValueForString(&value, QString::fromUtf8(c.text), &error), c.ok);
        if (c.ok) {
            EXPECT_EQ(value.toDouble(), QString::fromUtf8(c.text).toDouble());
            continue;
        }
        EXPECT_EQ(value.toString(), QStringLiteral("untouched"));
        const QString expected = QVLocalizedString(QString::fromUtf8(c.key));
        // If the lookup gave the key back, the comparison that follows would not be against a real
        // message, so that is ruled out first.
        EXPECT_NE(expected, QString::fromUtf8(c.key)) << "missing from the string table";
        // The message has a "%@" that is filled in before the caller sees it, so only the part
        // before it can be compared. Without a placeholder indexOf gives -1, and left(-1) returns
        // the whole string.
        EXPECT_TRUE(error.startsWith(expected.left(expected.indexOf(QStringLiteral("%@")))));
        EXPECT_FALSE(error.contains(QStringLiteral("%@")));
    }
    // The error out-parameter is optional.
    QVariant value;
    EXPECT_FALSE(formatter.getObjectValueForString(&value, QStringLiteral("x"), nullptr));
}

TEST(QVNumberFormatter, NegativeColour)
{
    QVNumberFormatter formatter = formatterWithFormat(QStringLiteral("0.00"));
    const QVColorValue red = QVColorValue::rgb(1, 0, 0);
    // The defaults carry a font but no colour, so any colour found in a run must come from the
    // formatter.
    QVAttributedRun defaults;
    defaults.hasFont = true;
    defaults.font.name = QStringLiteral("Sans");

    QVAttributedString text = formatter.attributedStringForObjectValue(-2.0, defaults);
    EXPECT_EQ(text.string, QStringLiteral("-2.00"));
    ASSERT_EQ(text.runs.size(), 1);
    EXPECT_FALSE(text.runs[0].hasColor);

    formatter.setNegativeColor(red);
    text = formatter.attributedStringForObjectValue(-2.0, defaults);
    ASSERT_EQ(text.runs.size(), 1);
    // One run covers all five characters of "-2.00", and the font from the defaults survives next
    // to the added colour.
    EXPECT_EQ(text.runs[0].length, 5);
    EXPECT_TRUE(text.runs[0].hasColor);
    EXPECT_EQ(text.runs[0].color, red);
    EXPECT_TRUE(text.runs[0].hasFont);

    text = formatter.attributedStringForObjectValue(2.0, defaults);
    ASSERT_EQ(text.runs.size(), 1);
    EXPECT_FALSE(text.runs[0].hasColor);
    // NaN shows as an empty text, so there is nothing for a run to cover.
    EXPECT_TRUE(formatter.attributedStringForObjectValue(kNotANumber, defaults).runs.isEmpty());
}

// The title is the sample as formatted, followed by a mark when the zero section is empty. The
// mark is a run of its own and takes the same look as the number.
TEST(QVNumberFormatter, MenuTitleMarksAMaskedZero)
{
    const QString mark = QVLocalizedString(QStringLiteral(" zero masque"));
    // The mark brings its own leading space, because the title is joined without adding one.
    ASSERT_TRUE(mark.startsWith(u' '));
    ASSERT_NE(mark, QStringLiteral(" zero masque"));

    QVNumberFormatter plain = formatterWithFormat(QStringLiteral(",0.00;0.00;-,0.00"));
    EXPECT_EQ(plain.attributedTitleForObjectValue(-1000.0).string, QStringLiteral("-1,000.00"));

    QVNumberFormatter masked = formatterWithFormat(QStringLiteral(",0.00;;-,0.00"));
    const QVColorValue red = QVColorValue::rgb(1, 0, 0);
    masked.setNegativeColor(red);
    QVAttributedString title = masked.attributedTitleForObjectValue(-1000.0);
    EXPECT_EQ(title.string, QStringLiteral("-1,000.00") + mark);
    ASSERT_EQ(title.runs.size(), 2);
    EXPECT_EQ(title.runs[1].length, mark.size());
    EXPECT_EQ(title.runs[1].color, red); // the negative look

    // The given attributes win over the negative look.
    QVAttributedRun blue;
    blue.hasColor = true;
    blue.color = QVColorValue::rgb(0, 0, 1);
    title = masked.attributedTitleForObjectValue(1000.0, blue);
    ASSERT_EQ(title.runs.size(), 2);
    EXPECT_EQ(title.runs[1].color, blue.color);
    // A sample of zero gives the mark alone.
    EXPECT_EQ(masked.attributedTitleForObjectValue(0.0).string, mark);
}

// Equality covers the format, the kind, the separators and the negative colour. The limits and the
// duration display flag stay out of it, so two equal formatters may still accept different input.
TEST(QVNumberFormatter, Equality)
{
    const QVNumberFormatter base = formatterWithFormat(QStringLiteral(",0.00;0.00;-,0.00"));
    struct Case
    {
        const char *what;
        std::function<void(QVNumberFormatter &)> change;
        bool equal;
    };
    const Case cases[] = {
        {"copy", [](QVNumberFormatter &) {}, true},
        {"display flag", [](QVNumberFormatter &f) { f.setDisplayDurationFractionDay(true); }, true},
        {"minimum", [](QVNumberFormatter &f) { f.setMinimum(3.0); }, true},
        {"format", [](QVNumberFormatter &f) { f.setFormat(QStringLiteral("0.00")); }, false},
        {"kind", [](QVNumberFormatter &f) { f.setFormat(QStringLiteral("Score")); }, false},
        {"decimal", [](QVNumberFormatter &f) { f.setDecimalSeparator(QStringLiteral(",")); }, false},
        {"grouping", [](QVNumberFormatter &f) { f.setThousandSeparator(QStringLiteral(" ")); }, false},
        {"colour", [](QVNumberFormatter &f) { f.setNegativeColor(QVColorValue::grey(0.5)); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row changes a fresh copy, so changes do not add up, and the result is checked in
        // both directions because isEqual must be symmetric.
        QVNumberFormatter other(base);
        c.change(other);
        EXPECT_EQ(other.isEqual(base), c.equal);
        EXPECT_EQ(base.isEqual(other), c.equal);
    }
}

TEST(QVNumberFormatter, CopyLeavesTheDisplayFlag)
{
    QVNumberFormatter formatter = formatterWithFormat(QStringLiteral("Duration=QVDurationName\u0002Long"));
    formatter.setDisplayDurationFractionDay(true);
    formatter.setNegativeColor(QVColorValue::grey(0.2));
    const auto copy = formatter.copy();
    EXPECT_FALSE(copy->displayDurationFractionDay());
    EXPECT_TRUE(copy->isEqual(formatter));
    EXPECT_EQ(copy->durationName(), QStringLiteral("Long"));
    // Changing the copy must leave the original's name at "Long", so the two may not share their
    // duration settings.
    copy->setDurationName(QStringLiteral("Other"));
    EXPECT_EQ(formatter.durationName(), QStringLiteral("Long"));

    QVNumberFormatter assigned;
    assigned.setDisplayDurationFractionDay(true);
    // Assignment takes over the duration name but keeps the target's own display flag: it stays
    // true although the source's is false.
    assigned = *copy;
    EXPECT_TRUE(assigned.displayDurationFractionDay());
    EXPECT_EQ(assigned.durationName(), QStringLiteral("Other"));
}

// A single section answers for all three: zero uses the positive text, and negatives use it with a
// minus in front.
TEST(QVNumberFormatter, SectionsAndGrouping)
{
    QVNumberFormatter formatter = formatterWithFormat(QStringLiteral("$,0.00"));
    EXPECT_EQ(formatter.positiveFormat(), QStringLiteral("$,0.00"));
    EXPECT_EQ(formatter.zeroFormat(), QStringLiteral("$,0.00"));
    EXPECT_EQ(formatter.negativeFormat(), QStringLiteral("-$,0.00"));
    EXPECT_TRUE(formatter.hasThousandSeparators());

    // Setting one section writes out all three, so zero gets an explicit copy of the positive text
    // and keeps its look.
    formatter.setNegativeFormat(QStringLiteral("($,0.00)"));
    EXPECT_EQ(formatter.numberFormat(), QStringLiteral("$,0.00;$,0.00;($,0.00)"));
    EXPECT_EQ(formatter.stringForObjectValue(-1000), QStringLiteral("($1,000.00)"));
    // Empties the middle section, which masks zero.
    formatter.setZeroFormat(QString());
    EXPECT_EQ(formatter.stringForObjectValue(0), QString());

    // Takes the "," out of each section but leaves the empty zero section empty, so zero stays
    // masked. Switching grouping on again puts the "," back after the "$" and before the first
    // digit.
    formatter.setHasThousandSeparators(false);
    EXPECT_EQ(formatter.numberFormat(), QStringLiteral("$0.00;;($0.00)"));
    EXPECT_EQ(formatter.stringForObjectValue(-1000), QStringLiteral("($1000.00)"));
    formatter.setHasThousandSeparators(true);
    EXPECT_EQ(formatter.numberFormat(), QStringLiteral("$,0.00;;($,0.00)"));
}

TEST(QVNumberFormatter, Description)
{
    QVNumberFormatter formatter = formatterWithFormat(QStringLiteral("0.0"));
    formatter.setDecimalSeparator(QStringLiteral(","));
    // Only the end of the description is pinned down; what comes before it is left open.
    EXPECT_TRUE(formatter.description().endsWith(QStringLiteral(" : Format = 0.0 : Decimal Separator = ,")));
}

} // namespace
