// Dates typed into a date cell of the real window, in the four languages
// and under several time zones: a month written as its name, full or short,
// is that month, the numbers being the day and the year; such a date past
// 2100 is refused; numbers alone follow the locale's order; an amount, or
// a text holding a word no date is written with ("7 xyz"), is no date. The cell keeps the day typed and shows it in the column's format.
#include "EditingWindow.h"

#include "model/QVList.h"
#include "support/ZoneScope.h"
#include "table/QVTablePair.h"
#include "values/QVDateAdditions.h"
#include "values/QVDateFormatter.h"
#include "values/QVDateTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

using EditingWindow = EditingTest::Window;

namespace {

struct TypedDate
{
    const char *locale;   // the region, which orders numbers
    const char *language; // the running language, which names months
    const char *format;   // the column's
    const char *typed;
    std::optional<QDate> stored; // nothing: refused, the cell as it was
    const char *shown;           // in the column's format
};

// Types `text` into the date cell as a person would: the first key opens
// the editor, the rest goes to its field, Return ends the edit.
void typeInto(EditingWindow &w, int column, int row, const QString &text)
{
    w.editing().selectCell(w.main(), column, row);
    QTest::keyClick(w.keyTarget(), text.front().toLatin1());
    QCoreApplication::processEvents();
    ASSERT_NE(w.field(), nullptr);
    // Letters beyond ASCII come as the text of a key the toolkit does not name.
    for (const QChar c : text.mid(1)) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w.field(), c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w.field(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    w.key(Qt::Key_Return);
}

} // namespace

TEST(TypedDates, MonthNamesAndTheLocalesOrderReadAsTheyAreMeant)
{
    const TypedDate cases[] = {
        {"fr_FR", "French", "%A %e %B %Y", "5 mars 2030", QDate(2030, 3, 5), "mardi 5 mars 2030"},
        {"fr_FR", "French", "%A %e %B %Y", "jeudi 17 décembre 2026", QDate(2026, 12, 17),
         "jeudi 17 décembre 2026"},
        {"fr_FR", "French", "%d/%m/%Y", "5 févr. 2030", QDate(2030, 2, 5), "05/02/2030"},
        {"fr_FR", "French", "%A %e %B %Y", "5 mars 2101", std::nullopt, ""},
        {"en_US", "English", "%A, %B %e, %Y", "March 5, 2030", QDate(2030, 3, 5), "Tuesday, March 5, 2030"},
        {"en_US", "English", "%n/%e/%y", "Mar 5 2030", QDate(2030, 3, 5), "3/5/30"},
        {"en_US", "English", "%n/%e/%y", "03/04/2024", QDate(2024, 3, 4), "3/4/24"},
        {"en_US", "English", "%b %e, %Y", "12/01/2024", QDate(2024, 12, 1), "Dec 1, 2024"},
        {"en_US", "English", "%n/%e/%y", "$8.50", std::nullopt, ""},
        {"de_DE", "German", "%A, %e. %B %Y", "5. März 2030", QDate(2030, 3, 5), "Dienstag, 5. März 2030"},
        {"de_DE", "German", "%d.%m.%Y", "5. Okt. 2030", QDate(2030, 10, 5), "05.10.2030"},
        {"de_DE", "German", "%d.%m.%Y", "5. März 2101", std::nullopt, ""},
        {"es_ES", "Spanish", "%A, %e de %B de %Y", "5 de marzo de 2030", QDate(2030, 3, 5),
         "martes, 5 de marzo de 2030"},
        {"es_ES", "Spanish", "%d/%m/%Y", "03/04/2024", QDate(2024, 4, 3), "03/04/2024"},
        // A word that is no month's name nor any word of dates: no date.
        {"fr_FR", "French", "%A %e %B %Y", "7 xyz", std::nullopt, ""},
        {"fr_FR", "French", "%d/%m/%Y", "1er ao", std::nullopt, ""},
        {"fr_FR", "French", "%d/%m/%Y", "1er mars 2030", QDate(2030, 3, 1), "01/03/2030"},
        {"en_US", "English", "%n/%e/%y", "7 xyz", std::nullopt, ""},
        {"de_DE", "German", "%d.%m.%Y", "7 xyz", std::nullopt, ""},
        {"es_ES", "Spanish", "%d/%m/%Y", "7 xyz", std::nullopt, ""},
    };
    EditingWindow w;
    constexpr int date = 1;
    const int row = DocumentTest::firstDataRow(w.doc()) + 1;
    QVListDocument &core = w.core();
    QVDocumentSelection column;
    column.columns = {int(w.doc().tables().location(w.main(), date))};
    const QDate before(2001, 2, 3);
    for (const char *zone : {"UTC", "Europe/Paris", "Pacific/Kiritimati", "America/St_Johns"}) {
        const ZoneScope inZone(zone);
        for (const TypedDate &c : cases) {
            SCOPED_TRACE(std::string(zone) + " " + c.locale + " \"" + c.typed + '"');
            const PinnedLocale locale{QLocale(QString::fromLatin1(c.locale))};
            const PinnedLanguage language(QString::fromLatin1(c.language));
            core.setSelection(column);
            core.commitUseDateFormat(QString::fromLatin1(c.format));
            core.commitCellValue(quint32(row), quint32(column.columns.front()),
                                 before.startOfDay(Qt::LocalTime));
            w.beeps.reset();
            typeInto(w, date, row, QString::fromUtf8(c.typed));
            const QDateTime stored = w.value('M', date, row).toDateTime();
            if (!c.stored) {
                // Refused: a beep, the text stays in the editor, the cell as it was.
                EXPECT_EQ(w.beeps.count(), 1);
                ASSERT_NE(w.field(), nullptr);
                EXPECT_EQ(w.field()->text(), QString::fromUtf8(c.typed));
                w.key(Qt::Key_Escape);
                EXPECT_EQ(stored.date(), before);
                continue;
            }
            if (w.editor())
                w.key(Qt::Key_Escape);
            EXPECT_EQ(stored.date(), *c.stored);
            const QVFormatterPtr formatter =
                core.list().formatterOfColumnAtIndex(quint32(column.columns.front()));
            ASSERT_TRUE(formatter);
            EXPECT_EQ(formatter->stringForObjectValue(stored), QString::fromUtf8(c.shown));
        }
    }
}

// A date that does not exist, typed with its day and its month in any
// language's order, is refused as a date past 2100 is: a beep, the editor
// open on the text, the cell as it was; never the month's last day nor
// December. The same day that exists is stored.
TEST(TypedDates, ADayThatDoesNotExistIsRefused)
{
    const TypedDate cases[] = {
        {"fr_FR", "French", "%d/%m/%Y", "31/2/2025", std::nullopt, ""},
        {"fr_FR", "French", "%d/%m/%Y", "29/02/2025", std::nullopt, ""},
        {"fr_FR", "French", "%A %e %B %Y", "31 avril 2025", std::nullopt, ""},
        {"fr_FR", "French", "%d/%m/%Y", "28/2/2025", QDate(2025, 2, 28), "28/02/2025"},
        {"en_US", "English", "%n/%e/%y", "2/31/2025", std::nullopt, ""},
        {"en_US", "English", "%n/%e/%y", "31/2/2025", std::nullopt, ""},
        {"en_US", "English", "%n/%e/%y", "2/28/2025", QDate(2025, 2, 28), "2/28/25"},
        {"en_GB", "English", "%d/%m/%Y", "31/2/2025", std::nullopt, ""},
        {"de_DE", "German", "%d.%m.%Y", "31.2.2025", std::nullopt, ""},
        {"de_DE", "German", "%d.%m.%Y", "2025-02-30", std::nullopt, ""},
        {"es_ES", "Spanish", "%d/%m/%Y", "31/4/2025", std::nullopt, ""},
        {"es_ES", "Spanish", "%d/%m/%Y", "30/4/2025", QDate(2025, 4, 30), "30/04/2025"},
    };
    EditingWindow w;
    constexpr int date = 1;
    const int row = DocumentTest::firstDataRow(w.doc()) + 1;
    QVListDocument &core = w.core();
    QVDocumentSelection column;
    column.columns = {int(w.doc().tables().location(w.main(), date))};
    const QDate before(2001, 2, 3);
    const ZoneScope inZone("Europe/Paris");
    for (const TypedDate &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.typed + '"');
        const PinnedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        const PinnedLanguage language(QString::fromLatin1(c.language));
        core.setSelection(column);
        core.commitUseDateFormat(QString::fromLatin1(c.format));
        core.commitCellValue(quint32(row), quint32(column.columns.front()), before.startOfDay(Qt::LocalTime));
        w.beeps.reset();
        typeInto(w, date, row, QString::fromUtf8(c.typed));
        const QDateTime stored = w.value('M', date, row).toDateTime();
        if (!c.stored) {
            EXPECT_EQ(w.beeps.count(), 1);
            ASSERT_NE(w.field(), nullptr);
            EXPECT_EQ(w.field()->text(), QString::fromUtf8(c.typed));
            w.key(Qt::Key_Escape);
            EXPECT_EQ(stored.date(), before);
            continue;
        }
        if (w.editor())
            w.key(Qt::Key_Escape);
        EXPECT_EQ(stored.date(), *c.stored);
        const QVFormatterPtr formatter =
            core.list().formatterOfColumnAtIndex(quint32(column.columns.front()));
        ASSERT_TRUE(formatter);
        EXPECT_EQ(formatter->stringForObjectValue(stored), QString::fromUtf8(c.shown));
    }
}
