// The line index splits large texts into slices indexed side by side. These
// tests compare, on generated texts full of quoted fields holding line breaks
// (so that slices begin inside them), every slicing with the one-thread
// index: the lines, their marks and the file's flags must be the same.
#include "io/QVFileLineIndex.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A record of fields, some quoted, some holding line breaks of every kind,
// doubled quotes, separators, spaces before a quote or zero bytes.
QByteArray lineIndexRecord(std::mt19937 &random, const QByteArray &separator)
{
    static const QByteArray pieces[] = {
        "abc", "d", " ", "\r\n", "\n", "\r", "\"\"", ";", ",", "\t", QByteArray(1, '\0'), "\xC3\xA9", "x\"y"};
    std::uniform_int_distribution<int> fieldCount(1, 5), pieceCount(0, 4), piece(0, 12), kind(0, 9);
    QByteArray record;
    for (int f = fieldCount(random); f > 0; --f) {
        const int k = kind(random);
        QByteArray text;
        for (int n = pieceCount(random); n > 0; --n)
            text += pieces[piece(random)];
        if (k < 4) {
            // Quoted: every quote inside doubled.
            text.replace("\"", "\"\"");
            record += (k == 0 ? "  \"" : "\"") + text + "\"";
        } else {
            // Plain: line breaks would end the record.
            text.replace("\r", "").replace("\n", "");
            record += text;
        }
        if (f > 1)
            record += separator;
    }
    return record;
}

QByteArray lineIndexText(std::mt19937 &random, const QByteArray &separator, int records)
{
    static const QByteArray ends[] = {"\n", "\r\n", "\r", "\n\n", "\r\n\r\n"};
    std::uniform_int_distribution<int> end(0, 4);
    QByteArray text;
    for (int r = 0; r < records; ++r)
        text += lineIndexRecord(random, separator) + ends[end(random)];
    return text;
}

void expectSameIndex(const QVFileLineIndex &expected, const QVFileLineIndex &index)
{
    ASSERT_EQ(expected.starts.numberOfItems(), index.starts.numberOfItems());
    for (quint32 k = 0; k < expected.starts.numberOfItems(); ++k) {
        ASSERT_EQ(expected.starts.intAtLocation(k), index.starts.intAtLocation(k)) << "line " << k;
        ASSERT_EQ(expected.ends.intAtLocation(k), index.ends.intAtLocation(k)) << "line " << k;
    }
    EXPECT_EQ(expected.tidied, index.tidied);
    EXPECT_EQ(expected.fieldCR, index.fieldCR);
    EXPECT_EQ(expected.quoteOpeners, index.quoteOpeners);
}

// Comma-separated text quoting its fields with double quotes.
QVFileLineIndex::Settings commaQuotedSettings(const QByteArray &text)
{
    QVFileLineIndex::Settings settings;
    settings.data = text;
    settings.guessing = false;
    settings.separator = ",";
    settings.quote = "\"";
    return settings;
}

struct LineIndexCase
{
    const char *name;
    bool guessing;
    QByteArray separator;
    QByteArray quote;
    QByteArray mark; // before the first line
};

} // namespace

TEST(QVFileLineIndex, EverySlicingGivesTheOneThreadIndex)
{
    const LineIndexCase cases[] = {
        {"guessing", true, {}, "\"", {}},
        {"comma", false, ",", "\"", {}},
        {"semicolon after a mark", false, ";", "\"", "\xEF\xBB\xBF"},
        {"two-byte separator", false, ";,", "\"", {}},
        {"no quote", false, ",", {}, {}},
    };
    std::mt19937 random(1402);
    for (const LineIndexCase &c : cases) {
        for (int round = 0; round < 12; ++round) {
            const QByteArray text =
                c.mark + lineIndexText(random, c.separator.isEmpty() ? "," : c.separator, 1 + round * 7);
            SCOPED_TRACE(std::string(c.name) + ": " + text.toHex().toStdString());
            QVFileLineIndex::Settings settings;
            settings.data = text;
            settings.offset = c.mark.size();
            settings.guessing = c.guessing;
            settings.separator = c.separator;
            settings.quote = c.quote;
            QVFileLineIndex one;
            one.build(settings, 1);
            for (const int slices : {2, 3, 8, 40}) {
                SCOPED_TRACE(slices);
                QVFileLineIndex sliced;
                sliced.build(settings, slices);
                expectSameIndex(one, sliced);
            }
        }
    }
}

TEST(QVFileLineIndex, QuotesNeverClosedReadAsTheOneThreadIndexReadsThem)
{
    // A quote left open anywhere, or a text beginning inside a field
    // (slices guessing wrong all the way), read as text on every slicing.
    const QByteArray texts[] = {
        "a,b\n\"c,d\ne,f\n\"g\nh\n",
        "a,\"b\nc\nd\ne,f\"\"\ng\nh,\"i\n",
        "\"\n\"\n\"\n\"\n\"\n\"\n\"\n",
        "x\n\"a\nb\",\"c\nd\n\"e\n",
    };
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QVFileLineIndex::Settings settings = commaQuotedSettings(text);
        QVFileLineIndex one;
        one.build(settings, 1);
        for (int slices = 2; slices <= 12; ++slices) {
            QVFileLineIndex sliced;
            sliced.build(settings, slices);
            expectSameIndex(one, sliced);
        }
    }
}

TEST(QVFileLineIndex, ALargeTextSlicedByItsSizeGivesTheOneThreadIndex)
{
    // Large enough to be sliced on its own; every record holds quoted line
    // breaks, so that slices begin inside quoted fields as often as not.
    QByteArray text;
    for (int r = 0; text.size() < (9 << 20); ++r)
        text += "r" + QByteArray::number(r) + ",\"deux\nlignes, \"\"citees\"\"\r\nfin\",x\n";
    const QVFileLineIndex::Settings settings = commaQuotedSettings(text);
    QVFileLineIndex one;
    one.build(settings, 1);
    QVFileLineIndex sliced;
    sliced.build(settings);
    EXPECT_GT(one.starts.numberOfItems(), 100000u);
    EXPECT_TRUE(one.fieldCR);
    expectSameIndex(one, sliced);
}
