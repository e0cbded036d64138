// Rows imported into the open list: one step of the Edit menu that marks
// the document changed, empty cells for fields that do not read (counted),
// the rows sorted into the list's groups, and an undo that gives the list
// back exactly.
#include "DocumentFixtures.h"

#include "io/QVFileParser.h"
#include "io/QVTextImportOptions.h"
#include "model/QVListArchive.h"
#include "support/ProgressRecorder.h"
#include "support/ZoneScope.h"

#include "values/QVDateArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace DocumentFixtures;

namespace {

// What an undo must give back: every cell, every total and the rows shown.
QStringList cellsAndRows(const QVList &list)
{
    // Cells are compared as text, so an empty number matches itself: as doubles, two NaN never
    // compare equal.
    QStringList lines;
    for (const QVColumnPtr &column : list.columns()) {
        // The total goes in beside the identifier, so an undo that restores the cells but leaves a
        // stale total still fails.
        QStringList cells{column->identifier(), column->total().toString()};
        for (quint32 r = 0; r < column->nombre(); ++r)
            cells << column->objectValueAtLocation(r).toString();
        lines << cells.join(u'|');
    }
    // The entries are taken raw, negative ones standing for break rows, so their order and the
    // numbering of the breaks must come back too.
    QStringList shown;
    for (quint32 p = 0; p < list.currentRows().numberOfItems(); ++p)
        shown << QString::number(list.currentRows().intAtLocation(p));
    return lines << shown.join(u' ');
}

// Members are built in the order declared: `document` takes `made.list`, so `made` has to stay
// above it.
struct Imported
{
    TotalsList made = totalsList(60);
    QVListDocument document{made.list};
    // The first line reads in full, the second has a word where a number and a date belong, and
    // the third leaves both empty. Only the second should count as unreadable.
    QVFileParser parser{"group 000001;12,5;24/12/2023;x\n"
                        "nouveau;douze;bientôt;y\n"
                        "nouveau;;;z\n",
                        QStringLiteral("QVCSVFormat")};
    QVTextImportOptions options;

    Imported()
    {
        // An ASSERT cannot be used here: it returns from the function, which a constructor does
        // not allow.
        EXPECT_TRUE(parser.load());
        document.updateTableView(true);
        options = QVTextImportOptions::guessedFrom(parser);
        // Both formats are set over the guess, so that "12,5" is 12.5 and 24/12 is a day then a
        // month whatever was guessed from these few lines.
        options.numberFormat = QVTextImportOptions::DecimalComma;
        options.dateOrder = QVTextImportOptions::DayMonthYear;
        options.applyFormats();
        // The fourth field would fill the formula column: it is refused.
        options.buildTemplateFieldsFor(parser, {made.key->identifier(), made.amount->identifier(),
                                                made.when->identifier(), made.running->identifier()});
    }
};

} // namespace

