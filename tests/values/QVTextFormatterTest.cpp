/*
 * Exercises a formatter whose format string selects a kind of case change for texts. The kind is
 * derived from the format and applied when a value is turned into text; reading text back leaves
 * its case alone. Numbers pass through as plain text and dates give nothing. The last test sends
 * the format through a copy and through an archive.
 */
#include "values/QVTextFormatter.h"

#include "QVNumberTestSupport.h"
#include "platform/QVKeyedArchiver.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

TEST(QVTextFormatter, KindFollowsTheFormat)
{
    struct Case
    {
        QString format;
        quint32 type;
    };
    // The whole format must match, letter case included: a trailing space or a lower case c
    // already gives kind 0, which leaves texts unchanged.
    const Case cases[] = {
        {QStringLiteral("%M"), 1}, {QStringLiteral("%m"), 2},  {QStringLiteral("%C"), 3},
        {QStringLiteral("%c"), 0}, {QStringLiteral("%M "), 0}, {QString(), 0},
        {QStringLiteral(""), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        // Starts with a format of kind 1, so the rows that expect 0 show that a new format resets
        // the kind.
        QVTextFormatter formatter(QStringLiteral("%M"));
        formatter.setTextFormat(c.format);
        EXPECT_EQ(formatter.textFormatType(), c.type);
        EXPECT_EQ(formatter.textFormat(), c.format);
    }
}

TEST(QVTextFormatter, Shows)
{
    struct Case
    {
        const char *format;
        QVariant value;
        QString expected;
    };
    // Upper case can lengthen a text, since ß becomes SS. Capitalising starts a word after a blank
    // but not after a hyphen and lowers the rest, so DUPONT gives Dupont. A float shows its own
    // short form, 0.1, not the longer digits of its value as a double.
    const Case cases[] = {
        {"%M", QStringLiteral("abc"), QStringLiteral("ABC")},
        {"%M", QStringLiteral("élève ß"), QStringLiteral("ÉLÈVE SS")},
        {"%m", QStringLiteral("ÉCOLE Abc"), QStringLiteral("école abc")},
        {"%C", QStringLiteral("jean-pierre DUPONT\tfils"), QStringLiteral("Jean-pierre Dupont\tFils")},
        {"%C", QStringLiteral("  two  spaces"), QStringLiteral("  Two  Spaces")},
        {"%c", QStringLiteral("MiXeD"), QStringLiteral("MiXeD")},
        {"", QStringLiteral("MiXeD"), QStringLiteral("MiXeD")},
        // Numbers show their plain value whatever the kind.
        {"%M", 12.5, QStringLiteral("12.5")},
        {"%C", 3, QStringLiteral("3")},
        {"", qint64(1) << 40, QStringLiteral("1099511627776")},
        {"", 1234567.0, QStringLiteral("1234567")},
        {"%m", true, QStringLiteral("1")},
        {"", 1e6, QStringLiteral("1000000")},
        {"", 0.1 + 0.2, QStringLiteral("0.3")},
        {"", 1e20, QStringLiteral("1e+20")},
        {"", 0.1f, QStringLiteral("0.1")},
    };
    // Neither the case of texts nor the plain text of numbers follows the locale.
    for (const QString &name : qvTestLocales()) {
        QVLocaleScope locale(name);
        for (const Case &c : cases) {
            SCOPED_TRACE(name.toStdString() + " " + c.expected.toStdString());
            const QVTextFormatter formatter(QString::fromUtf8(c.format));
            EXPECT_EQ(formatter.stringForObjectValue(c.value), c.expected);
            // The editing text equals the shown one, so an edit starts from the changed case.
            EXPECT_EQ(formatter.editingStringForObjectValue(c.value), c.expected);
        }
    }
    // A date shows nothing.
    const QVTextFormatter formatter(QStringLiteral("%M"));
    EXPECT_TRUE(formatter.stringForObjectValue(QDateTime::currentDateTimeUtc()).isNull());
    EXPECT_TRUE(formatter.stringForObjectValue(QDate(2020, 1, 2)).isNull());
}

TEST(QVTextFormatter, ReadsTextAsTyped)
{
    const QVTextFormatter formatter(QStringLiteral("%M"));
    QVariant value;
    EXPECT_TRUE(formatter.getObjectValueForString(&value, QStringLiteral("abc"), nullptr));
    // The format would show ABC, yet the value keeps the case as typed.
    EXPECT_EQ(value.toString(), QStringLiteral("abc"));
    const QVAttributedString text = formatter.attributedStringForObjectValue(QStringLiteral("abc"));
    EXPECT_EQ(text.string, QStringLiteral("ABC"));
    ASSERT_EQ(text.runs.size(), 1);
    EXPECT_EQ(text.runs[0].length, 3);
}

TEST(QVTextFormatter, CopyAndArchive)
{
    const QVTextFormatter formatter(QStringLiteral("%C"));
    EXPECT_EQ(formatter.copy()->textFormatType(), 3u);

    // The text "free" selects no kind, but it must still come back from the archive unchanged.
    for (const QString &format : {QStringLiteral("%C"), QStringLiteral("%m"), QStringLiteral("free")}) {
        const auto original = std::make_shared<QVTextFormatter>(format);
        const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(original));
        QString error;
        const auto decoded = qvObjectFromVariant<QVTextFormatter>(
            QVKeyedUnarchiver::unarchiveObjectWithData(data, {QStringLiteral("QVTextFormatter")}, &error));
        // Stops here if decoding failed, since the checks below dereference the pointer.
        ASSERT_TRUE(decoded) << error.toStdString();
        EXPECT_EQ(decoded->textFormat(), format);
        EXPECT_EQ(decoded->textFormatType(), original->textFormatType());
    }
}

} // namespace
