/*
 * Feeds byte arrays held in memory to QVFileParser and compares what it finds with hand-written
 * rows, so no file is written and a path serves just to be found again in an error. A parser is
 * built from the bytes, a type and sometimes a path, then load() settles the encoding, the quote
 * and the separator and indexes the lines. The accessors are read after load() has succeeded,
 * which is why it is asserted first. Later tests change the separator, quote or encoding on a
 * loaded parser and expect lines, fields and flags to follow. Tables of cases name themselves
 * through SCOPED_TRACE, and each case gets a parser of its own.
 */
#include "io/QVFileParser.h"
#include "io/QVConvertFiles.h"
#include "io/QVTextCodec.h"

#include <gtest/gtest.h>

namespace {

using Rows = QList<QStringList>;

// Reads the whole file back through fieldsAtLine(). A line that does not decode would appear as an
// empty row rather than be left out, so row numbers stay line numbers.
Rows rowsOf(const QVFileParser &parser)
{
    Rows rows;
    for (quint32 i = 0; i < parser.lineCount(); ++i)
        rows.append(parser.fieldsAtLine(i));
    return rows;
}

// Six lines or more, so that the separator guess runs.
QByteArray sixLines(const QByteArray &line)
{
    QByteArray data;
    for (int i = 0; i < 6; ++i)
        data += line + "\n";
    return data;
}

// Builds UTF-16 bytes by hand so that byte order and mark can be chosen separately, whatever the
// machine's own order.
QByteArray utf16(const QString &text, bool bigEndian, bool mark)
{
    QByteArray bytes;
    if (mark)
        bytes += bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        // U+00E9 splits into 00 and E9, written as 00 E9 in big-endian order and E9 00 in
        // little-endian order.
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return bytes;
}

} // namespace

