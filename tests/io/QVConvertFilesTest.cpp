/*
 * Checks how QVConvertFiles sorts files by type name and how it turns text into a table of titles
 * and rows. Each test runs a list of cases: first the kinds, then the refusals with their error
 * codes, then the parsed contents, and last the treatment of blank lines. A conversion gives an
 * optional table, which is unset when the error is filled in.
 */
#include "io/QVConvertFiles.h"

#include <gtest/gtest.h>

namespace {
using Kind = QVConvertFiles::FileKind;
} // namespace

TEST(QVConvertFiles, KindsByTypeName)
{
    // Names are matched with their case: the CSV type in lower case is unknown.
    const std::pair<QString, Kind> cases[] = {
        {"Corvanel 3", Kind::Corvanel3},    {"QVTEXT1Format", Kind::Text},
        {"QVTEXT2Format", Kind::Text},      {"QVCSVFormat", Kind::CSV},
        {"QVXLSFormat", Kind::Spreadsheet}, {"QVXMLFormat", Kind::XML},
        {"QVVCFFormat", Kind::VCard},       {"", Kind::Unknown},
        {"qvcsvformat", Kind::Unknown},
    };
    for (const auto &[type, kind] : cases)
        EXPECT_EQ(QVConvertFiles::fileKindForType(type), kind) << type.toStdString();
}

TEST(QVConvertFiles, FilesItDoesNotConvertGetAnError)
{
    const std::pair<QString, int> cases[] = {
        {kQVXLSFormat, QVError::SpreadsheetFileError}, {kQVXMLFormat, QVError::XMLFileError},
        {kQVVCFFormat, QVError::FileUnreadableError},  {kQVCorvanel3Format, QVError::FileUnreadableError},
        {QString(), QVError::FileUnreadableError},
    };
    // The data would do as CSV, so it is the type that decides the error.
    for (const auto &[type, code] : cases) {
        SCOPED_TRACE(type.toStdString());
        QVError error;
        EXPECT_FALSE(QVConvertFiles::makeTableFrom("a;b\n", type, &error, QStringLiteral("/tmp/x")));
        EXPECT_EQ(error.code(), code);
    }
    // Empty data is reported before the type counts: vCard gives FileEmptyError here and
    // FileUnreadableError above.
    for (const QString &type : {kQVCSVFormat, kQVText1Format, kQVVCFFormat}) {
        QVError error;
        EXPECT_FALSE(QVConvertFiles::makeTableFrom(QByteArray(), type, &error, QStringLiteral("/tmp/x")));
        EXPECT_EQ(error.code(), QVError::FileEmptyError);
        EXPECT_EQ(error.filePath(), "/tmp/x");
    }
    QVError error;
    // Line ends alone count as an empty file too.
    EXPECT_FALSE(QVConvertFiles::makeTableFrom("\r\n\n", kQVCSVFormat, &error));
    EXPECT_EQ(error.code(), QVError::FileEmptyError);
}

TEST(QVConvertFiles, TitlesAndRows)
{
    // The title line fixes the number of columns, and titles are trimmed although values are not.
    // Quotes have no meaning, so the row with "c;d" splits into three pieces and the third is
    // dropped. Byte 8E cannot stand alone in UTF-8, which is how the Mac OS Roman case can be told
    // apart.
    const struct
    {
        const char *label;
        QString type;
        QByteArray data;
        QStringList titles;
        QList<QStringList> rows;
    } cases[] = {
        {"title line only", kQVCSVFormat, " Nom ;Ville\n", {"Nom", "Ville"}, {}},
        {"tab-separated", kQVText1Format, "Nom\tVille\nAnne\tLyon", {"Nom", "Ville"}, {{"Anne", "Lyon"}}},
        {"values are not trimmed, extra pieces dropped, missing ones empty",
         kQVCSVFormat,
         "Nom;Ville\n Anne ;Lyon;x\nPaul\n",
         {"Nom", "Ville"},
         {{" Anne ", "Lyon"}, {"Paul", ""}}},
        {"no quotes", kQVCSVFormat, "a;b\n\"c;d\";e\n", {"a", "b"}, {{"\"c", "d\""}}},
        {"UTF-8", kQVCSVFormat, "Pr\xC3\xA9nom\nRen\xC3\xA9\n", {u"Pr\u00E9nom"_qs}, {{u"Ren\u00E9"_qs}}},
        {"Mac OS Roman", kQVCSVFormat, "Pr\x8Enom\nRen\x8E\n", {u"Pr\u00E9nom"_qs}, {{u"Ren\u00E9"_qs}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto table = QVConvertFiles::makeTableFrom(c.data, c.type);
        ASSERT_TRUE(table.has_value());
        EXPECT_EQ(table->titles, c.titles);
        EXPECT_EQ(table->rows, c.rows);
    }
}

TEST(QVConvertFiles, BlankLinesAreHalvedWhateverTheLineEnds)
{
    // One blank line between rows leaves no row, two or three leave one
    // empty row, and CR LF or CR files give what LF files give.
    const QList<QStringList> oneRowBetween = {{"a"}, {""}, {"b"}};
    // The count of blank lines is halved and rounded down: 1 gives 0, while 2 and 3 give 1. Those
    // after the last row, as in the first case, add nothing.
    const std::pair<QByteArray, QList<QStringList>> cases[] = {
        {"T\na\n\nb\n\n\n", {{"a"}, {"b"}}},
        {"T\r\na\r\n\r\nb\r\n", {{"a"}, {"b"}}},
        {"T\na\n\n\nb", oneRowBetween},
        {"T\na\n\n\n\nb", oneRowBetween},
        {"T\r\na\r\n\r\n\r\n\r\nb\r\n", oneRowBetween},
        {"T\ra\r\r\rb\r", oneRowBetween},
    };
    for (const auto &[data, rows] : cases) {
        SCOPED_TRACE(data.toStdString());
        const auto table = QVConvertFiles::makeTableFromCSV(data);
        ASSERT_TRUE(table.has_value());
        EXPECT_EQ(table->titles, QStringList{"T"});
        EXPECT_EQ(table->rows, rows);
    }
}
