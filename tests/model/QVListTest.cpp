/*
 * Checks that a list keeps its stored rows, its displayed rows and its columns in step while they
 * are edited. The displayed rows are an array of stored row numbers in which -1 marks a break row,
 * so deleting a stored row means renumbering that array. Columns are known by an identifier that
 * stays the same when they are hidden, renamed or moved, while a visible index does not. Undo
 * works through records that the list rewrites as it applies them, so that the same record can
 * then take the change back.
 */
#include "model/QVList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Copies the display order, break rows included as -1, into a vector that a test can compare in
// one go.
std::vector<qint32> displayed(const QVList &list)
{
    std::vector<qint32> rows;
    for (quint32 p = 0; p < list.currentRows().numberOfItems(); ++p)
        rows.push_back(list.currentRows().intAtLocation(p));
    return rows;
}

// Builds a display order by hand for setCurrentRows; -1 stands for a break row.
QVIntegerArray rowsOf(std::initializer_list<qint32> entries)
{
    QVIntegerArray rows;
    for (qint32 e : entries)
        rows.appendInt(e);
    return rows;
}

// A list of `count` rows and one visible text column holding "r0", "r1" ...
std::shared_ptr<QVColumn> addVisibleTextColumn(QVList &list, const QString &prefix)
{
    QVList::ColumnRecord record;
    record.columnType = QVColumn::Text;
    // The list makes the column and hands it back in the record. Unlike addColumnOfDataType, this
    // also puts the column on view.
    EXPECT_TRUE(list.addColumnFromDictionary(record));
    // The text carries the number the row has now, so after a deletion it tells which row moved
    // where.
    for (quint32 r = 0; r < list.numberOfRecordedRows(); ++r)
        record.column->setObjectValueAtLocation(prefix + QString::number(r), r);
    return record.column;
}

TEST(List, ANewListIsEmptyAndHandsOutRangOne)
{
    QVList list;
    EXPECT_EQ(list.numberOfColumns(), 0u);
    EXPECT_EQ(list.numberOfRecordedRows(), 0u);
    EXPECT_EQ(list.numberOfDisplayedRows(), 0u);
    // The counter gives the number of the next column, hence Rang 1 below.
    EXPECT_EQ(list.nextColumnIdentifier(), 1u);
    EXPECT_FALSE(list.preferences().has_value());
    EXPECT_EQ(list.fileVersion(), 0u);
    EXPECT_TRUE(list.currentLabel());
    EXPECT_TRUE(list.currentSheet());
    EXPECT_EQ(list.addColumnOfDataType(QVColumn::Text)->identifier(), QStringLiteral("Rang 1"));
}

TEST(List, ANewColumnHoldsEmptyValuesAndIsNotShown)
{
    QVList list;
    for (int i = 0; i < 3; ++i)
        list.addRow(quint32(i));
    const QVColumnPtr column = list.addColumnOfDataType(QVColumn::Number);
    ASSERT_TRUE(column);
    // The column is added after the rows and must get a cell for each of them, or its row numbers
    // would not match the list's.
    EXPECT_EQ(column->nombre(), 3u);
    for (quint32 r = 0; r < 3; ++r)
        EXPECT_TRUE(std::isnan(column->objectValueAtLocation(r).toDouble()));
    EXPECT_EQ(list.indexOfColumnWithIdentifier(column->identifier()), kQVNotFound);
    EXPECT_EQ(list.columnWithIdentifier(column->identifier()), column);
    // No column type has the number 5: the result is null and the count stays at 1.
    EXPECT_FALSE(list.addColumnOfDataType(5));
    EXPECT_EQ(list.numberOfColumns(), 1u);
    EXPECT_TRUE(list.isConsistent());
}

TEST(List, IdentifiersAreNeverHandedOutTwice)
{
    QVList list;
    list.addColumnOfDataType(QVColumn::Text);
    QVList::ColumnRecord record{list.addColumnOfDataType(QVColumn::Text), std::nullopt, std::nullopt, 0};
    EXPECT_EQ(record.column->identifier(), QStringLiteral("Rang 2"));
    list.deleteColumnFromDictionary(record);
    // Deleting Rang 2 does not give its number back, so an identifier kept in a record or a
    // pattern cannot come to mean another column.
    EXPECT_EQ(list.addColumnOfDataType(QVColumn::Date)->identifier(), QStringLiteral("Rang 3"));
    EXPECT_FALSE(list.columnWithIdentifier(QStringLiteral("Rang 2")));
}

