// Break rows by week through the document, before any first day of the week
// is chosen in the preferences: a week begins on the day the region's
// calendars begin it (Sunday in the United States, Monday in Britain and
// France).
#include "document/QVListDocument.h"

#include "../model/QVListFixtures.h"
#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "platform/QVUserDefaults.h"
#include "values/QVDateTestSupport.h"

#include <gtest/gtest.h>

using namespace QVListFixtures;

TEST(WeekBreaks, AWeekBeginsOnTheRegionsFirstDay)
{
    // Saturday 6, Sunday 7 and Monday 8 January 2024.
    const QDate days[] = {QDate(2024, 1, 6), QDate(2024, 1, 7), QDate(2024, 1, 8)};
    const struct
    {
        const char *locale;
        std::vector<qint32> shown; // a break row as -1
    } cases[] = {
        {"en_US", {0, -1, 1, 2, -1}},
        {"en_GB", {0, 1, -1, 2, -1}},
        {"fr_FR", {0, 1, -1, 2, -1}},
    };
    const QString key = QString::fromLatin1(QVUserDefaults::kWeekFirstDayKey);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const PinnedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        QVUserDefaults::removeObjectForKey(key);
        std::shared_ptr<QVList> made(listWithRows(quint32(std::size(days))).release());
        QVariantList values;
        for (const QDate &d : days)
            values.append(d.startOfDay(Qt::LocalTime));
        const QString identifier = addColumn(*made, QVColumn::Date, values)->identifier();
        QVListDocument document(made);

        auto sort = made->emptySortPattern();
        const quint32 index = sort->indexOfColumnWithIdentifier(identifier);
        sort->setSortOrderOfColumnAtIndex(-1, index);
        sort->setBreakMaskOfColumnAtIndex(1, index);
        sort->setBreakTypeOfColumnAtIndex(0x20003, index);
        sort->setBreakValueOfColumnAtIndex(1, index);
        document.commitUseSort(sort);

        std::vector<qint32> shown;
        for (const qint32 row : toVector(document.list().currentRows()))
            shown.push_back(row < 0 ? -1 : row);
        EXPECT_EQ(shown, c.shown);
    }
    QVUserDefaults::removeObjectForKey(key);
}
