/*
 * Exercises a shared store of number formats, from the property list in the bundle to the list
 * saved in the user defaults. A reload fills the store from the saved list when that can be read
 * and holds entries, and otherwise from the bundle. Currency formats and separators come from the
 * default locale, so the tests set the locale first, then reload, then read formatters. Other
 * tests split locale patterns into prefix and suffix, edit and save copies of the entries, and
 * send values through text and back. The store is a singleton, so the fixture drops the saved list
 * around each test.
 */
#include "values/QVNumbers.h"

#include "QVNumberTestSupport.h"
#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVUserDefaults.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class QVNumbersTest : public ::testing::Test
{
protected:
    // Saving nullopt removes the stored key and puts the bundle list back. It is done at both ends
    // because the user defaults outlive a test: a list left by an earlier run must not reach the
    // first test, nor this test's list the next one.
    void SetUp() override { QVNumbers::sharedManager().saveNumbers(std::nullopt); }
    void TearDown() override { QVNumbers::sharedManager().saveNumbers(std::nullopt); }

    // Reads the resource directly instead of asking the store, so the expected counts and formats
    // follow the property list when entries are added to it.
    static QVariantList bundleList()
    {
        return QVBundle::mainBundle().propertyListForResource(QStringLiteral("QVNumbers")).toList();
    }
};

TEST_F(QVNumbersTest, LoadsTheBundleListInTheLocale)
{
    struct Case
    {
        const char *locale;
        const char *currencyFormat;
    };
    // The sections stand for positive, zero and negative numbers. Grouping is asked for by the
    // leading comma, which the zero section leaves out. In en_US the minus goes before the symbol;
    // the euro locales put the symbol last, after a no-break space.
    const Case cases[] = {
        {"fr_FR", ",0.00\u00A0\u20AC;0.00\u00A0\u20AC;-,0.00\u00A0\u20AC"},
        {"en_US", "$,0.00;$0.00;-$,0.00"},
        {"de_DE", ",0.00\u00A0\u20AC;0.00\u00A0\u20AC;-,0.00\u00A0\u20AC"},
        {"es_ES", ",0.00\u00A0\u20AC;0.00\u00A0\u20AC;-,0.00\u00A0\u20AC"},
    };
    const QVariantList elements = bundleList();
    ASSERT_GE(elements.size(), 5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        // Must come before the reload, which takes symbol and separators from the default locale.
        // A failing ASSERT returns from the test, and the destructor still restores the previous
        // locale.
        QVLocaleScope locale(QString::fromUtf8(c.locale));
        QVNumbers &store = QVNumbers::sharedManager();
        store.reloadNumbers();
        // An ASSERT, since the loop below uses the same index in both lists.
        ASSERT_EQ(store.numbers().size(), elements.size());
        EXPECT_EQ(store.formatters().size(), elements.size());
        for (qsizetype i = 0; i < elements.size(); ++i) {
            const QVariantMap element = elements.at(i).toMap();
            const auto &formatter = store.numbers().at(i).formatter;
            ASSERT_TRUE(formatter);
            EXPECT_EQ(formatter->type(), 0u);
            // A default-constructed QLocale is the one the scope above has set, so the expected
            // separators change with each case.
            EXPECT_EQ(formatter->decimalSeparator(), QLocale().decimalPoint());
            EXPECT_EQ(formatter->thousandSeparator(), QLocale().groupSeparator());
            // Only the currency entry is rewritten for the locale; the others must carry the
            // format of the property list unchanged.
            if (element.value(QStringLiteral("QVNumberCode")).toInt() == QVNumbers::kCurrencyCode)
                EXPECT_EQ(formatter->format(), QString::fromUtf8(c.currencyFormat));
            else
                EXPECT_EQ(formatter->format(), element.value(QStringLiteral("QVNumberFormat")).toString());
        }
        // New columns take the first format.
        EXPECT_EQ(store.defaultColumnFormatter(), store.numbers().first().formatter);
        // The first entry is a plain decimal format, so the same text is expected under all four
        // locales.
        EXPECT_EQ(store.defaultColumnFormatter()->format(), QStringLiteral(",0.00;0.00;-,0.00"));
    }
}