TEST(List, IdentifiersOrderByNumber)
{
    // Compared as text, Rang 10 would come before Rang 9; comparing the numbers puts it after,
    // hence 1.
    EXPECT_EQ(QVList::compareColumnIdentifiers(QStringLiteral("Rang 10"), QStringLiteral("Rang 9")), 1);
    EXPECT_EQ(QVList::compareColumnIdentifiers(QStringLiteral("Rang 2"), QStringLiteral("Rang 2")), 0);
    EXPECT_EQ(QVList::numberOfColumnIdentifier(QStringLiteral("Rang 42")), 42);
    // Without a number to read the answer is 0, which is below the first identifier handed out.
    EXPECT_EQ(QVList::numberOfColumnIdentifier(QStringLiteral("R")), 0);
}

// A display order, the stored row to delete, and the display order that must result.
struct DeleteCase
{
    std::vector<qint32> before;
    qint32 deleted;
    std::vector<qint32> after;
};

TEST(List, DeletingAStoredRowRenumbersTheDisplayedRows)
{
    // In the first case the entry 0 goes, 2 becomes 1, 1 becomes 0 and the break row stays. In the
    // last, -1 names no stored row, so nothing changes; it must not be taken for the break entry.
    const std::vector<DeleteCase> cases = {
        {{2, -1, 0, 1}, 0, {1, -1, 0}},
        {{2, -1, 0}, 1, {1, -1, 0}}, // row 1 filtered out: the rows above it still move down
        {{2, -1, 0, 1}, -1, {2, -1, 0, 1}},
    };
    for (const DeleteCase &c : cases) {
        QVList list;
        for (int i = 0; i < 3; ++i)
            list.addRow(quint32(i));
        const auto column = addVisibleTextColumn(list, QStringLiteral("r"));
        QVIntegerArray rows;
        for (qint32 e : c.before)
            rows.appendInt(e);
        // Set after the rows and texts are in place, since addRow changes the display order too.
        list.setCurrentRows(rows);
        list.deleteRecordedRow(c.deleted);
        EXPECT_EQ(displayed(list), c.after);
        EXPECT_EQ(list.numberOfDisplayedRows(), quint32(c.after.size()));
        if (c.deleted >= 0) {
            EXPECT_EQ(list.numberOfRecordedRows(), 2u);
            // With row 0 deleted, r1 moves down to location 0; with row 1 deleted, r0 stays where
            // it was.
            EXPECT_EQ(column->objectValueAtLocation(0).toString(), c.deleted == 0 ? "r1" : "r0");
        }
    }
}

TEST(List, AddingAndDeletingDisplayedAndBreakRows)
{
    QVList list;
    list.addRow(0);
    list.addRow(0); // shown first
    EXPECT_EQ(displayed(list), (std::vector<qint32>{1, 0}));
    // Position 1 lies between the two rows; the second argument is the entry put there.
    list.addBreakRow(1, -1);
    EXPECT_EQ(displayed(list), (std::vector<qint32>{1, -1, 0}));
    list.deleteDisplayedRow(1); // a break row: nothing
    EXPECT_EQ(list.numberOfRecordedRows(), 2u);
    list.deleteBreakRow(1);
    // Display position 0 holds stored row 1. Its deletion leaves stored row 0 with its number
    // unchanged.
    list.deleteDisplayedRow(0);
    EXPECT_EQ(displayed(list), (std::vector<qint32>{0}));
    EXPECT_EQ(list.whereIsDisplayedRecordedRow(0), 0);
    // A row that is not displayed gives -1, not kQVNotFound as for columns.
    EXPECT_EQ(list.whereIsDisplayedRecordedRow(5), -1);
    list.removeAllRows();
    EXPECT_EQ(list.numberOfRecordedRows(), 0u);
    EXPECT_EQ(list.numberOfDisplayedRows(), 0u);
}

