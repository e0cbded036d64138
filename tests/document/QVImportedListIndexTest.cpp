// An imported list leaves its columns' indexes to be made when first read.
// Sorted, searched and quick-searched through the document, it shows the
// rows that the same list shows with every index made at once; a sort whose
// job is cancelled while the indexes are made answers no rows and leaves
// the indexes it did not reach waiting.
#include "document/QVListDocument.h"

#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"
#include "io/QVImportBuilder.h"
#include "model/QVList.h"
#include "model/QVQuickSearchItem.h"
#include "model/QVRowPipeline.h"
#include "model/QVSearchColumnPattern.h"
#include "model/QVSortPattern.h"
#include "platform/QVProgress.h"

#include "support/ZoneScope.h"

#include <gtest/gtest.h>

using namespace QVListFixtures;

namespace {

constexpr quint32 kImportedRows = 5000;

// Titles Nom, Montant, Jour, Code: accented and differently cased texts,
// numbers and dates with repeats and empty cells, so that ties and the
// collation count.
QByteArray importedFile()
{
    // The step of 7 shares no factor with the ten names, so ten rows in a row use each name once.
    // Row 1 reads "pena1,-39.5,29/02/2000,C828".
    const char *const names[] = {"Émile", "emile", "Zoé", "zoe", "Ærø", "", "Peña", "pena", "Œuvre", "abc"};
    const char *const days[] = {"31/03/2024", "1/1/1970", "", "29/02/2000", "05/06/2007"};
    QByteArray data = "Nom,Montant,Jour,Code\n";
    for (quint32 r = 0; r < kImportedRows; ++r) {
        data += names[(r * 7) % std::size(names)];
        data += QByteArray::number(r % 13);
        data += ',';
        // Every eleventh row, from row 0, has no number. The comma after it is added all the same,
        // so the later cells stay in their columns.
        if (r % 11 != 0)
            data += QByteArray::number(double(r % 97) - 40.5, 'f', 1);
        data += ',';
        data += days[(r * 3) % std::size(days)];
        data += ",C" + QByteArray::number((r * 7919) % 1013) + '\n';
    }
    return data;
}

// Each call parses the file again, so two lists made here share no columns or indexes.
std::shared_ptr<QVList> importedList()
{
    auto parser = std::make_unique<QVFileParser>(importedFile(), QStringLiteral("QVCSVFormat"));
    QVError error;
    EXPECT_TRUE(parser->load(&error)) << error.description().toStdString();
    QVImportMapping mapping;
    mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    mapping.setDateFormatter(std::make_shared<QVDateFormatter>(QStringLiteral("%d/%m/%Y"), false));
    // The fields exist only after this call, so the types of Montant and Jour are set below it.
    mapping.buildFields(parser->fieldsCount(), parser->fieldsAtLine(0));
    mapping.fields()[1].type = QVColumn::Number;
    mapping.fields()[2].type = QVColumn::Date;
    return std::shared_ptr<QVList>(QVImportBuilder::makeListFromFileParser(std::move(parser), mapping).release());
}

QString identifierOf(const QVList &list, quint32 c)
{
    return list.columnAtIndex(c)->identifier();
}

// The first key is the strongest, with rank 1. An ascending key is passed as -1, so {{2, false},
// {1, true}} gives column 2 order 1 at rank 1 and column 1 order -1 at rank 2.
std::shared_ptr<QVSortPattern> sortBy(const QVList &list, const std::vector<std::pair<quint32, bool>> &keys)
{
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("keys"));
    qint32 rank = 1;
    for (const auto &[column, ascending] : keys)
        sort->addColumnWithIdentifierInSortOrderInSortRank(identifierOf(list, column), ascending ? -1 : 1,
                                                           rank++);
    sort->adjustColumnsSortedNumber();
    return sort;
}

// A document over the imported list, and one over the same list with every
// index made at once.
struct ImportedDocuments
{
    // Members are made in this order: the language before the imports, and the lists before the
    // documents that take them.
    Language french{QStringLiteral("French")};
    std::shared_ptr<QVList> lazy = importedList();
    std::shared_ptr<QVList> eager = importedList();
    QVListDocument lazyDoc{lazy};
    QVListDocument eagerDoc{eager};

    ImportedDocuments()
    {
        // Reading index() is what makes it. This touches only the eager list, so the other one
        // keeps its indexes waiting.
        for (quint32 c = 0; c < eager->numberOfVisibleColumns(); ++c)
            eager->columnAtIndex(c)->index();
        lazyDoc.updateTableView(true);
        eagerDoc.updateTableView(true);
    }
    template <typename Change>
    void expectSameRows(const char *what, Change change)
    {
        SCOPED_TRACE(what);
        // Changes add up from one call to the next: a sort stays in force during the searches that
        // follow.
        change(lazyDoc, *lazy);
        change(eagerDoc, *eager);
        EXPECT_EQ(toVector(lazy->currentRows()), toVector(eager->currentRows()));
        // Two empty results would also be equal, so each step must find at least one row.
        EXPECT_GT(lazy->currentRows().numberOfItems(), 0u);
    }
};

