// Searches of a date column through the document: a month typed with its
// year ("01/2024") is that month, whichever order the locale writes dates
// in, under every operator; a range whose two bounds are still blank keeps
// every row.
#include "document/QVListDocument.h"

#include "../model/QVListFixtures.h"
#include "model/QVList.h"
#include "model/QVSearchColumnPattern.h"
#include "model/QVSearchPattern.h"
#include "tests/support/ZoneScope.h"
#include "values/QVDateTestSupport.h"

#include <gtest/gtest.h>

using namespace QVListFixtures;

namespace {

// One date a row: December 2023, four days of January 2024, February 2024,
// and an empty cell.
const QDate kDays[] = {QDate(2023, 12, 31), QDate(2024, 1, 1), QDate(2024, 1, 10), QDate(2024, 1, 15),
                       QDate(2024, 1, 31),  QDate(2024, 2, 1), QDate()};

// Each day at `time` (its start by default), as a cell typed, imported or
// written by another program holds it.
std::shared_ptr<QVList> datedList(QString *identifier, QTime time = QTime())
{
    std::shared_ptr<QVList> list(listWithRows(quint32(std::size(kDays))).release());
    QVariantList values;
    for (const QDate &d : kDays) {
        if (!d.isValid())
            values.append(QVariant());
        else
            values.append(time.isValid() ? QVariant(QDateTime(d, time)) : QVariant(d.startOfDay(Qt::LocalTime)));
    }
    const QVColumnPtr column = addColumn(*list, QVColumn::Date, values);
    column->setTitre(QStringLiteral("Date"));
    *identifier = column->identifier();
    return list;
}

// The days shown, in the rows' order; an empty cell as an invalid date.
QList<QDate> shownDays(const QVList &list)
{
    QList<QDate> days;
    for (const qint32 row : toVector(list.currentRows()))
        if (row >= 0)
            days.append(kDays[row]);
    return days;
}

QList<QDate> daysOf(std::initializer_list<int> rows)
{
    QList<QDate> days;
    for (int r : rows)
        days.append(kDays[r]);
    return days;
}

} // namespace

TEST(DateSearch, AMonthTypedWithItsYearIsThatMonth)
{
    const struct
    {
        const char *locale;
        qint32 op;
        const char *min;
        const char *max;
        QList<QDate> shown;
    } cases[] = {
        {"fr_FR", QVSearchColumnPattern::Equal, "01/2024", nullptr, daysOf({1, 2, 3, 4})},
        {"fr_FR", QVSearchColumnPattern::Equal, "1/2024", nullptr, daysOf({1, 2, 3, 4})},
        {"fr_FR", QVSearchColumnPattern::Equal, "2024/01", nullptr, daysOf({1, 2, 3, 4})},
        {"en_US", QVSearchColumnPattern::Equal, "01/2024", nullptr, daysOf({1, 2, 3, 4})},
        {"de_DE", QVSearchColumnPattern::Equal, "01.2024", nullptr, daysOf({1, 2, 3, 4})},
        {"fr_FR", QVSearchColumnPattern::Different, "01/2024", nullptr, daysOf({0, 5, 6})},
        {"fr_FR", QVSearchColumnPattern::Less, "01/2024", nullptr, daysOf({0, 6})},
        {"fr_FR", QVSearchColumnPattern::AtMost, "01/2024", nullptr, daysOf({0, 1, 2, 3, 4, 6})},
        {"fr_FR", QVSearchColumnPattern::Greater, "01/2024", nullptr, daysOf({5})},
        {"fr_FR", QVSearchColumnPattern::AtLeast, "01/2024", nullptr, daysOf({1, 2, 3, 4, 5})},
        {"fr_FR", QVSearchColumnPattern::Between, "12/2023", "01/2024", daysOf({0, 1, 2, 3, 4})},
        {"en_US", QVSearchColumnPattern::NotBetween, "01/2024", "02/2024", daysOf({0, 6})},
        // A day still reads as a day.
        {"fr_FR", QVSearchColumnPattern::Equal, "10/01/2024", nullptr, daysOf({2})},
        {"en_US", QVSearchColumnPattern::Equal, "01/10/2024", nullptr, daysOf({2})},
    };
    const PinnedToday today(QDate(2026, 5, 20));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.op) + " " + c.min);
        const PinnedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        QString identifier;
        QVListDocument document(datedList(&identifier));
        document.updateTableView(true);
        document.commitUseSearch(searchOf(identifier, c.op, QString::fromLatin1(c.min),
                                          c.max ? QVariant(QString::fromLatin1(c.max)) : QVariant()));
        EXPECT_EQ(shownDays(document.list()), c.shown);
    }
}