TEST(List, PreviousRowSkipsBreakRows)
{
    QVList list;
    for (int i = 0; i < 2; ++i)
        list.addRow(quint32(i));
    const auto column = addVisibleTextColumn(list, QStringLiteral("r"));
    list.setCurrentRows(rowsOf({0, -1, 1}));
    EXPECT_FALSE(list.objectValueForColumnPreviousRow(*column, 0).isValid());
    EXPECT_FALSE(list.objectValueForColumnPreviousRow(*column, 1).isValid());
    // Position 1 is a break row and is passed over, so the row before position 2 is stored row 0.
    EXPECT_EQ(list.objectValueForColumnPreviousRow(*column, 2).toString(), QStringLiteral("r0"));
    EXPECT_EQ(list.stringForRowColumn(1, 0), QStringLiteral("rupture"));
    EXPECT_EQ(list.stringForRowColumn(2, 0), QStringLiteral("r1"));
    EXPECT_EQ(list.stringForPreviousRowColumn(2, 0), QStringLiteral("r0"));
    // Null, not merely empty: a caller can tell a missing previous row from a previous cell
    // without text.
    EXPECT_TRUE(list.stringForPreviousRowColumn(0, 0).isNull());
    // A break row gives its word once and the line end, with no cell values.
    EXPECT_EQ(list.stringForRow(1), QStringLiteral("rupture\n"));
    EXPECT_FALSE(list.objectValueForColumnRow(*column, 1).isValid());
}

TEST(List, CellEditRecordsSwapValues)
{
    QVList list;
    list.addRow(0);
    addVisibleTextColumn(list, QStringLiteral("v"));
    // Emptied first, so that a null string and an invalid value both amount to no change; no
    // record is made for either, and so there is nothing to undo.
    list.columnAtIndex(0)->setObjectValueAtLocation(QString(), 0);
    const QVIdentifierPtr identifier = list.identifierForVisibleColumnAtIndex(0);
    EXPECT_FALSE(list.prepareToSetObjectValueForIdentifierRow(QString(), identifier, 0));
    EXPECT_FALSE(list.prepareToSetObjectValueForIdentifierRow(QVariant(), identifier, 0));
    auto record = list.prepareToSetObjectValueForIdentifierRow(QStringLiteral("new"), identifier, 0);
    ASSERT_TRUE(record);
    // Applying the record swaps its value with the cell's. The first call writes "new" and keeps
    // the old empty text; the second puts that text back, so one record serves both undo and redo.
    list.cellValueFromDictionary(*record);
    EXPECT_EQ(list.objectValueForIdentifierRow(*identifier, 0).toString(), QStringLiteral("new"));
    list.cellValueFromDictionary(*record);
    EXPECT_EQ(list.objectValueForIdentifierRow(*identifier, 0).toString(), QString());
    quint32 row = 0;
    quint32 column = 0;
    list.cellLocationFromDictionary(*record, &row, &column);
    EXPECT_EQ(row, 0u);
    EXPECT_EQ(column, 0u);
    // The record knows its column by identifier, so once the column is hidden there is no visible
    // index to report.
    list.removeColumnPatternAtIndex(0);
    list.cellLocationFromDictionary(*record, &row, &column);
    EXPECT_EQ(column, kQVNotFound);
}

TEST(List, RenamingMovesTheColumnInTitleOrderOnly)
{
    QVList list;
    const auto a = addVisibleTextColumn(list, "a");
    const auto b = addVisibleTextColumn(list, "b");
    // Titles are ordered without regard to case: by character code Beta would come before alpha.
    // Only the title order changes, and the visible index 0 still belongs to the first column.
    list.setTitleOfColumnAtIndex(QStringLiteral("Beta"), 0);
    list.setTitleOfColumnAtIndex(QStringLiteral("alpha"), 1);
    EXPECT_EQ(list.identifiersOfColumns(), (QStringList{b->identifier(), a->identifier()}));
    EXPECT_EQ(list.namesOfColumns(), (QStringList{"alpha", "Beta"}));
    EXPECT_EQ(list.identifierOfColumnAtIndex(0), a->identifier());
    EXPECT_EQ(list.columnsWithTitle(QStringLiteral("BETA")).size(), 1u);
}