// Cancels the job at its first step.
class CancelAtFirstStep final : public QVProgress
{
protected:
    void progressed(qint64 completed, qint64) override
    {
        // A report of zero is let through, so the job is cancelled only once it has finished
        // something. The cancel test needs this to find the first index made.
        if (completed > 0)
            cancel();
    }
};

} // namespace

TEST(ImportedListIndex, SortSearchAndQuickSearchFindWhatMadeIndexesFind)
{
    // Set before the lists are imported, so that the days are read in the same zone on every
    // machine.
    const ZoneScope zone("Europe/Paris");
    ImportedDocuments x;
    // 5000 and not 5001: the title line is no row.
    ASSERT_EQ(x.lazy->numberOfRecordedRows(), kImportedRows);
    for (quint32 c = 0; c < 4; ++c)
        EXPECT_TRUE(x.lazy->columnAtIndex(c)->isIndexDeferred()) << c;

    using P = QVSearchColumnPattern;
    x.expectSameRows("sorted by a text", [](QVListDocument &doc, QVList &list) {
        doc.commitUseSort(sortBy(list, {{0, true}}));
    });
    x.expectSameRows("sorted by a date then a number", [](QVListDocument &doc, QVList &list) {
        // With the sort before it, this one brings in all four columns, whose indexes are checked
        // at the end.
        doc.commitUseSort(sortBy(list, {{2, false}, {1, true}, {3, true}}));
    });
    x.expectSameRows("a text beginning with letters", [](QVListDocument &doc, QVList &list) {
        doc.commitUseSearch(searchOf(identifierOf(list, 0), P::BeginsWith, QStringLiteral("emi")));
    });
    x.expectSameRows("numbers between two bounds", [](QVListDocument &doc, QVList &list) {
        // The numbers end in .5, so the bounds take in -2.5 to 19.5, which is 23 of the 97 values.
        doc.commitUseSearch(searchOf(identifierOf(list, 1), P::Between, QStringLiteral("-3"), QStringLiteral("20")));
    });
    x.expectSameRows("a code equal to a value", [](QVListDocument &doc, QVList &list) {
        // Codes run through all 1013 values before repeating, so C17 is present, on four or five
        // of the 5000 rows.
        doc.commitUseSearch(searchOf(identifierOf(list, 3), P::Equal, QStringLiteral("C17")));
    });
    x.expectSameRows("a quick search", [](QVListDocument &doc, QVList &) {
        // Drops the search for C17 first, or the quick search would look only among its few rows.
        doc.commitUseSearch(nullptr);
        doc.rowOptions().quickSearchWords = QVQuickSearchItem::itemsWithFilterString(QStringLiteral("zoé"));
        doc.rowOptions().quickSearchFlags = QVRowPipelineOptions::kQuickSearchCells;
        // Setting the options alone does not go through a commit, so the rows are recomputed here.
        doc.updateTableViewRows(true);
    });
    for (quint32 c = 0; c < 4; ++c)
        EXPECT_TRUE(x.lazy->columnAtIndex(c)->isIndexConsistent()) << c;
}

TEST(ImportedListIndex, CancelWhileIndexesAreMadeAnswersNoRows)
{
    const ZoneScope zone("Europe/Paris");
    Language french(QStringLiteral("French"));
    const std::shared_ptr<QVList> list = importedList();
    // Two sort columns, so that one index is still to be made when the first is done.
    list->setCurrentSort(sortBy(*list, {{0, true}, {3, true}}));
    CancelAtFirstStep progress;
    EXPECT_EQ(displayedDataRows(*list, {}, &progress).numberOfItems(), 0u);
    EXPECT_TRUE(progress.isCancelled());
    EXPECT_FALSE(list->columnAtIndex(0)->isIndexDeferred());
    EXPECT_TRUE(list->columnAtIndex(3)->isIndexDeferred());
    // Column 1 is not in the sort, so its index waits whether or not the job is cancelled.
    EXPECT_TRUE(list->columnAtIndex(1)->isIndexDeferred());
    // Asked again, the job makes what it left and sorts.
    QVProgress whole;
    // A new progress object is used because the first one stays cancelled. Column 0 already has
    // its index, so column 3 is the one left to make.
    EXPECT_EQ(displayedDataRows(*list, {}, &whole).numberOfItems(), kImportedRows);
    EXPECT_FALSE(list->columnAtIndex(3)->isIndexDeferred());
    EXPECT_EQ(whole.completed(), whole.total());
}
