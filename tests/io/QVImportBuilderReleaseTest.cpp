// The import that lets its parser go once the columns are filled builds the
// same list as the one that only borrows the parser: the same cells, the
// same indexes, whatever the texts' lengths do along the file, and whether
// the parser gives back the lines' bytes as they are read or not.
#include "io/QVImportBuilder.h"
#include "model/QVList.h"
#include "values/QVDateArray.h"
#include "values/QVStringArray.h"

#include "support/ZoneScope.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

namespace {

std::unique_ptr<QVFileParser> releaseTestParser(const QByteArray &data)
{
    auto parser = std::make_unique<QVFileParser>(data, QStringLiteral("QVCSVFormat"));
    QVError error;
    EXPECT_TRUE(parser->load(&error)) << error.description().toStdString();
    return parser;
}

QVImportMapping releaseTestMapping(const QVFileParser &parser)
{
    QVImportMapping mapping;
    mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    mapping.setDateFormatter(std::make_shared<QVDateFormatter>(QStringLiteral("%d/%m/%Y %H:%M"), false));
    mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(0));
    mapping.fields()[1].type = QVColumn::Number;
    mapping.fields()[2].type = QVColumn::Date;
    return mapping;
}

// The same cells, bit for bit, and the same indexes.
void expectSameLists(const QVList &list, const QVList &expected, quint32 rows)
{
    ASSERT_EQ(list.numberOfRecordedRows(), rows);
    ASSERT_EQ(expected.numberOfRecordedRows(), rows);
    for (quint32 c = 0; c < expected.numberOfVisibleColumns(); ++c) {
        const QVColumn &column = *list.columnAtIndex(c);
        const QVColumn &other = *expected.columnAtIndex(c);
        ASSERT_EQ(column.type(), other.type()) << c;
        EXPECT_TRUE(column.isIndexConsistent()) << c;
        EXPECT_EQ(column.getMainIndexInAscendingOrder(true).integers(),
                  other.getMainIndexInAscendingOrder(true).integers())
            << c;
        for (quint32 r = 0; r < rows; ++r) {
            const QVariant value = column.objectValueAtLocation(r);
            const QVariant wanted = other.objectValueAtLocation(r);
            if (column.type() == QVColumn::Number)
                ASSERT_EQ(std::bit_cast<quint64>(value.toDouble()), std::bit_cast<quint64>(wanted.toDouble()))
                    << r;
            else if (column.type() == QVColumn::Date)
                ASSERT_EQ(QVDateArray::timeIntervalFromDateTime(value.toDateTime()),
                          QVDateArray::timeIntervalFromDateTime(wanted.toDateTime()))
                    << r;
            else
                ASSERT_EQ(value, wanted) << r << " " << c;
        }
    }
}

} // namespace

// A parser that holds the file's bytes alone gives back the memory of the
// lines every column has read while the others are filled; one whose bytes
// are held elsewhere too leaves them whole. Either way the list is the one
// a borrowed parser gives: texts read in ranges of rows, joined in order,
// quoted fields holding commas and doubled quotes, accents, empty cells.
TEST(QVImportBuilderRelease, LinesGivenBackAsReadGiveTheSameList)
{
    const ZoneScope zone("Europe/Paris");
    const quint32 rows = 60000;
    const char *const texts[] = {"Müller", "\"Dupont, Jean\"", "", "\"dit \"\"le Grand\"\"\"", "Ωμέγα",
                                 "  espacé  ", "Zoë"};
    const char *const dates[] = {"31/03/2024", "1/1/1970", "", "05/06/2007 10:15", "x"};
    QByteArray data = "Texte,Nombre,Date,Ref\n";
    for (quint32 r = 0; r < rows; ++r) {
        data += texts[r % std::size(texts)] + QByteArray::number(r % 5 == 0 ? r : r % 31);
        data += ',' + (r % 17 == 0 ? QByteArray() : QByteArray::number(double(r % 997) / 8.0));
        data += ',' + QByteArray(dates[r % std::size(dates)]) + ",R" + QByteArray::number(r * 7 % 4099) + '\n';
    }
    const QByteArray kept(data.constData(), data.size()); // a copy of its own
    const std::unique_ptr<QVFileParser> borrowed = releaseTestParser(data);
    const QVImportMapping mapping = releaseTestMapping(*borrowed);
    const auto expected = QVImportBuilder::makeListFromFileParser(*borrowed, mapping);
    ASSERT_TRUE(expected);

    // Bytes of the parser's own (the array it was made from gone).
    auto alone = releaseTestParser(QByteArray(data.constData(), data.size()));
    const auto list = QVImportBuilder::makeListFromFileParser(std::move(alone), mapping);
    ASSERT_TRUE(list);
    expectSameLists(*list, *expected, rows);

    // Bytes shared with `data`: kept whole.
    const auto shared = QVImportBuilder::makeListFromFileParser(releaseTestParser(data), mapping);
    ASSERT_TRUE(shared);
    expectSameLists(*shared, *expected, rows);
    EXPECT_EQ(data, kept);
}