// Columns added together take the identifiers and the title order that
// adding them one at a time gives; a column of an unknown type is not made.
TEST(List, ColumnsAddedTogetherAreAddedAsOneByOne)
{
    const QList<quint32> types = {QVColumn::Text, QVColumn::Number, 5,
                                  QVColumn::Date, QVColumn::Text,   QVColumn::Text};
    const QStringList titles = {"Zebre", "ane", "Perdu", "Banane", "ANE", "cerise"};
    QVList together;
    together.addColumnOfDataType(QVColumn::Text)->setTitre(QStringLiteral("Bison"));
    const std::vector<QVColumnPtr> added = together.addColumnsOfDataTypes(types, titles);
    ASSERT_EQ(added.size(), 6u);
    // The result keeps one entry per type asked for, null for the unknown one, so its indexes
    // match those of the titles. The unknown type uses up no number either: Bison has 1, Zebre 2,
    // ane 3 and Banane 4.
    EXPECT_FALSE(added[2]);
    EXPECT_EQ(added[3]->identifier(), QStringLiteral("Rang 4"));
    EXPECT_EQ(added[3]->type(), quint32(QVColumn::Date));
    EXPECT_EQ(together.columnWithIdentifier(QStringLiteral("Rang 6")), added[5]);

    QVList oneByOne;
    oneByOne.addColumnOfDataType(QVColumn::Text)->setTitre(QStringLiteral("Bison"));
    for (qsizetype k = 0; k < types.size(); ++k) {
        const QVColumnPtr column = QVColumn::columnOfDataType(types[k], 0);
        if (!column)
            continue;
        // The title is set before the column is added, so that it can be placed by that title.
        column->setTitre(titles[k]);
        oneByOne.addColumn(column);
    }
    EXPECT_EQ(together.identifiersOfColumns(), oneByOne.identifiersOfColumns());
    // Titles that differ only in case stay in the order they were added: ane, then ANE.
    EXPECT_EQ(together.namesOfColumns(), (QStringList{"ane", "ANE", "Banane", "Bison", "cerise", "Zebre"}));
    EXPECT_EQ(together.nextColumnIdentifier(), 7u);
}

TEST(List, HiddenColumnsAreFoundButHaveNoVisibleIndex)
{
    QVList list;
    const auto column = addVisibleTextColumn(list, "x");
    // Only the pattern leaves the view; the column and its cells stay in the list.
    list.removeColumnPatternAtIndex(0);
    EXPECT_EQ(list.indexOfColumnWithIdentifier(column->identifier()), kQVNotFound);
    EXPECT_EQ(list.columnWithIdentifier(column->identifier()), column);
    EXPECT_EQ(list.maskedColumns().size(), 1u);
}

TEST(List, ColumnRecordsUndoEachOther)
{
    QVList list;
    list.addRow(0);
    const auto first = addVisibleTextColumn(list, "a");
    QVList::ColumnRecord record;
    record.columnType = QVColumn::Number;
    // Asks for the place before the existing column. The list uses it up, as the check for an
    // empty location shows.
    record.location = 0;
    ASSERT_TRUE(list.addColumnFromDictionary(record));
    const QVColumnPtr added = record.column;
    EXPECT_EQ(list.identifierOfColumnAtIndex(0), added->identifier());
    EXPECT_FALSE(record.location);
    ASSERT_TRUE(list.deleteColumnFromDictionary(record));
    EXPECT_EQ(list.numberOfColumns(), 1u);
    // Deleting stored the column's pattern under its visible index, 0, and this is what lets the
    // next call put it back in front.
    ASSERT_TRUE(record.currentPatterns);
    EXPECT_EQ(record.currentPatterns->firstKey(), 0u);
    ASSERT_TRUE(list.addColumnFromDictionary(record));
    EXPECT_EQ(list.identifierOfColumnAtIndex(0), added->identifier());
    EXPECT_EQ(list.identifierOfColumnAtIndex(1), first->identifier());
    // Adding the column back keeps its identifier Rang 2 and takes no new number.
    EXPECT_EQ(list.nextColumnIdentifier(), 3u);
    QVList::ColumnRecord bad;
    bad.columnType = 3;
    EXPECT_FALSE(list.addColumnFromDictionary(bad));
    EXPECT_TRUE(list.isConsistent());
}

TEST(List, RowValuesRoundTripForUndo)
{
    QVList list;
    list.addRow(0);
    const auto column = addVisibleTextColumn(list, "v");
    // Taken before the deletion, as the cells go with the row; the row added afterwards starts
    // empty and is filled from this map.
    const QVariantMap values = list.columnsValuesForRow(0);
    list.deleteRecordedRow(0);
    list.addRow(0);
    list.setColumnsValuesForRow(values, 0);
    EXPECT_EQ(column->objectValueAtLocation(0).toString(), QStringLiteral("v0"));
}

} // namespace
