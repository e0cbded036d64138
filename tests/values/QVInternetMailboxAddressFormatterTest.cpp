/*
 * Checks which texts pass as a mailbox address and what the formatter makes of them. Spaces are
 * dropped before an address is judged or returned, so the tests cover validity, conversion both
 * ways and the space removal by itself.
 */
#include "values/QVInternetMailboxAddressFormatter.h"

#include <gtest/gtest.h>

namespace {

const QVInternetMailboxAddressFormatter &formatter()
{
    return QVInternetMailboxAddressFormatter::sharedFormatter();
}

TEST(QVInternetMailboxAddressFormatter, Validity)
{
    struct Case
    {
        const char *text;
        bool valid;
    } cases[] = {
        {"anne@example.org", true},
        {"anne marie@example.org", true}, // spaces typed inside are dropped
        {" anne @ exa mple.fr", true},
        {"a@b.c", true},
        {"", false},
        {"   ", false},
        {"anne@example", false},      // no dot after the at-sign
        {"anne@example.", false},     // nothing after the last dot
        {"anne@@example.org", false}, // two at-signs
        {"anne@x@example.org", false},
        {"@example.org", false},       // nothing before
        {"anne@", false},              // nothing after
        {"anne.example.org", false},   // no at-sign
        {"anne@example.org/x", false}, // the dot is not in the last component
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatter().isValid(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST(QVInternetMailboxAddressFormatter, ObjectValues)
{
    QVariant object;
    // Starts with text in it to show that a successful call empties the error.
    QString error = QStringLiteral("stale");
    ASSERT_TRUE(
        formatter().getObjectValueForStringErrorDescription(&object, "anne marie@example.org", &error));
    EXPECT_EQ(object, QVariant(QStringLiteral("annemarie@example.org")));
    EXPECT_TRUE(error.isEmpty());

    object = QStringLiteral("kept");
    // A refused text leaves the object as it was and gives no error text, so the return value is
    // the sole sign of failure.
    EXPECT_FALSE(formatter().getObjectValueForStringErrorDescription(&object, "anne", &error));
    EXPECT_EQ(object, QVariant(QStringLiteral("kept")));
    EXPECT_TRUE(error.isEmpty());

    EXPECT_EQ(formatter().stringForObjectValue(QStringLiteral("a b@c.d")), QStringLiteral("ab@c.d"));
    // Values that are not strings, such as a number or an invalid QVariant, give an empty text.
    EXPECT_EQ(formatter().stringForObjectValue(42), QString());
    EXPECT_EQ(formatter().stringForObjectValue(QVariant()), QString());
}

TEST(QVInternetMailboxAddressFormatter, SpacesAreDeletedButTheLastCharacterIsKept)
{
    // The space after a is removed, the one at the end stays because it is the last character. A
    // text of one space is therefore unchanged.
    EXPECT_EQ(QVInternetMailboxAddressFormatter::stringByDeletingSpaces("a b "), QStringLiteral("ab "));
    EXPECT_EQ(QVInternetMailboxAddressFormatter::stringByDeletingSpaces(" "), QStringLiteral(" "));
    EXPECT_EQ(QVInternetMailboxAddressFormatter::stringByDeletingSpaces(""), QString());
}

} // namespace
