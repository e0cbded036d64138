// Files of several megabytes are read, indexed, counted and split in chunks
// taken by several threads. These tests write such files, in the encodings
// and line ends the reader meets, full of quoted fields holding separators
// and line breaks (so that chunks begin inside them), and expect every
// record back as it was written, by both ways of reading a field.
#include "io/QVFileParser.h"
#include "io/QVTextCodec.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

struct Record
{
    QStringList fields;
};

// A field as written, and as read back: quoted fields keep their doubled
// quotes once and any line break as LF.
struct Piece
{
    const char16_t *written;
    const char16_t *read;
};

const Piece kPieces[] = {
    {u"plain", u"plain"},
    {u"Élodie Noël", u"Élodie Noël"},
    {u"\"with SEP inside\"", u"with SEP inside"},
    {u"\"two\r\nlines\"", u"two\nlines"},
    {u"\"lone\nLF\"", u"lone\nLF"},
    {u"\"lone\rCR\"", u"lone\nCR"},
    {u"\"said \"\"yes\"\"\"", u"said \"yes\""},
    {u"", u""},
    {u"12.5", u"12.5"},
    {u"\"ÿ SEP Ω ✓\"", u"ÿ SEP Ω ✓"},
};

struct ChunkCase
{
    const char *name;
    QStringConverter::Encoding encoding;
    bool mark;
    const char16_t *separator;
    const char16_t *lineEnd;
    qsizetype bytes; // at least, as written
};

} // namespace

TEST(QVFileParserChunks, LargeFilesGiveEveryRecordAsWritten)
{
    const ChunkCase cases[] = {
        {"UTF-8, mark, CR LF, comma", QStringConverter::Utf8, true, u",", u"\r\n", 9 << 19},
        {"UTF-8, LF, semicolon", QStringConverter::Utf8, false, u";", u"\n", 9 << 19},
        {"UTF-16 LE, mark, CR, comma", QStringConverter::Utf16LE, true, u",", u"\r", 9 << 20},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 random(8401);
    std::uniform_int_distribution<int> piece(0, int(std::size(kPieces)) - 1);
    for (const ChunkCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString separator = QString::fromUtf16(c.separator);
        QString text;
        std::vector<QStringList> records;
        qsizetype widest = 0;
        while (text.size() * (c.encoding == QStringConverter::Utf8 ? 1 : 2) < c.bytes) {
            // Records of as many fields, as the separator's guess expects,
            // but for a short one now and then.
            QStringList written, read;
            for (int f = records.size() % 97 == 50 ? 2 : 5; f > 0; --f) {
                const Piece &p = kPieces[piece(random)];
                written.append(QString::fromUtf16(p.written).replace(QStringLiteral("SEP"), separator));
                read.append(QString::fromUtf16(p.read).replace(QStringLiteral("SEP"), separator));
            }
            widest = std::max(widest, read.size());
            text += written.join(separator) + QString::fromUtf16(c.lineEnd);
            records.push_back(read);
        }
        QStringEncoder encoder(c.encoding,
                               c.mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        const QByteArray bytes = encoder.encode(text);
        const QString path = dir.filePath(QStringLiteral("records.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();

        QVError error;
        const std::optional<QByteArray> data = QVFileParser::readFileData(path, &error);
        ASSERT_TRUE(data);
        ASSERT_TRUE(*data == bytes);
        QVFileParser parser(*data, QStringLiteral("QVCSVFormat"), path);
        ASSERT_TRUE(parser.load(&error)) << error.description().toStdString();
        ASSERT_EQ(parser.fieldsSeparator(), separator);
        ASSERT_EQ(parser.lineCount(), quint32(records.size()));
        EXPECT_EQ(parser.fieldsCount(), quint32(widest));
        for (quint32 r = 0; r < parser.lineCount(); ++r)
            ASSERT_EQ(parser.fieldsAtLine(r), records[r]) << "record " << r;
        // Threads filling a column each read one field of a line, from the
        // field starts where the file allows them.
        parser.prepareFieldStarts();
        for (quint32 r = 0; r < parser.lineCount(); ++r) {
            for (qsizetype f = 0; f < records[r].size(); ++f)
                ASSERT_EQ(parser.fieldAtLine(r, f), records[r][f]) << "record " << r << " field " << f;
            ASSERT_FALSE(parser.fieldAtLine(r, records[r].size())) << "record " << r;
        }
        parser.releaseFieldStarts();
    }
}