TEST(ListDocumentImport, AppendsTheRowsAsOneStepThatUndoesExactly)
{
    // One zone lies east of UTC and the other west, so a date shifted by the offset would land on
    // another day in one of them. The scope is opened before the fixture, which is built and
    // destroyed inside it.
    for (const char *zone : {"Europe/Paris", "America/Sao_Paulo"}) {
        ZoneScope scope(zone);
        Imported imported;
        QVListDocument &document = imported.document;
        const std::string before = cellsAndRows(document.list()).join(u'\n').toStdString();
        const quint32 displayed = document.list().numberOfDisplayedRows();
        QVListDocument::ImportReport report;
        ASSERT_TRUE(document.importFromFileParser(imported.parser, imported.options.mapping, &report));
        EXPECT_EQ(report.rows, 3u);
        EXPECT_EQ(report.unreadableFields, 2u); // "douze" and "bientôt"
        QVList &list = document.editableList();
        // 60 rows and 3 imported; the new ones are stored at 60, 61 and 62, wherever the sort
        // shows them.
        ASSERT_EQ(list.numberOfRecordedRows(), 63u);
        EXPECT_GT(list.numberOfDisplayedRows(), displayed);
        EXPECT_DOUBLE_EQ(imported.made.amount->objectValueAtLocation(60).toDouble(), 12.5);
        EXPECT_TRUE(std::isnan(imported.made.amount->objectValueAtLocation(61).toDouble()));
        EXPECT_EQ(imported.made.when->objectValueAtLocation(60).toDateTime().date(), QDate(2023, 12, 24));
        // The unreadable date (row 61) and the empty one (row 62) end up as the same null date;
        // only the report's count tells them apart.
        EXPECT_EQ(imported.made.when->objectValueAtLocation(61).toDateTime(), QVDateArray::nullDate());
        EXPECT_EQ(imported.made.when->objectValueAtLocation(62).toDateTime(), QVDateArray::nullDate());
        EXPECT_TRUE(document.undoManager().canUndo());
        EXPECT_TRUE(document.isDocumentEdited());

        // A single undo has to bring back the whole snapshot, taken before the import.
        document.undoManager().undo();
        EXPECT_EQ(cellsAndRows(list).join(u'\n').toStdString(), before) << zone;
        document.undoManager().redo();
        EXPECT_EQ(list.numberOfRecordedRows(), 63u);
        EXPECT_DOUBLE_EQ(imported.made.amount->objectValueAtLocation(60).toDouble(), 12.5);
    }
}

TEST(ListDocumentImport, ACancelledOrEmptyImportChangesNothing)
{
    Imported imported;
    const QByteArray before = archivedDataWithList(imported.document.list());
    ProgressRecorder cancelling(1);
    EXPECT_FALSE(imported.document.importFromFileParser(imported.parser, imported.options.mapping, nullptr,
                                                        &cancelling));
    // A copy of the mapping with each field switched off leaves nothing to import, which must be
    // refused rather than add blank rows.
    QVImportMapping none = imported.options.mapping;
    for (QVImportMapping::Field &field : none.fields())
        field.on = false;
    EXPECT_FALSE(imported.document.importFromFileParser(imported.parser, none));
    // Compared once after both refusals: a change left by either would show in the archived bytes.
    EXPECT_EQ(archivedDataWithList(imported.document.list()), before);
    EXPECT_FALSE(imported.document.undoManager().canUndo());
}

// What a division by zero shows, "∞" and "-∞", reads back into a number
// column as the infinities it stands for.
TEST(ListDocumentImport, InfinitiesReadBackIntoNumberColumns)
{
    TotalsList made = totalsList(4);
    QVListDocument document(made.list);
    document.updateTableView(true);
    // Semicolons separate the fields, so the comma of the third line stays inside its value, where
    // it is the decimal sign: the infinity must not be read from the start of the text with the
    // rest dropped.
    QVFileParser parser("a;\u221E\nb;-\u221E\nc;-\u221E,5\n", QStringLiteral("QVCSVFormat"));
    ASSERT_TRUE(parser.load());
    QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
    options.numberFormat = QVTextImportOptions::DecimalComma;
    options.applyFormats();
    options.buildTemplateFieldsFor(parser, {made.key->identifier(), made.amount->identifier()});
    QVListDocument::ImportReport report;
    ASSERT_TRUE(document.importFromFileParser(parser, options.mapping, &report));
    const QVColumnPtr amount = document.list().columnWithIdentifier(made.amount->identifier());
    // The list starts with 4 rows, stored at 0 to 3, so the three imported lines are at 4, 5 and
    // 6.
    EXPECT_EQ(amount->objectValueAtLocation(4).toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(amount->objectValueAtLocation(5).toDouble(), -std::numeric_limits<double>::infinity());
    // Anything else about it is no number.
    EXPECT_TRUE(std::isnan(amount->objectValueAtLocation(6).toDouble()));
    EXPECT_EQ(report.unreadableFields, 1u);
}
