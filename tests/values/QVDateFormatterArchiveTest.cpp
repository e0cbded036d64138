/*
 * Checks that a date formatter survives keyed archiving, from both sides. One test archives
 * formatters, reads them back and then opens the raw property list to check the keys and value
 * types stored there. The other builds archives by hand, so that absent keys and a value of the
 * wrong type can be fed to the reader.
 */
#include "values/QVDateFormatter.h"

#include "platform/QVKeyedArchiver.h"
#include "platform/QVPropertyList.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<QVDateFormatter> unarchive(const QByteArray &data, QString *error = nullptr)
{
    return qvObjectFromVariant<QVDateFormatter>(
        QVKeyedUnarchiver::unarchiveObjectWithData(data, {QStringLiteral("QVDateFormatter")}, error));
}

// An archive of one formatter whose dictionary holds `keys`; strings are
// stored as objects of their own, as archivers write them.
QByteArray handWrittenArchive(const QVariantMap &keys)
{
    // Objects in a keyed archive refer to one another by their index in the $objects list, wrapped
    // in a dictionary like this one.
    const auto uid = [](int n) { return QVariantMap{{QStringLiteral("CF$UID"), n}}; };
    // Slot 0 is the null object, and slots 1 and 2 are held for the formatter and its class, which
    // are filled in after the loop. Strings therefore start at index 3.
    QVariantList objects{QStringLiteral("$null"), QVariant(), QVariant()};
    QVariantMap object;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (it.value().typeId() == QMetaType::QString) {
            // The list's size before the append is the index the string is about to get, so these
            // two lines must stay in this order.
            object.insert(it.key(), uid(int(objects.size())));
            objects.append(it.value());
        } else {
            object.insert(it.key(), it.value());
        }
    }
    object.insert(QStringLiteral("$class"), uid(2));
    objects[1] = object;
    objects[2] = QVariantMap{{QStringLiteral("$classname"), QStringLiteral("QVDateFormatter")},
                             {QStringLiteral("$classes"),
                              QStringList{"QVDateFormatter", "NSDateFormatter", "NSFormatter", "NSObject"}}};
    const QVariantMap archive{
        {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
        {QStringLiteral("$version"), 100000},
        {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), uid(1)}}},
        {QStringLiteral("$objects"), objects},
    };
    return QVPropertyList::toData(archive);
}

} // namespace

TEST(QVDateFormatterArchive, FormatAndFlagRoundTrip)
{
    for (bool naturalLanguage : {false, true}) {
        const auto formatter =
            std::make_shared<QVDateFormatter>(QStringLiteral("%H:%M %d/%m/%Y"), naturalLanguage);
        const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(formatter));
        QString error;
        const auto back = unarchive(data, &error);
        ASSERT_TRUE(back) << error.toStdString();
        EXPECT_EQ(*back, *formatter);
        // The derived values are built again from the format.
        EXPECT_EQ(back->orderingString(), QStringLiteral("HNDMY"));
        EXPECT_EQ(back->componentArray(), formatter->componentArray());

        const QVariantMap archive = QVPropertyList::fromData(data).toMap();
        const QVariantList objects = archive.value("$objects").toList();
        // Follows the references as a reader would: from the root entry to the formatter's
        // dictionary, and from there to the format, which is an object of its own, while the flag
        // is stored in place.
        const int root = archive.value("$top").toMap().value("root").toMap().value("CF$UID").toInt();
        const QVariantMap object = objects.value(root).toMap();
        const int format = object.value("QVDateFormatter_Format").toMap().value("CF$UID").toInt();
        EXPECT_EQ(objects.value(format).toString(), QStringLiteral("%H:%M %d/%m/%Y"));
        EXPECT_EQ(object.value("QVDateFormatter_Natural_Language"), QVariant(naturalLanguage));
    }
}

TEST(QVDateFormatterArchive, ReadsHandWrittenArchives)
{
    const auto formatter =
        unarchive(handWrittenArchive({{"QVDateFormatter_Format", QStringLiteral("%d.%m.%y")},
                                      {"QVDateFormatter_Natural_Language", true}}));
    ASSERT_TRUE(formatter);
    EXPECT_EQ(formatter->dateFormat(), QStringLiteral("%d.%m.%y"));
    EXPECT_TRUE(formatter->allowsNaturalLanguage());
    EXPECT_EQ(formatter->stringForObjectValue(QDate(2024, 7, 3)), QStringLiteral("03.07.24"));

    // Absent keys: no format, no natural language.
    const auto empty = unarchive(handWrittenArchive({}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->dateFormat(), QString());
    EXPECT_FALSE(empty->allowsNaturalLanguage());
    EXPECT_EQ(empty->stringForObjectValue(QDate(2024, 7, 3)), QString());

    // A format of another type is no format; nothing breaks.
    QString error;
    const auto odd = unarchive(handWrittenArchive({{"QVDateFormatter_Format", 12}}), &error);
    // Both outcomes are accepted: a formatter without a format, or a refusal, which must then come
    // with an error text.
    if (odd)
        EXPECT_EQ(odd->dateFormat(), QString());
    else
        EXPECT_FALSE(error.isEmpty());
}