TEST(QVImportBuilderRelease, ParserGivesBackOnlyBytesItHoldsAlone)
{
    QByteArray data = "a,b\n";
    for (int r = 0; r < 20000; ++r)
        data += "ligne " + QByteArray::number(r) + ",valeur\n";
    const QByteArray kept(data.constData(), data.size());
    auto shared = releaseTestParser(data);
    EXPECT_FALSE(shared->holdsWorkingBytesAlone());
    shared->giveBackLines(1, 19000);
    EXPECT_EQ(data, kept);
    EXPECT_EQ(shared->fieldAtLine(10, 0), std::optional<QString>(QStringLiteral("ligne 9")));

    auto alone = releaseTestParser(QByteArray(data.constData(), data.size()));
    ASSERT_TRUE(alone->holdsWorkingBytesAlone());
    alone->giveBackLines(1000, 19000);
    // The lines around the range, even those sharing a page with it, read as they were.
    for (const quint32 line : {1u, 999u, 19000u, 20000u})
        EXPECT_EQ(alone->fieldAtLine(line, 0),
                  std::optional<QString>(QStringLiteral("ligne ") + QString::number(line - 1)))
            << line;
}

TEST(QVImportBuilderRelease, OwnedParserGivesTheSameList)
{
    const ZoneScope zone("Europe/Paris");
    // Enough rows to fill the columns on threads. The text column's rows
    // that a sample of 1,024 spread rows does not read hold long texts, so
    // that the room guessed from the sample runs out and must grow; dates
    // of 16 bytes and more (with a time) sit beside short ones.
    const quint32 rows = 6000;
    std::set<quint32> sampled;
    for (quint32 k = 0; k < 1024; ++k)
        sampled.insert(quint32(quint64(k) * rows / 1024));
    const char *const dates[] = {"31/03/2024", "1/1/1970", "31/03/2024 02:30", "05/06/2007  10:15", "", "x"};
    QByteArray data = "Texte,Nombre,Date,Ref\n";
    for (quint32 r = 0; r < rows; ++r) {
        data += sampled.count(r) ? QByteArray("t") : QByteArray(40 + r % 7, char('a' + r % 26));
        data += ',' + QByteArray::number(r % 97) + ',' + dates[r % std::size(dates)] + ",R" + QByteArray::number(r);
        data += '\n';
    }
    const std::unique_ptr<QVFileParser> borrowed = releaseTestParser(data);
    const QVImportMapping mapping = releaseTestMapping(*borrowed);
    const auto expected = QVImportBuilder::makeListFromFileParser(*borrowed, mapping);
    const auto list = QVImportBuilder::makeListFromFileParser(releaseTestParser(data), mapping);
    ASSERT_TRUE(expected);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->numberOfRecordedRows(), rows);
    ASSERT_EQ(list->numberOfDisplayedRows(), rows);
    for (quint32 p = 0; p < rows; ++p)
        EXPECT_EQ(list->whereIsRecordedDisplayedRow(p), qint32(p));
    for (quint32 c = 0; c < 4; ++c) {
        const QVColumn &column = *list->columnAtIndex(c);
        const QVColumn &other = *expected->columnAtIndex(c);
        EXPECT_TRUE(column.isIndexConsistent()) << c;
        EXPECT_EQ(column.getMainIndexInAscendingOrder(true).integers(),
                  other.getMainIndexInAscendingOrder(true).integers())
            << c;
        for (quint32 r = 0; r < rows; ++r) {
            const QVariant value = column.objectValueAtLocation(r);
            const QVariant wanted = other.objectValueAtLocation(r);
            if (column.type() == QVColumn::Number)
                EXPECT_EQ(std::bit_cast<quint64>(value.toDouble()), std::bit_cast<quint64>(wanted.toDouble()));
            else if (column.type() == QVColumn::Date)
                EXPECT_EQ(QVDateArray::timeIntervalFromDateTime(value.toDateTime()),
                          QVDateArray::timeIntervalFromDateTime(wanted.toDateTime()))
                    << r;
            else
                EXPECT_EQ(value, wanted) << r << " " << c;
        }
    }
    // Long texts where the sample saw short ones.
    EXPECT_EQ(list->columnAtIndex(0)->objectValueAtLocation(1).toString().size(), 41);
    EXPECT_EQ(list->columnAtIndex(0)->objectValueAtLocation(0).toString(), QStringLiteral("t"));
}

TEST(QVImportBuilderRelease, AddingRowsAtOnceShowsThemInOrder)
{
    QVList list;
    list.addRowWithoutColumns(0);
    list.addRowsWithoutColumns(3);
    list.addRowsWithoutColumns(0);
    ASSERT_EQ(list.numberOfRecordedRows(), 4u);
    ASSERT_EQ(list.numberOfDisplayedRows(), 4u);
    for (quint32 p = 0; p < 4; ++p)
        EXPECT_EQ(list.whereIsRecordedDisplayedRow(p), qint32(p));
}