TEST_F(QVNumbersTest, ComponentsOfLocalePatterns)
{
    struct Case
    {
        const char *pattern;
        const char *symbol;
        const char *prefix; // nullptr: absent
        const char *suffix;
    };
    const Case cases[] = {
        {"\u00A4#,##0.00", "$", "$", nullptr},
        {"#,##0.00\u00A0\u00A4", "\u20AC", nullptr, "\u00A0\u20AC"},
        {"#,##0.00 \u00A4", "\u20AC", nullptr, " \u20AC"},
        {"\u00A4 #,##0.00", "\u20AC", "\u20AC ", nullptr},
        {"\u00A4,#,##0.00", "$", "$", nullptr},    // a trailing "," leaves the prefix
        {"\u00A4#,##0.00", "Fr.", "Fr.", nullptr}, // the symbol keeps its dot
        {"#0.00", "\u20AC", nullptr, nullptr},     // no digit is taken for a suffix
        {"#,##0.00", "\u20AC", nullptr, nullptr},
        {"#,##0.00 \u00A4 5", "\u20AC", nullptr, nullptr}, // digits are never a suffix
        {",##0.00 \u00A4", "\u20AC", nullptr, " \u20AC"},
        {"#,##0.00 \u00A4.", "\u20AC", nullptr, " \u20AC"},
        {"abc", "\u20AC", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        const QMap<QString, QString> components = QVNumbers::numberFormatComponentsOfPattern(
            QString::fromUtf8(c.pattern), QString::fromUtf8(c.symbol));
        // The pattern comes back as it was passed, with the currency sign still in it.
        EXPECT_EQ(components.value(QStringLiteral("Format")), QString::fromUtf8(c.pattern));
        // Presence is checked apart from the value, because value() answers an empty string for a
        // missing key too. For a nullptr case fromUtf8 gives a null string, which equals that
        // empty one, so the two value checks below hold for absent parts as well.
        EXPECT_EQ(components.contains(QStringLiteral("Prefix")), c.prefix != nullptr);
        EXPECT_EQ(components.contains(QStringLiteral("Suffix")), c.suffix != nullptr);
        EXPECT_EQ(components.value(QStringLiteral("Prefix")), QString::fromUtf8(c.prefix));
        EXPECT_EQ(components.value(QStringLiteral("Suffix")), QString::fromUtf8(c.suffix));
    }
    // An empty pattern gives no components at all, not even an empty "Format".
    EXPECT_TRUE(QVNumbers::numberFormatComponentsOfPattern(QString(), QStringLiteral("$")).isEmpty());
}

TEST_F(QVNumbersTest, LocaleCurrencyComponents)
{
    for (const QString &name : qvTestLocales()) {
        SCOPED_TRACE(name.toStdString());
        QVLocaleScope locale(name);
        const QMap<QString, QString> components =
            QVNumbers::localeNumberFormatComponents(QVNumbers::NumberStyle::Currency);
        EXPECT_FALSE(components.value(QStringLiteral("Format")).isEmpty());
        // With these locales one side carries the symbol and the other key has to be missing, not
        // empty. The space before the euro sign is a no-break one; an ordinary space would fail
        // the comparison.
        if (name == QStringLiteral("en_US")) {
            EXPECT_EQ(components.value(QStringLiteral("Prefix")), QStringLiteral("$"));
            EXPECT_FALSE(components.contains(QStringLiteral("Suffix")));
        } else {
            EXPECT_EQ(components.value(QStringLiteral("Suffix")), QStringLiteral("\u00A0\u20AC"));
            EXPECT_FALSE(components.contains(QStringLiteral("Prefix")));
        }
        // A decimal pattern has no currency sign and so neither prefix nor suffix, which leaves a
        // single component.
        EXPECT_EQ(QVNumbers::localeNumberFormatComponents(QVNumbers::NumberStyle::Decimal).size(), 1);
    }
}

TEST_F(QVNumbersTest, SavesEntriesWithTheirSeparators)
{
    QVLocaleScope locale(QStringLiteral("fr_FR"));
    QVNumbers &store = QVNumbers::sharedManager();
    store.reloadNumbers();
    QVariantList entries = store.mutableNumbers();
    ASSERT_GE(entries.size(), 2);

    // Editing the copies leaves the store alone.
    QVariantMap first = entries.at(0).toMap();
    // The map holds a pointer to the formatter, so the new format set through it is part of the
    // entry without another insert. The store must have handed out a copied formatter, or its own
    // first entry would change here before anything is saved.
    const auto edited =
        qvObjectFromVariant<QVNumberFormatter>(first.value(QStringLiteral("QVNumberFormatter")));
    ASSERT_TRUE(edited);
    edited->setFormat(QStringLiteral("0.0"));
    EXPECT_EQ(store.numbers().at(0).formatter->format(), QStringLiteral(",0.00;0.00;-,0.00"));

    first.insert(QStringLiteral("QVNumberKeyDecimalSeparator"), QStringLiteral("."));
    first.insert(QStringLiteral("QVNumberKeyThousandSeparator"), QStringLiteral("'"));
    // The map taken from the list is a value of its own; without writing it back the new
    // separators would not be saved.
    entries[0] = first;
    QVariantMap second = entries.at(1).toMap();
    second.insert(QStringLiteral("QVNumberKeyDecimalSeparator"), QString()); // empty: the formatter's own
    entries[1] = second;
    entries.append(QVariantMap{{QStringLiteral("QVNumberType"), -1}}); // no formatter: dropped
    store.saveNumbers(entries);

    // One less than was passed, because the entry without a formatter is left out.
    ASSERT_EQ(store.numbers().size(), entries.size() - 1);
    const QVNumbers::Entry &entry = store.numbers().at(0);
    EXPECT_EQ(entry.formatter->format(), QStringLiteral("0.0"));
    EXPECT_EQ(entry.decimalSeparator, QStringLiteral("."));
    EXPECT_EQ(entry.thousandSeparator, QStringLiteral("'"));
    // The separators of the entry are also set on its formatter, replacing the French ones it was
    // loaded with.
    EXPECT_EQ(entry.formatter->decimalSeparator(), QStringLiteral("."));
    EXPECT_EQ(entry.formatter->thousandSeparator(), QStringLiteral("'"));
    EXPECT_TRUE(store.numbers().at(1).decimalSeparator.isEmpty());
    EXPECT_EQ(store.numbers().at(1).formatter->decimalSeparator(), QStringLiteral(","));
    // "0.0" keeps one decimal, so 1234.56 is rounded to 1234.6. The "'" does not show, as this
    // format asks for no grouping.
    EXPECT_EQ(store.defaultColumnFormatter()->stringForObjectValue(1234.56), QStringLiteral("1234.6"));

    // What was saved stays when the locale changes; the bundle list would not.
    {
        // Nested in the French scope, which is in force again after the closing brace. The comma
        // must survive the reload because saved formatters carry their own separators.
        QVLocaleScope english(QStringLiteral("en_US"));
        store.reloadNumbers();
        EXPECT_EQ(store.numbers().at(1).formatter->decimalSeparator(), QStringLiteral(","));
    }
    // Removing the default brings the bundle list back.
    store.saveNumbers(std::nullopt);
    // The key itself has to go; an empty list saved in its place would leave it there, as the next
    // test shows.
    EXPECT_FALSE(QVUserDefaults::standardUserDefaults().contains(QStringLiteral("QVNumbers")));
    EXPECT_EQ(store.numbers().size(), bundleList().size());
}

TEST_F(QVNumbersTest, EmptyOrUnreadableSavesFallBackOnTheBundle)
{
    QVNumbers &store = QVNumbers::sharedManager();
    // An empty list is written like any other, so the key exists, yet loading treats it as nothing
    // saved.
    store.saveNumbers(QVariantList());
    EXPECT_TRUE(QVUserDefaults::standardUserDefaults().contains(QStringLiteral("QVNumbers")));
    EXPECT_EQ(store.numbers().size(), bundleList().size());

    // Written straight to the defaults, past the store, so that only the reload sees the bytes.
    // The last one is the header of a binary property list with nothing after it.
    for (const QByteArray &data : {QByteArray("not an archive"), QByteArray(), QByteArray("bplist00")}) {
        QVUserDefaults::setObjectValueForKey(data, QStringLiteral("QVNumbers"));
        store.reloadNumbers();
        EXPECT_EQ(store.numbers().size(), bundleList().size());
    }
    // An archive of something else than an array.
    QVUserDefaults::setObjectValueForKey(
        QVKeyedArchiver::archivedDataWithRootObject(QVariant(QStringLiteral("x"))),
        QStringLiteral("QVNumbers"));
    store.reloadNumbers();
    EXPECT_EQ(store.numbers().size(), bundleList().size());
}

TEST_F(QVNumbersTest, DefaultColumnFormatterIsShared)
{
    QVNumbers &store = QVNumbers::sharedManager();
    const QVNumberFormatterConstPtr shared = store.defaultColumnFormatter();
    // Two calls answer the same object, so whoever changed it would change it for all who hold it.
    EXPECT_EQ(shared.get(), store.defaultColumnFormatter().get());
    // Changing it means working on a copy.
    const QVNumberFormatterPtr mine = shared->copy();
    mine->setFormat(QStringLiteral("0"));
    EXPECT_EQ(store.defaultColumnFormatter()->format(), QStringLiteral(",0.00;0.00;-,0.00"));

    // A store left empty still answers a default formatter.
    store.saveNumbers(QVariantList{QVariantMap{{QStringLiteral("QVNumberType"), -1}}});
    // Unlike an empty list, a list whose only entry is dropped does not bring the bundle back: the
    // store really is empty.
    EXPECT_TRUE(store.numbers().isEmpty());
    EXPECT_TRUE(store.defaultColumnFormatter());
    EXPECT_EQ(store.defaultColumnFormatter()->format(), QStringLiteral(",0.00;0.00;-,0.00"));
    // With no first entry to share, each call makes a new formatter. Both results live until the
    // comparison is done, so the addresses cannot match by reuse of memory.
    EXPECT_NE(store.defaultColumnFormatter().get(), store.defaultColumnFormatter().get());
}

// Every stored number format reads back what it shows, in each locale.
TEST_F(QVNumbersTest, StoredFormatsRoundTrip)
{
    const double values[] = {1, -1, 0.5, 42, 1234567.25, -1234.5, 0.001, -0.004, 1e9, 987654.321, 0};
    for (const QString &name : qvTestLocales()) {
        QVLocaleScope locale(name);
        QVNumbers &store = QVNumbers::sharedManager();
        store.reloadNumbers();
        // Without formatters the loops below would pass without checking anything.
        ASSERT_FALSE(store.formatters().isEmpty());
        for (const QVNumberFormatterConstPtr &formatter : store.formatters()) {
            // The number of decimals the format shows limits what can be read back, so the
            // expected value is rounded to it.
            const int decimals = formatter->pattern().positive().maximumFractionDigits;
            for (double value : values) {
                const QString text = formatter->stringForObjectValue(value);
                SCOPED_TRACE(name.toStdString() + " " + formatter->format().toStdString() + " " +
                             text.toStdString());
                QVariant read;
                QString error;
                ASSERT_TRUE(formatter->getObjectValueForString(&read, text, &error)) << error.toStdString();
                // Meant for an exact zero only. A value such as 0.001 that merely rounds to zero
                // is shown with digits and has to read as 0.
                if (value == 0 && formatter->pattern().masksZero()) {
                    EXPECT_TRUE(std::isnan(read.toDouble())); // a masked zero shows and reads as empty
                    continue;
                }
                const double scale = std::pow(10.0, decimals);
                // Adding 0.0 turns a negative zero into a plain one. With two decimals -0.004
                // gives round(-0.4) / 100, which is -0.
                EXPECT_DOUBLE_EQ(read.toDouble() + 0.0, std::round(value * scale) / scale + 0.0);
                // Showing the value again must give the same text, except where rounding made it
                // zero and the format masks zero: 0.001 first shows digits, but the 0 read from
                // them would show as empty.
                if (read.toDouble() != 0 || !formatter->pattern().masksZero()) {
                    EXPECT_EQ(formatter->stringForObjectValue(read), text);
                }
            }
        }
    }
}

} // namespace
