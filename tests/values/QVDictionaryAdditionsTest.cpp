/*
 * Checks helpers that remove map entries equal to a given value, or that find the one value a
 * whole map shares. Removal changes the map in place, while the unique lookups return an invalid
 * QVariant when the map is empty or its values differ. A selector replaces each value by an answer
 * computed from it, and the answers are compared instead. QVariantMap sorts its keys, so results
 * do not depend on the order in which a test writes its entries.
 */
#include "values/QVDictionaryAdditions.h"

#include "platform/QVFoundationValues.h"

#include <gtest/gtest.h>

using namespace QVDictionaryAdditions;

namespace {

QVariant colour(double r, double g, double b)
{
    return QVariant::fromValue(QVColorValue::rgb(r, g, b));
}

// The third member stays 0, so two test fonts differ by name or size alone.
QVariant font(const char *name, double size)
{
    return QVariant::fromValue(QVFontValue{QString::fromLatin1(name), size, 0});
}

TEST(QVDictionaryAdditions, RemoveObjectsWithValue)
{
    QVariantMap map{{"a", colour(1, 0, 0)}, {"b", colour(0, 1, 0)}, {"c", colour(1, 0, 0)}};
    qvRemoveObjectsWithColorValue(map, colour(1, 0, 0));
    EXPECT_EQ(map.keys(), QStringList{"b"});

    QVariantMap fonts{{"a", font("Helvetica", 12)}, {"b", font("Helvetica", 13)}};
    qvRemoveObjectsWithFontValue(fonts, font("Helvetica", 12));
    EXPECT_EQ(fonts.keys(), QStringList{"b"});

    // Numbers compare by value, whatever type holds them.
    QVariantMap numbers{{"a", 2}, {"b", 2.0}, {"c", qint64(2)}, {"d", 2.5}, {"e", QStringLiteral("2")}};
    // 2.5 is not cut down to 2, and the string "2" is not converted to a number, so both stay.
    qvRemoveObjectsWithNumberValue(numbers, 2);
    EXPECT_EQ(numbers.keys(), (QStringList{"d", "e"}));

    QVariantMap formats{{"a", QStringLiteral("0.00")}, {"b", QStringLiteral("0")}};
    // Formats compare as text: "0.00" and "0" are different although both read as zero.
    qvRemoveObjectsWithNumberFormatterValue(formats, QStringLiteral("0"));
    EXPECT_EQ(formats.keys(), QStringList{"a"});
}

TEST(QVDictionaryAdditions, RemoveObjectsBySelector)
{
    const ValueSelector length = [](const QVariant &v) { return QVariant(v.toString().size()); };
    QVariantMap map{{"a", "abc"}, {"b", "xyz"}, {"c", "ab"}};
    // "123" is not in the map; its length of 3 is what matches, so "abc" and "xyz" go and "ab"
    // stays.
    qvRemoveObjectsWithValueInValueSelector(map, QStringLiteral("123"), length);
    EXPECT_EQ(map.keys(), QStringList{"c"});
}

TEST(QVDictionaryAdditions, UniqueValues)
{
    EXPECT_FALSE(qvUniqueValue({}).isValid());
    EXPECT_FALSE(qvUniqueFont({}).isValid());
    EXPECT_EQ(qvUniqueValue({{"a", 3}}), QVariant(3));
    // Read as a double because the shared value may come back as the int or as the double.
    EXPECT_EQ(qvUniqueValue({{"a", 3}, {"b", 3.0}}).toDouble(), 3.0);
    EXPECT_FALSE(qvUniqueValue({{"a", 3}, {"b", 4}}).isValid());
    // Two equal values are not enough; one that differs later still spoils the result.
    EXPECT_FALSE(qvUniqueValue({{"a", 3}, {"b", 3}, {"c", QStringLiteral("x")}}).isValid());

    EXPECT_EQ(qvUniqueFont({{"a", font("Geneva", 9)}}), font("Geneva", 9));
    EXPECT_EQ(qvUniqueFont({{"a", font("Geneva", 9)}, {"b", font("Geneva", 9)}}), font("Geneva", 9));
    EXPECT_FALSE(qvUniqueFont({{"a", font("Geneva", 9)}, {"b", font("Geneva", 10)}}).isValid());
    EXPECT_EQ(qvUniqueColor({{"a", colour(0, 0, 1)}, {"b", colour(0, 0, 1)}}), colour(0, 0, 1));
    EXPECT_FALSE(qvUniqueColor({{"a", colour(0, 0, 1)}, {"b", colour(0, 0, 0.5)}}).isValid());
}

// The result is a value from the map, not the selector's answer: "abc" and "xyz" both answer 3,
// and "abc" is returned because key "a" sorts before "b".
TEST(QVDictionaryAdditions, UniqueValueForSelector)
{
    const ValueSelector length = [](const QVariant &v) { return QVariant(v.toString().size()); };
    // The first value in key order is the answer when all answers compare the same.
    EXPECT_EQ(qvUniqueValueForSelector({{"b", "xyz"}, {"a", "abc"}}, length), QVariant("abc"));
    EXPECT_FALSE(qvUniqueValueForSelector({{"a", "abc"}, {"b", "ab"}}, length).isValid());
    EXPECT_FALSE(qvUniqueValueForSelector({}, length).isValid());
}

} // namespace