// "entre" and "hors de" chosen before any bound is typed leave the list as
// it was; once a bound is typed they filter.
TEST(DateSearch, ARangeWithBlankBoundsKeepsEveryRow)
{
    const PinnedLocale locale{QLocale(QStringLiteral("fr_FR"))};
    const QList<QDate> all = daysOf({0, 1, 2, 3, 4, 5, 6});
    for (const qint32 op : {QVSearchColumnPattern::Between, QVSearchColumnPattern::NotBetween}) {
        for (const QVariant &blank : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("  "))}) {
            QString identifier;
            QVListDocument document(datedList(&identifier));
            document.updateTableView(true);
            document.commitUseSearch(searchOf(identifier, op, blank, blank));
            EXPECT_EQ(shownDays(document.list()), all) << op;
        }
    }
    QString identifier;
    QVListDocument document(datedList(&identifier));
    document.updateTableView(true);
    document.commitUseSearch(
        searchOf(identifier, QVSearchColumnPattern::Between, QStringLiteral("01/01/2024"), QVariant()));
    EXPECT_NE(shownDays(document.list()), all);
    // Equality with no bound still finds the empty cells.
    document.commitUseSearch(searchOf(identifier, QVSearchColumnPattern::Equal, QVariant()));
    EXPECT_EQ(shownDays(document.list()), daysOf({6}));
}

// A day searched for finds the cells of that day whatever time of day they
// hold (noon, late evening), under every operator, in more than one zone.
TEST(DateSearch, ADayIsFoundWhateverTheTimeItsCellHolds)
{
    const PinnedLocale locale{QLocale(QStringLiteral("fr_FR"))};
    const struct
    {
        qint32 op;
        const char *min;
        const char *max;
        QList<QDate> shown;
    } cases[] = {
        {QVSearchColumnPattern::Equal, "15/01/2024", nullptr, daysOf({3})},
        {QVSearchColumnPattern::Different, "15/01/2024", nullptr, daysOf({0, 1, 2, 4, 5, 6})},
        // An empty cell comes before every day, as in the month searches.
        {QVSearchColumnPattern::Less, "15/01/2024", nullptr, daysOf({0, 1, 2, 6})},
        {QVSearchColumnPattern::AtMost, "15/01/2024", nullptr, daysOf({0, 1, 2, 3, 6})},
        {QVSearchColumnPattern::Greater, "15/01/2024", nullptr, daysOf({4, 5})},
        {QVSearchColumnPattern::AtLeast, "15/01/2024", nullptr, daysOf({3, 4, 5})},
        {QVSearchColumnPattern::Between, "10/01/2024", "31/01/2024", daysOf({2, 3, 4})},
        {QVSearchColumnPattern::NotBetween, "10/01/2024", "31/01/2024", daysOf({0, 1, 5, 6})},
        // Bounds typed the larger first.
        {QVSearchColumnPattern::Between, "31/01/2024", "10/01/2024", daysOf({2, 3, 4})},
        {QVSearchColumnPattern::AtMost, "01/2024", nullptr, daysOf({0, 1, 2, 3, 4, 6})},
    };
    for (const char *zone : {"UTC", "America/New_York", "Asia/Tokyo"}) {
        const ZoneScope scope(zone);
        for (const QTime time : {QTime(12, 0), QTime(23, 30)}) {
            for (const auto &c : cases) {
                SCOPED_TRACE(std::string(zone) + " " + time.toString().toStdString() + " " + std::to_string(c.op));
                QString identifier;
                QVListDocument document(datedList(&identifier, time));
                document.updateTableView(true);
                document.commitUseSearch(searchOf(identifier, c.op, QString::fromLatin1(c.min),
                                                  c.max ? QVariant(QString::fromLatin1(c.max)) : QVariant()));
                EXPECT_EQ(shownDays(document.list()), c.shown);
            }
        }
    }
}
