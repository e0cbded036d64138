// A list exported as ";" text by the program, in each of its languages,
// opened again: every field is guessed the type of the column it came from
// and every cell reads back as it was.
#include "formula/QVListFormulaColumns.h"
#include "formula/QVRecomputation.h"
#include "formula/QVRelation.h"
#include "io/QVDelimitedTextExport.h"
#include "io/QVImportBuilder.h"
#include "io/QVTextImportOptions.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "values/QVDateArray.h"
#include "values/QVDateTestSupport.h"
#include "values/QVDates.h"
#include "values/QVDurations.h"
#include "values/QVNumbers.h"

#include "support/ZoneScope.h"

#include "support/ProgramLanguages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One row of source data. Each field fills the column at its own position, name in column 0
// through seconds in column 5; column 6 is computed from dues, so no field stands for it.
struct ExportedMember
{
    const char *name;
    double dues; // shown with two decimals
    // Holds a day without a time. It is stored in the cell as the start of that day in the local
    // zone.
    QDate joined;
    double paid;
    double score;
    // May exceed a day: 3600 * 30 + 61 is 108061 seconds, or 30:01:01, so hours must not wrap at
    // 24 on the way out or back.
    double seconds;
};

// Dues of one digit, of hundreds and of thousands (grouped when shown), a
// nought and a negative; days whose day and month could trade places.
const ExportedMember kExportedMembers[] = {
    {"Ana López", 903, QDate(2026, 1, 5), 1, 4, 5400},
    {"Jörg Weiß", 5, QDate(2025, 12, 24), 0, 0, 59},
    {"Zoé Martin", 1234.5, QDate(2024, 2, 29), 1, 5, 3600 * 30 + 61},
    {"Bob Smith", 0, QDate(1999, 11, 3), 0, 2, 0},
    {"Chloé", -12.25, QDate(2026, 3, 29), 1, 1, 7200},
    {"Iñigo", 123456.75, QDate(2010, 7, 14), 0, 3, 45},
};

// The list as a person makes it: each column with the format a new column
// of its kind takes in the running language, check box, score and duration
// among the numbers, and a formula column of the dues doubled.
std::unique_ptr<QVList> membersList()
{
    auto list = std::make_unique<QVList>();
    // Types and titles run in parallel: index c picks both, and is also the position of the
    // pattern. The last Number is the column the formula fills.
    const quint32 types[] = {QVColumn::Text,   QVColumn::Number, QVColumn::Date,  QVColumn::Number,
                             QVColumn::Number, QVColumn::Number, QVColumn::Number};
    const char *titles[] = {"Nom", "Cotisation", "Adhésion", "Payé", "Note", "Durée", "Double"};
    for (quint32 c = 0; c < std::size(types); ++c) {
        const QVColumnPtr column = list->addColumnOfDataType(types[c]);
        column->setTitre(QString::fromUtf8(titles[c]));
        // The pattern is tied to its column by identifier, so the column has to be added first.
        list->insertColumnPatternAtIndex(QVColumnPattern::patternOfDataType(types[c], column->identifier()),
                                         c);
    }
    const auto kind = [](const char *format) {
        auto formatter = QVNumberFormatter::defaultFormatter();
        formatter->setFormat(QString::fromLatin1(format));
        return formatter;
    };
    // Columns 3 to 5 trade the formatter of their pattern for a special one. Dues and their double
    // keep the one a new number column gets.
    list->setFormatterOfColumnAtIndex(kind("CheckBox, regular"), 3);
    list->setFormatterOfColumnAtIndex(kind("Score, 5"), 4);
    list->setFormatterOfColumnAtIndex(QVDurations::HHMMSSFormatter(), 5);
    for (quint32 r = 0; r < std::size(kExportedMembers); ++r) {
        const ExportedMember &m = kExportedMembers[r];
        // The row has to exist before its cells are set.
        list->addRow(r);
        list->columnAtIndex(0)->setObjectValueAtLocation(QString::fromUtf8(m.name), r);
        list->columnAtIndex(1)->setObjectValueAtLocation(m.dues, r);
        // startOfDay gives the first moment that exists on that day, even where a clock change
        // skips midnight. It follows the zone in force now, so the list must be built inside the
        // caller's ZoneScope.
        list->columnAtIndex(2)->setObjectValueAtLocation(m.joined.startOfDay(Qt::LocalTime), r);
        list->columnAtIndex(3)->setObjectValueAtLocation(m.paid, r);
        list->columnAtIndex(4)->setObjectValueAtLocation(m.score, r);
        list->columnAtIndex(5)->setObjectValueAtLocation(m.seconds, r);
    }
    const QVColumnPtr doubled = list->columnAtIndex(6);
    auto relation = std::make_shared<QVRelation>();
    // The formula names the dues by column identifier, not by title, and so does not change with
    // the titles. Dues of 1234.5 give 2469, and -12.25 gives -24.5.
    relation->setFormule(QLatin1Char('[') + list->columnAtIndex(1)->identifier() + QStringLiteral("]*2"));
    relation->compileExpressionInColumn(*list, doubled);
    doubled->setRelation(relation);
    // Evaluated after the rows are filled, since the results are computed from the dues already in
    // the cells.
    QVRecomputation::evaluateRelationInRange(*list, QVListFormulaColumns(*list), *relation, 0,
                                             qint32(std::size(kExportedMembers)));
    return list;
}

} // namespace