// Loads the same kind of small table in several encodings. With a mark, the encoding reported is
// the plain UTF16 and the byte order is told by the swapped flag; without one, the order is part
// of the encoding itself and both flags stay false.
TEST(QVFileParser, EncodingComesFromTheMarkTheUTF8TestOrTheSniffer)
{
    const struct
    {
        const char *label;
        QByteArray data;
        quint32 encoding;
        bool swapped;
        bool header;
        Rows rows;
    } cases[] = {
        {"ASCII",
         "Nom;Age\nRen\xC3\xA9;7",
         QVTextCodec::UTF8,
         false,
         false,
         {{"Nom", "Age"}, {u"Ren\u00E9"_qs, "7"}}},
        {"Mac Roman",
         "Nom;Age\nRen\x8E;7",
         QVTextCodec::MacOSRoman,
         false,
         false,
         {{"Nom", "Age"}, {u"Ren\u00E9"_qs, "7"}}},
        {"Windows Latin 1",
         "Nom;Note\nRen\xE9;l\x92\xE9t\xE9 \x80",
         QVTextCodec::WindowsCP1252,
         false,
         false,
         {{"Nom", "Note"}, {u"Ren\u00E9"_qs, u"l\u2019\u00E9t\u00E9 \u20AC"_qs}}},
        {"UTF-8 mark", "\xEF\xBB\xBFNom;Age\n", QVTextCodec::UTF8, false, false, {{"Nom", "Age"}}},
        {"UTF-16 LE mark",
         utf16(u"Nom;\u00C2ge\r\nA;1"_qs, false, true),
         QVTextCodec::UTF16,
         false,
         true,
         {{"Nom", u"\u00C2ge"_qs}, {"A", "1"}}},
        {"UTF-16 BE mark",
         utf16(u"Nom;\u00C2ge\r\nA;1"_qs, true, true),
         QVTextCodec::UTF16,
         true,
         true,
         {{"Nom", u"\u00C2ge"_qs}, {"A", "1"}}},
        // Without a mark, its zero bytes tell UTF-16 and its byte order.
        {"UTF-16 LE without a mark",
         utf16(u"Nom;Prénom\r\nZoé;Ève"_qs, false, false),
         QVTextCodec::UTF16LittleEndian,
         false,
         false,
         {{"Nom", u"Prénom"_qs}, {u"Zoé"_qs, u"Ève"_qs}}},
        {"UTF-16 BE without a mark",
         utf16(u"Nom;Prénom\r\nZoé;Ève"_qs, true, false),
         QVTextCodec::UTF16BigEndian,
         false,
         false,
         {{"Nom", u"Prénom"_qs}, {u"Zoé"_qs, u"Ève"_qs}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QVFileParser parser(c.data, kQVCSVFormat);
        ASSERT_TRUE(parser.load());
        EXPECT_EQ(parser.fileEncoding(), c.encoding);
        EXPECT_EQ(parser.fileUnicodeSwapped(), c.swapped);
        EXPECT_EQ(parser.fileUnicodeHeader(), c.header);
        EXPECT_EQ(rowsOf(parser), c.rows);
        // Plain UTF16 is accepted exactly for the files that carry a UTF-16 mark. The two unmarked
        // ones are refused here, and pass below under the encoding that names their byte order.
        EXPECT_EQ(parser.validateFileEncoding(QVTextCodec::UTF16), c.header);
        // The encoding found is one the file reads in again.
        EXPECT_TRUE(parser.validateFileEncoding(c.encoding));
    }
}

// Text that is not UTF-8 comes here mostly from Windows or ISO Latin 1:
// its letters read as such, not as Mac OS Roman's (which would make "é" of
// 0xE9 an "È"), whether the file is large or small, the letters rare or not.
TEST(QVFileParser, LatinTextReadsAsLatinLetters)
{
    // The accented bytes come in the last line, after about half a megabyte of ASCII, so a sniffer
    // that looked at the beginning alone would not meet them.
    QByteArray large = "Nom;Ville\n";
    for (int i = 0; i < 30000; ++i)
        large += "Ligne " + QByteArray::number(i) + ";Lyon\n";
    large += "Ren\xE9;Besan\xE7on\n";
    // The literal is cut after \xEF because a hexadecimal escape takes in all the hex digits that
    // follow: the "c" and "a" of "cha" would become part of it.
    const QByteArray small = "Nom;Ville\nA\xEF"
                             "cha;S\xE8te\nRen\xE9;Besan\xE7on\n";
    for (const QByteArray &data : {small, large}) {
        QVFileParser parser(data, kQVCSVFormat);
        ASSERT_TRUE(parser.load());
        // Either answer will do, since the accented letters used here have the same codes in
        // Windows Latin 1 and ISO Latin 1. The two differ from 0x80 to 0x9F.
        EXPECT_TRUE(parser.fileEncoding() == QVTextCodec::WindowsCP1252 ||
                    parser.fileEncoding() == QVTextCodec::ISOLatin1)
            << parser.fileEncoding();
        EXPECT_EQ(parser.fieldsAtLine(parser.lineCount() - 1),
                  QStringList({u"Ren\u00E9"_qs, u"Besan\u00E7on"_qs}));
    }
    // The small text is read once more for its second line, whose letters the large text does not
    // hold.
    QVFileParser parser(small, kQVCSVFormat);
    ASSERT_TRUE(parser.load());
    EXPECT_EQ(parser.fieldsAtLine(1), QStringList({u"A\u00EFcha"_qs, u"S\u00E8te"_qs}));
}

TEST(QVFileParser, ZeroBytesAndLaterMarksAreText)
{
    // A zero byte of UTF-8 text reads as a space.
    QVFileParser parser(QByteArray("a\0;b\nc;d\n", 9), kQVCSVFormat);
    ASSERT_TRUE(parser.load());
    EXPECT_EQ(parser.fileEncoding(), QVTextCodec::UTF8);
    EXPECT_EQ(parser.lineAtIndex(0), "a ;b");
    // The raw line above keeps the space made from the zero byte, while the field loses it,
    // because plain fields are trimmed.
    EXPECT_EQ(parser.fieldsAtLine(0), QStringList({"a", "b"}));
    // UTF-16 without a mark, all of whose characters are ASCII, is UTF-8
    // too: its zero bytes tell it.
    QVFileParser wide(QByteArray("a\0;\0b\0", 6), kQVCSVFormat);
    ASSERT_TRUE(wide.load());
    EXPECT_EQ(wide.fileEncoding(), QVTextCodec::UTF16LittleEndian);
    EXPECT_EQ(wide.lineAtIndex(0), "a;b");

    // Only a mark at the very start is dropped; one that begins a later line is text.
    QVFileParser marked("\xEF\xBB\xBF"
                        "a;b\n\xEF\xBB\xBF\n",
                        kQVCSVFormat);
    ASSERT_TRUE(marked.load());
    EXPECT_EQ(marked.lineAtIndex(0), "a;b");
    EXPECT_EQ(marked.lineAtIndex(1), u"\uFEFF"_qs);
}

// Validation asks whether the bytes can be read in an encoding, not whether it is the likeliest
// one, so several may be accepted for one file.
TEST(QVFileParser, ValidatesEncodingsOnTheWholeFile)
{
    QVFileParser roman("a;\x8E", kQVCSVFormat);
    ASSERT_TRUE(roman.load());
    // 0x8E is a letter in both one-byte encodings, "é" in Mac OS Roman and "Ž" in Windows Latin 1.
    // In UTF-8 it can only continue a character, and here nothing begins one.
    EXPECT_TRUE(roman.validateFileEncoding(QVTextCodec::MacOSRoman));
    EXPECT_TRUE(roman.validateFileEncoding(QVTextCodec::WindowsCP1252));
    EXPECT_FALSE(roman.validateFileEncoding(QVTextCodec::UTF8));
    EXPECT_FALSE(roman.validateFileEncoding(QVTextCodec::UTF16));
    QVFileParser plain("a;b", kQVCSVFormat);
    ASSERT_TRUE(plain.load());
    EXPECT_TRUE(plain.validateFileEncoding(QVTextCodec::UTF8));
}

TEST(QVFileParser, SeparatorFromTheTypeAndTheGuess)
{
    const struct
    {
        const char *label;
        QString type;
        QByteArray data;
        QString separator;
    } cases[] = {
        {"tab type, \";\" lines", kQVText1Format, sixLines("a;b;c"), ";"},
        {"\";\" type, tab lines", kQVCSVFormat, sixLines("a\tb\tc"), "\t"},
        {"\";\" type, comma lines", kQVCSVFormat, sixLines("a,b,c"), ","},
        {"the type's separator is tried first", kQVText2Format, sixLines("a;b\tc"), "\t"},
        {"\";\" before tab", kQVCSVFormat, sixLines("a;b\tc;d\te"), ";"},
        {"five lines holding the type's keep it", kQVText1Format, "a;b\ta\na;b\na;b\na;b\na;b\n", "\t"},
        {"comma with quoted commas", kQVCSVFormat, sixLines("\"Smith, John\",42,\"Paris, France\""), ","},
        {"only lines 2 to 4 count", kQVCSVFormat, "x\ny\na,b\nc,d\ne,f\nz\n", ","},
        {"neighbours must agree", kQVText1Format, "x\ny\na;b\nc;d;e\ne;f\nz\n", "\t"},
        {"vertical bars", kQVText1Format, sixLines("a|b|c"), "|"},
        {"vertical bars after the others", kQVCSVFormat, sixLines("a,b|c"), ","},
        {"quoted vertical bars", kQVCSVFormat, sixLines("\"a|b\"|c|d"), "|"},
        {"five short lines of bars", kQVCSVFormat, "a|b\nc|d\ne|f\n", "|"},
        {"colons are never guessed", kQVText1Format, sixLines("12:30:45"), "\t"},
        {"tabs inside quoted fields are no separators", kQVText1Format, sixLines("a;\"b\tc\";d"), ";"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QVFileParser parser(c.data, c.type);
        ASSERT_TRUE(parser.load());
        EXPECT_EQ(parser.fieldsSeparator(), c.separator);
    }
    // A quoted field keeps its vertical bars.
    QVFileParser bars(sixLines("\"a|b\"|c|d"), kQVCSVFormat);
    ASSERT_TRUE(bars.load());
    EXPECT_EQ(bars.fieldsAtLine(2), (QStringList{"a|b", "c", "d"}));
    // Counted with the quote in force: "a|b" is one field, so the line has three fields and not
    // four.
    EXPECT_EQ(bars.fieldsCount(), 3u);
}

// The type "public.text" brings no separator to fall back on. Six lines let the guess find the
// comma; with two lines load() fails, although a comma would split both alike, and the error
// carries the path given to the constructor.
TEST(QVFileParser, AFileOfAnotherTypeNeedsTheGuess)
{
    QVFileParser guessed(sixLines("a,b"), QStringLiteral("public.text"));
    EXPECT_TRUE(guessed.load());
    EXPECT_EQ(guessed.fieldsSeparator(), ",");

    QVFileParser small("a,b\nc,d", QStringLiteral("public.text"), QStringLiteral("/tmp/small.txt"));
    QVError error;
    EXPECT_FALSE(small.load(&error));
    EXPECT_EQ(error.code(), QVError::FileUnreadableError);
    EXPECT_EQ(error.filePath(), "/tmp/small.txt");
}

// A file of five lines or fewer has too few lines for the guess on the
// middle ones: the type's separator stays unless no line splits at it
// outside quoted fields and another splits every line alike.
TEST(QVFileParser, ShortFilesTakeTheSeparatorThatSplitsEveryLine)
{
    // One separator of the type, found anywhere outside quotes, is enough to keep it: "a,b;c" then
    // "d,e" stays with ";" although commas split both lines in two. Another separator must give
    // equal counts, so "a,b" then "c,d,e", with 2 and 3 fields, changes nothing.
    const struct
    {
        const char *label;
        QString type;
        QByteArray data;
        QString separator;
        Rows rows;
    } cases[] = {
        {"comma-separated, two lines",
         kQVCSVFormat,
         "Nom,Ville\nAnne,Lyon\n",
         ",",
         {{"Nom", "Ville"}, {"Anne", "Lyon"}}},
        {"comma-separated, one line", kQVCSVFormat, "a,b,c", ",", {{"a", "b", "c"}}},
        {"comma-separated, quoted commas",
         kQVCSVFormat,
         "\"Dupont, Paul\",7\n\"Roy, Anne\",9\n",
         ",",
         {{"Dupont, Paul", "7"}, {"Roy, Anne", "9"}}},
        {"tab-separated under the \";\" type", kQVCSVFormat, "a\tb\nc\td\n", "\t", {{"a", "b"}, {"c", "d"}}},
        {"\";\"-separated under the tab type",
         kQVText1Format,
         "a;b\na;b\na;b\na;b\na;b\n",
         ";",
         {{"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}}},
        {"the file holds the type's", kQVCSVFormat, "a,b;c\nd,e\n", ";", {{"a,b", "c"}, {"d,e"}}},
        {"lines split unlike", kQVCSVFormat, "a,b\nc,d,e\n", ";", {{"a,b"}, {"c,d,e"}}},
        {"one field a line", kQVCSVFormat, "a\nb\n", ";", {{"a"}, {"b"}}},
        {"tabs only inside quoted fields",
         kQVText1Format,
         "Nom;Note\nAnne;\"a\tb\"\n",
         ";",
         {{"Nom", "Note"}, {"Anne", "a\tb"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QVFileParser parser(c.data, c.type);
        ASSERT_TRUE(parser.load());
        EXPECT_EQ(parser.fieldsSeparator(), c.separator);
        EXPECT_EQ(rowsOf(parser), c.rows);
    }
}

// An empty file has no lines, no fields and its type's separator, and it
// makes an empty list; only a file of another type, which nothing tells how
// to split, is refused.
TEST(QVFileParser, EmptyFilesHaveNoLines)
{
    const std::pair<QString, QString> types[] = {
        {kQVCSVFormat, ";"}, {kQVText1Format, "\t"}, {kQVText2Format, "\t"}};
    // The second text is made of line breaks alone. Blank lines are not indexed, so it must behave
    // exactly as the text of no bytes.
    for (const QByteArray &data : {QByteArray(), QByteArray("\n\r\n\r\r\n")}) {
        for (const auto &[type, separator] : types) {
            SCOPED_TRACE(type.toStdString());
            QVFileParser parser(data, type, QStringLiteral("/tmp/empty.csv"));
            QVError error;
            EXPECT_TRUE(parser.load(&error));
            EXPECT_TRUE(error.isNull());
            EXPECT_EQ(parser.lineCount(), 0u);
            EXPECT_EQ(parser.fieldsCount(), 0u);
            EXPECT_EQ(parser.fieldsSeparator(), separator);
            EXPECT_TRUE(parser.fieldsAtLine(0).isEmpty());
        }
        QVFileParser other(data, QStringLiteral("public.text"), QStringLiteral("/tmp/empty.txt"));
        QVError error;
        EXPECT_FALSE(other.load(&error));
        // The code differs from the one for a short file that cannot be split, so a caller can
        // tell the two refusals apart.
        EXPECT_EQ(error.code(), QVError::FileEmptyError);
        EXPECT_EQ(error.filePath(), "/tmp/empty.txt");
    }
}

// A quote counts as the delimiter when it opens a field, that is at the start of the text, after a
// line break or after a separator, with spaces allowed between. Between tabs more is asked: the
// quotes must enclose whole fields. In the last case text follows "Yes" and the quote before Hello
// never closes, so both are plain characters.
TEST(QVFileParser, QuoteDetection)
{
    const struct
    {
        const char *label;
        QByteArray data;
        QString delimiter;
    } cases[] = {
        {"at the start", "\"a\";b", "\""},
        {"after \";\"", "a;\"b\"", "\""},
        {"after a comma", "a,\"b\"", "\""},
        {"after a line end", "a\n\"b\"", "\""},
        {"after spaces after a separator", "a;  \"b\"", "\""},
        {"inside a field only", "5\" disk;b", ""},
        {"no quote", "a;b", ""},
        {"a field quoted whole between tabs", "a\t\"The City's \"\"Last\"\" King\"\tb", "\""},
        {"a field quoted whole before a line end", "\"x\ty\"\nb\tc", "\""},
        {"a quote opening text between tabs", "\"Yes\" she said\tb\n\"Hello\tc", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QVFileParser parser(c.data, kQVCSVFormat);
        ASSERT_TRUE(parser.load());
        EXPECT_EQ(parser.fieldsDelimiter(), c.delimiter);
    }
}

// Quotes protect separators and line breaks, and are removed on reading. A closing quote may be
// followed by more text, which joins the field: "ab"cd gives abcd. A quote that never closes
// protects nothing: its field ends at the next separator and its line at the next break, as in the
// "never closed" case.
TEST(QVFileParser, QuotedFields)
{
    const struct
    {
        const char *label;
        QByteArray data;
        Rows rows;
        bool fieldCR;
    } cases[] = {
        {"separator inside quotes", "a;\"b;c\";d", {{"a", "b;c", "d"}}, false},
        {"doubled quote", "\"x\"\"y\";z", {{"x\"y", "z"}}, false},
        {"two quotes are an empty field", "\"\";b", {{"", "b"}}, false},
        {"line break inside quotes",
         "\"line 1\nline 2\";b\nc;d",
         {{"line 1\nline 2", "b"}, {"c", "d"}},
         true},
        // One form of line break in a cell, whatever the file's.
        {"CR LF inside quotes", "\"1\r\n2\";b\r\nc;d", {{"1\n2", "b"}, {"c", "d"}}, true},
        {"CR alone inside quotes", "\"1\r2\";b\rc;d", {{"1\n2", "b"}, {"c", "d"}}, true},
        {"line breaks of every kind at a quoted field's ends",
         "\"\r\n1\r\r\n\";\" b\t\"",
         {{"\n1\n\n", " b\t"}},
         true},
        {"a tab opening a quoted field", "a;\"\tb\";c", {{"a", "\tb", "c"}}, false},
        {"spaces before the quote", "a; \"b;c\" ;d", {{"a", "b;c", "d"}}, false},
        {"text after the closing quote", "\"ab\"cd;e", {{"abcd", "e"}}, false},
        {"a quote inside a field is text", "5\" disk;\"b\"", {{"5\" disk", "b"}}, false},
        {"never closed", "a;\"b;c\nd;e", {{"a", "b", "c"}, {"d", "e"}}, false},
        {"plain fields are trimmed, quoted ones kept", " a ;\" b \";c ", {{"a", " b ", "c"}}, false},
        {"empty fields", ";a;;", {{"", "a", "", ""}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QVFileParser parser(c.data, kQVCSVFormat);
        ASSERT_TRUE(parser.load());
        // This shortcut holds because each case containing a quote has at least one that opens a
        // field. A new case with quotes only inside fields would need its own expected delimiter.
        EXPECT_EQ(parser.fieldsDelimiter(), c.data.contains('"') ? "\"" : "");
        EXPECT_EQ(rowsOf(parser), c.rows);
        // True only when a quoted field really holds a line break. The unclosed quote leaves it
        // false, because the break after it ends the line.
        EXPECT_EQ(parser.fieldCR(), c.fieldCR);
    }
}

TEST(QVFileParser, CommaSeparatedFilesKeepTheirQuotedCommas)
{
    const QByteArray data = "Name,City,Note\n"
                            "\"Martin, Anne\",Lyon,\"said \"\"hi\"\"\"\n"
                            "\"Roux, Paul\",\"Saint-\nMalo\",\n"
                            "Leroy,Nice,ok\n"
                            "Petit,Metz,\"a,b\"\n"
                            "Blanc,Caen,x\n";
    QVFileParser parser(data, kQVCSVFormat);
    ASSERT_TRUE(parser.load());
    // Quoted commas must be left out of the count for the guess to succeed: the record of "Roux,
    // Paul" would otherwise show 4 fields beside the 3 of the next one.
    EXPECT_EQ(parser.fieldsSeparator(), ",");
    // The text has seven line feeds but six records, since the one in "Saint-\nMalo" belongs to
    // its field. That record's last comma still opens a third, empty field.
    EXPECT_EQ(parser.lineCount(), 6u);
    EXPECT_EQ(parser.fieldsCount(), 3u);
    EXPECT_EQ(parser.fieldsAtLine(1), QStringList({"Martin, Anne", "Lyon", "said \"hi\""}));
    EXPECT_EQ(parser.fieldsAtLine(2), QStringList({"Roux, Paul", "Saint-\nMalo", ""}));
    EXPECT_EQ(parser.fieldsAtLine(4), QStringList({"Petit", "Metz", "a,b"}));
}

TEST(QVFileParser, LineEndsAndBlankLines)
{
    const Rows expected = {{"a", "b"}, {"c", "d"}, {"e", "f"}};
    // CR, LF and CR LF each end a line, even mixed in one text. In the last variant "\n\r" is two
    // breaks with a blank line between them, and is dropped like the other blank lines, so all
    // five variants give the same three rows.
    const QByteArray variants[] = {
        "a;b\nc;d\ne;f",       "a;b\r\nc;d\r\ne;f\r\n",
        "a;b\rc;d\re;f\r",     "\n\r\na;b\n\n\nc;d\r\n\r\n\r\ne;f\n\n",
        "a;b\r\n\rc;d\n\re;f",
    };
    for (const QByteArray &data : variants) {
        SCOPED_TRACE(data.toStdString());
        QVFileParser parser(data, kQVCSVFormat);
        ASSERT_TRUE(parser.load());
        EXPECT_EQ(rowsOf(parser), expected);
        // The first line indexed is the first that is not blank, and its text comes without its
        // line break.
        EXPECT_EQ(parser.lineAtIndex(0), "a;b");
    }
}

TEST(QVFileParser, LinesAndFieldsOutOfRange)
{
    QVFileParser parser("a;b;c\nd\n", kQVCSVFormat);
    ASSERT_TRUE(parser.load());
    EXPECT_EQ(parser.fieldsCount(), 3u);
    // A missing line is a null string, which keeps it distinct from a line that is merely empty.
    EXPECT_TRUE(parser.lineAtIndex(2).isNull());
    EXPECT_TRUE(parser.fieldsAtLine(2).isEmpty());
    ASSERT_EQ(parser.lineStarts().numberOfItems(), 2u);
    // Starts are byte offsets in the data: "a;b;c" takes bytes 0 to 4 and the line feed byte 5, so
    // the second line begins at 6.
    EXPECT_EQ(parser.lineStarts().intAtLocation(1), 6u);
    // With no separator there is no way to split, so even an existing line gives no fields, where
    // one might expect the whole line as a single field.
    parser.setFieldsSeparator(QString());
    EXPECT_TRUE(parser.fieldsAtLine(0).isEmpty());
    EXPECT_EQ(parser.fieldsCount(), 0u);
}

// Whether a quote opens a field depends on the separator before it, so a new separator can move
// the line boundaries, not just the field counts.
TEST(QVFileParser, SettingTheSeparatorRecountsAndReindexes)
{
    QVFileParser parser("a|\"b\nc\"|d;e\nf|g|h;i\n", kQVCSVFormat);
    ASSERT_TRUE(parser.load());
    // Sets the quote by hand, so the counts below do not depend on whether load() took it for a
    // delimiter.
    parser.setFieldsDelimiter(QStringLiteral("\""));
    // With ";" the quote does not begin a field: the break inside it ends a line.
    EXPECT_EQ(parser.lineCount(), 3u);
    // The three lines are a|"b, then c"|d;e, then f|g|h;i, which ";" splits into 1, 2 and 2
    // fields. The count is that of the widest line.
    EXPECT_EQ(parser.fieldsCount(), 2u);
    parser.setFieldsSeparator(QStringLiteral("|"));
    // After "|" the quote does open a field, so the first two lines join into one record of three
    // fields.
    EXPECT_EQ(parser.lineCount(), 2u);
    EXPECT_TRUE(parser.fieldCR());
    EXPECT_EQ(parser.fieldsCount(), 3u);
    EXPECT_EQ(parser.fieldsAtLine(0), QStringList({"a", "b\nc", "d;e"}));
    // A separator of several characters; the quote no longer begins a field.
    parser.setFieldsSeparator(QStringLiteral("|g|"));
    EXPECT_EQ(parser.lineCount(), 3u);
    EXPECT_EQ(parser.fieldsAtLine(2), QStringList({"f", "h;i"}));
}

// Removing the quote turns the break inside "a\nb" into a line end, and the quote characters then
// stay in the fields. Putting it back must restore the first index, with nothing kept from the
// state in between.
TEST(QVFileParser, SettingTheQuoteReindexes)
{
    QVFileParser parser("\"a\nb\";c\nd;e\n", kQVCSVFormat);
    ASSERT_TRUE(parser.load());
    EXPECT_EQ(parser.lineCount(), 2u);
    EXPECT_TRUE(parser.fieldCR());
    parser.setFieldsDelimiter(QStringLiteral(""));
    EXPECT_EQ(parser.lineCount(), 3u);
    EXPECT_FALSE(parser.fieldCR());
    EXPECT_EQ(parser.fieldsAtLine(0), QStringList({"\"a"}));
    EXPECT_EQ(parser.fieldsAtLine(1), QStringList({"b\"", "c"}));
    parser.setFieldsDelimiter(QStringLiteral("\""));
    EXPECT_EQ(parser.lineCount(), 2u);
    EXPECT_EQ(parser.fieldsAtLine(0), QStringList({"a\nb", "c"}));
}

TEST(QVFileParser, SettingTheEncodingRereadsTheLines)
{
    // The first line is valid UTF-8 and the second is not, and that single byte is enough to rule
    // UTF-8 out for the whole file.
    QVFileParser parser("caf\xC3\xA9;x\n\x8E;y\n", kQVCSVFormat);
    ASSERT_TRUE(parser.load());
    EXPECT_EQ(parser.fileEncoding(), QVTextCodec::MacOSRoman);
    EXPECT_EQ(parser.fieldsAtLine(1), QStringList({u"\u00E9"_qs, "y"}));
    // Read as UTF-8, the second line does not decode: absent, no fields, not counted.
    parser.setFileEncoding(QVTextCodec::UTF8);
    EXPECT_EQ(parser.fieldsAtLine(0), QStringList({u"caf\u00E9"_qs, "x"}));
    EXPECT_TRUE(parser.lineAtIndex(1).isNull());
    EXPECT_TRUE(parser.fieldsAtLine(1).isEmpty());
    // The width comes from the first line alone, since the undecodable one adds nothing.
    EXPECT_EQ(parser.fieldsCount(), 2u);
    parser.setFileEncoding(QVTextCodec::WindowsCP1252);
    // C3 and A9, one "é" in UTF-8, are now two letters. The encoding set by the caller stands,
    // even where it gives such a reading.
    EXPECT_EQ(parser.lineAtIndex(0), u"caf\u00C3\u00A9;x"_qs);
}

// UTF16 names no byte order, so the one learned from the mark must outlive the call. Read the
// wrong way round, "a" would be U+6100 and no separator or line break would be found.
TEST(QVFileParser, SettingUTF16OnAMarkedFileKeepsItsOrder)
{
    QVFileParser parser(utf16(u"a;b\nc;d"_qs, true, true), kQVCSVFormat);
    ASSERT_TRUE(parser.load());
    parser.setFileEncoding(QVTextCodec::UTF16);
    EXPECT_EQ(rowsOf(parser), Rows({{"a", "b"}, {"c", "d"}}));
    // Read byte by byte, the zero bytes become spaces and nothing breaks.
    parser.setFileEncoding(QVTextCodec::MacOSRoman);
    // The line feed is the bytes 00 0A: the first reads as a space and the second still ends the
    // line, so the count stays at two.
    EXPECT_EQ(parser.lineCount(), 2u);
}

TEST(QVFileParser, ManyUnclosedQuotesStayLinear)
{
    // Every line opens a quote that the next closes, and one is left open
    // at the end: the reading stays bounded and every line is a line.
    QByteArray data;
    // The number must be odd for one quote to be left without a partner.
    for (int i = 0; i < 41; ++i)
        data += "\"" + QByteArray::number(i) + ";x\n";
    QVFileParser parser(data, kQVCSVFormat);
    ASSERT_TRUE(parser.load());
    // If each quote closes at the next line's, 40 lines pair into 20 and the last stands alone,
    // which makes 21. If no quote is taken as enclosing, all 41 stand. Both readings are accepted;
    // what matters is that no line is lost at the end.
    EXPECT_GE(parser.lineCount(), 21u);
    EXPECT_LE(parser.lineCount(), 41u);
    EXPECT_EQ(parser.lineAtIndex(parser.lineCount() - 1), "\"40;x");
}

// Holds fieldAtLine() to the results of fieldsAtLine(), so that reading one field of a line and
// splitting the whole line cannot drift apart.
TEST(QVFileParser, OneFieldReadsAsAllFieldsDo)
{
    // Quotes doubled, closed early with text after them, never closed;
    // spaces before a quote; a mark, accents, line ends and a zero byte.
    QVFileParser parser(QByteArray("a;\"b;c\";\"d \"\"e\"\"\"; f \n1;2\n;\"x\ny\";\n\"q\";r;s;t\n"
                                   "\xEF\xBB\xBFz;\xC3\xA9t\xC3\xA9 ;  \"k\"tail;\"open;x\n"
                                   "\"c\r\nr\";\"\"\n\xE2\x82\xAC;a\0b;\n",
                                   93),
                        QStringLiteral("QVCSVFormat"));
    ASSERT_TRUE(parser.load());
    // Goes one line past the end on purpose: the list is empty there, and the single-field reading
    // must find nothing either.
    for (quint32 line = 0; line <= parser.lineCount(); ++line) {
        const QStringList fields = parser.fieldsAtLine(line);
        // From -1 to the size, one step outside at each end. Out of range gives no value at all,
        // whereas an empty field gives an empty string.
        for (qsizetype k = -1; k <= fields.size(); ++k) {
            const std::optional<QString> field = parser.fieldAtLine(line, k);
            if (k < 0 || k >= fields.size())
                EXPECT_FALSE(field) << line << " " << k;
            else
                EXPECT_EQ(field, fields[k]) << line << " " << k;
        }
    }
}

// load() indexes the lines once while guessing the separator and again only
// when a quote it opened there would not open a field after the chosen
// separator; either way the lines must be those the chosen separator gives,
// as setting that separator again re-indexes them.
TEST(QVFileParser, LoadIndexesAsTheChosenSeparatorDoes)
{
    // In the third case, under ";", the quote after the comma is ordinary text and the break
    // behind it ends a line, while under "," it would open a field and could swallow that break.
    // An index kept from the guess would therefore show up as joined lines.
    const struct
    {
        const char *label;
        QByteArray data;
    } cases[] = {
        {"quotes after the chosen separator", sixLines("a,\"b\nc, d\",e")},
        {"quotes at line starts", sixLines("\"a\nb\";c;d")},
        {"a quote after another separator spans lines", sixLines("a;b,\"c\nd;e") + "f;g,\"h\n"},
        {"a quote after spaces and another separator", sixLines("a;b, \"c;d\";e")},
        {"a tab before a quote in a comma file", sixLines("a,b\t\"c,d\ne\",f")},
        {"an unclosed quote after another separator", sixLines("a\t,\"b\tc")},
        {"no quote at all", sixLines("a;b;c")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QVFileParser parser(c.data, kQVCSVFormat);
        ASSERT_TRUE(parser.load());
        // Rows, width and flag are copied out first, because the call below replaces the index
        // they come from.
        const Rows rows = rowsOf(parser);
        const quint32 fields = parser.fieldsCount();
        const bool fieldCR = parser.fieldCR();
        parser.setFieldsSeparator(parser.fieldsSeparator());
        EXPECT_EQ(rowsOf(parser), rows);
        EXPECT_EQ(parser.fieldsCount(), fields);
        EXPECT_EQ(parser.fieldCR(), fieldCR);
    }
}
