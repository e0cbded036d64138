/*
 * Sends number formatters through a keyed archive and back, and looks at both the decoded object
 * and the raw bytes. The roundTrip helper does the encoding and decoding; the tests then compare
 * settings one at a time, because isEqual does not cover them all, and search the bytes for key
 * names to see what was written.
 */
#include "values/QVNumberFormatter.h"

#include "platform/QVKeyedArchiver.h"

#include <gtest/gtest.h>

namespace {

// Hands out the raw archive only when asked. It uses EXPECT because gtest's ASSERT macros need a
// function returning void, so callers must check the returned pointer before using it.
std::shared_ptr<QVNumberFormatter> roundTrip(const std::shared_ptr<QVNumberFormatter> &formatter,
                                             QByteArray *data = nullptr)
{
    const QByteArray archive = QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(formatter));
    if (data)
        *data = archive;
    QString error;
    auto decoded = qvObjectFromVariant<QVNumberFormatter>(
        QVKeyedUnarchiver::unarchiveObjectWithData(archive, {QStringLiteral("QVNumberFormatter")}, &error));
    EXPECT_TRUE(decoded) << error.toStdString();
    return decoded;
}

TEST(QVNumberFormatterArchive, PlainFormatter)
{
    auto formatter = std::make_shared<QVNumberFormatter>();
    formatter->setFormat(QStringLiteral("$,0.00;;($,0.00)"));
    formatter->setDecimalSeparator(QStringLiteral(","));
    formatter->setThousandSeparator(QStringLiteral("\u202F"));
    formatter->setNegativeColor(QVColorValue::rgb(0.8, 0.1, 0.1));
    formatter->setCurrencySymbol(QStringLiteral("$"));
    // Only one limit is set, so the test also shows that an absent maximum comes back absent and
    // not as zero.
    formatter->setMinimum(-5.0);
    formatter->setAllowsFloats(false);

    QByteArray data;
    const auto decoded = roundTrip(formatter, &data);
    ASSERT_TRUE(decoded);
    // Equality ignores the minimum, so this alone would not notice a lost limit; hence the
    // separate checks that follow.
    EXPECT_TRUE(decoded->isEqual(*formatter));
    EXPECT_EQ(decoded->type(), 0u);
    EXPECT_EQ(decoded->negativeColor(), formatter->negativeColor());
    EXPECT_EQ(decoded->currencySymbol(), QStringLiteral("$"));
    EXPECT_EQ(decoded->minimum(), -5.0);
    EXPECT_FALSE(decoded->maximum());
    EXPECT_FALSE(decoded->allowsFloats());
    EXPECT_EQ(decoded->stringForObjectValue(-1234.5), QStringLiteral("($1\u202F234,50)"));
    // A plain formatter writes no duration format.
    EXPECT_FALSE(data.contains("QVNumberFormatter_Duration_Format"));
    EXPECT_TRUE(data.contains("QVNumberFormatter_Type"));
}

TEST(QVNumberFormatterArchive, Kinds)
{
    for (const QString &format :
         {QStringLiteral("CheckBox, small"), QStringLiteral("Score, 5"), QStringLiteral("Score"),
          QStringLiteral("Duration=QVDurationName\u0002Days\u0001QVDurationKeyBaseUnit\u00021\u0001"
                         "QVDurationKeyShowCompleteDay\u000224")}) {
        SCOPED_TRACE(format.toStdString());
        auto formatter = std::make_shared<QVNumberFormatter>();
        // The order matters: the plain format comes first and the kind second, leaving both a
        // number format and a kind to be archived.
        formatter->setFormat(QStringLiteral("0.0"));
        formatter->setFormat(format);
        formatter->setDisplayDurationFractionDay(true);
        QByteArray data;
        const auto decoded = roundTrip(formatter, &data);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->type(), formatter->type());
        EXPECT_EQ(decoded->format(), format);
        EXPECT_EQ(decoded->numberFormat(), QStringLiteral("0.0"));
        EXPECT_EQ(decoded->durationComponents(), formatter->durationComponents());
        EXPECT_FALSE(decoded->displayDurationFractionDay()); // not archived
        // The duration key must appear for type 0x40000 and for no other kind in the list.
        EXPECT_EQ(data.contains("QVNumberFormatter_Duration_Format"), formatter->type() == 0x40000u);
    }
}

// The list runs from the class itself up to the root, and the comparison is sensitive to that
// order.
TEST(QVNumberFormatterArchive, ChainNamesTheNumberFormatter)
{
    const QVNumberFormatter formatter;
    EXPECT_EQ(formatter.archiveClassChain(),
              (QStringList{QStringLiteral("QVNumberFormatter"), QStringLiteral("NSNumberFormatter"),
                           QStringLiteral("NSFormatter"), QStringLiteral("NSObject")}));
}

} // namespace