TEST(OwnExportReadsBack, EveryKindOfColumnOpensAgainAsItWasInEveryLanguage)
{
    const PinnedToday today(QDate(2026, 1, 10));
    // One zone lies east of Greenwich and one west. Midnight in Madrid is still the previous day
    // in UTC, so a date that passed through UTC on the way would come back a day off.
    for (const char *zone : {"Europe/Madrid", "America/New_York"}) {
        const ZoneScope zoned(zone);
        for (const ProgramLanguage &language : kProgramLanguages) {
            SCOPED_TRACE(std::string(language.folder) + " " + zone);
            const PinnedLocale locale{QLocale(QString::fromLatin1(language.locale))};
            const PinnedLanguage running(QString::fromLatin1(language.folder));
            // Both managers are shared, so they are reloaded once the locale and language are
            // pinned and before the list takes its formats from them.
            QVNumbers::sharedManager().reloadNumbers();
            QVDates::sharedManager().reloadDates();
            const auto list = membersList();

            QVDelimitedTextExport::Options export_;
            export_.header = true;
            export_.encoding = QVDelimitedTextExport::UTF8;
            const QString text = QVDelimitedTextExport::textOfList(*list, export_);
            // The parser gets only bytes and a format name, so the separator has to be found from
            // the text itself.
            QVFileParser parser(QVDelimitedTextExport::bytesOfText(text, export_.encoding),
                                QStringLiteral("QVCSVFormat"));
            ASSERT_TRUE(parser.load());
            QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
            // Set before the fields are built, so that the exported header serves as titles and
            // does not count as a sample.
            options.mapping.setTargetMode(QVImportMapping::FirstLineTitles);
            options.buildFieldsFor(parser);
            QList<quint32> types;
            for (const QVImportMapping::Field &field : options.mapping.fields())
                types.append(field.type);
            // The whole list of types is compared at once, and a failure prints the exported text
            // to show which field misled the guess.
            EXPECT_EQ(types,
                      (QList<quint32>{QVColumn::Text, QVColumn::Number, QVColumn::Date, QVColumn::Number,
                                      QVColumn::Number, QVColumn::Number, QVColumn::Number}))
                << text.toStdString();

            const auto again = QVImportBuilder::makeListFromFileParser(parser, options.mapping);
            ASSERT_TRUE(again);
            // The durations show as durations again.
            const auto durations =
                std::dynamic_pointer_cast<const QVNumberFormatter>(again->formatterOfColumnAtIndex(5));
            // The cast gives null for a formatter of another class, so this stops the test before
            // the type is read.
            ASSERT_TRUE(durations);
            EXPECT_EQ(durations->type(), quint32(QVNumberFormatter::Duration));
            // Both lists are indexed by the same r below, so their row counts must agree first. A
            // header imported as data would show up here as one row too many.
            ASSERT_EQ(again->numberOfRecordedRows(), list->numberOfRecordedRows());
            // Runs over the formula column too: its results were exported as plain numbers and
            // must come back equal.
            for (quint32 c = 0; c < list->numberOfColumns(); ++c) {
                for (quint32 r = 0; r < list->numberOfRecordedRows(); ++r) {
                    const QVariant was = list->columnAtIndex(c)->objectValueAtLocation(r);
                    const QVariant is = again->columnAtIndex(c)->objectValueAtLocation(r);
                    if (list->typeOfColumnAtIndex(c) == QVColumn::Date) {
                        // Only the local day counts; a different time within that day would pass.
                        EXPECT_EQ(is.toDateTime().toLocalTime().date(), was.toDateTime().toLocalTime().date())
                            << c << "," << r;
                    } else if (list->typeOfColumnAtIndex(c) == QVColumn::Number) {
                        // Exact but for a few units in the last place. That is possible because
                        // the sample dues and their doubles need no more than the two decimals
                        // shown.
                        EXPECT_DOUBLE_EQ(is.toDouble(), was.toDouble()) << c << "," << r;
                    } else {
                        EXPECT_EQ(is.toString(), was.toString()) << c << "," << r;
                    }
                }
            }
        }
    }
    // The pinned locale and language went out of scope with the loops, so this reload brings the
    // shared managers back to the settings of the process for the tests that follow.
    QVNumbers::sharedManager().reloadNumbers();
    QVDates::sharedManager().reloadDates();
}
