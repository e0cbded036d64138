/*
 * Checks an array of texts packed into one buffer of UTF-16 units, in which a record is a length
 * word followed by its characters, next to a table of the offsets where the records start. An edit
 * that changes a record's size has to move the records behind it and correct their offsets, so
 * many tests compare buffer and table as well as the cells. Small helpers turn an array into
 * units, offsets or strings and build the expected layout by hand. Other tests cover the length
 * limit, joining arrays, taking over foreign buffers and copies. A long random run against a plain
 * list closes the file.
 */
#include "values/QVStringArray.h"
#include "values/QVFormatter.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <functional>
#include <random>
#include <vector>

namespace {

// Copies the raw buffer out as 16-bit units, length words included, so a test can compare the
// layout without going through the offset table.
std::vector<char16_t> unitsOf(const QVStringArray &array)
{
    const QByteArray bytes = array.strings();
    std::vector<char16_t> units(size_t(bytes.size()) / 2);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!units.empty())
        std::memcpy(units.data(), bytes.constData(), units.size() * 2);
    return units;
}

// The entries count units from the start of the buffer, not bytes.
std::vector<quint32> offsetsOf(const QVStringArray &array)
{
    const QVUnsignedArray &table = array.stringsOffsets();
    std::vector<quint32> offsets;
    for (quint32 i = 0; i < table.numberOfItems(); ++i)
        offsets.push_back(table.intAtLocation(i));
    return offsets;
}

// Reads through the cell accessor and thus through the offset table, so a wrong offset shows up
// here even when the buffer is right.
QStringList contentsOf(const QVStringArray &array)
{
    QStringList list;
    for (quint32 i = 0; i < array.numberOfItems(); ++i)
        list << array.cfStringValueAtLocation(i);
    return list;
}

// A record as units: the length word, then the characters.
std::vector<char16_t> rec(const char16_t *text)
{
    // The count leaves out the length word itself and there is no terminator: rec(u"ab") is {2,
    // 'a', 'b'}, three units, and rec(u"") is {0}.
    std::vector<char16_t> units{char16_t(std::char_traits<char16_t>::length(text))};
    units.insert(units.end(), text, text + units[0]);
    return units;
}
std::vector<char16_t> cat(std::initializer_list<std::vector<char16_t>> parts)
{
    std::vector<char16_t> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Wraps the text in brackets so that a result shows whether the formatter was applied.
class Brackets : public QVFormatter
{
public:
    QString stringForObjectValue(const QVariant &value) const override
    {
        return QLatin1Char('[') + value.toString() + QLatin1Char(']');
    }
};

} // namespace

TEST(QVStringArray, NewArrayHoldsEmptyRecordsWithConsecutiveOffsets)
{
    QVStringArray array(3);
    EXPECT_EQ(array.numberOfItems(), 3u);
    // An empty record is still one unit, its length word 0. Three of them make 6 bytes and start
    // at 0, 1 and 2.
    EXPECT_EQ(array.strings(), QByteArray(6, '\0'));
    EXPECT_EQ(offsetsOf(array), (std::vector<quint32>{0, 1, 2}));
    EXPECT_EQ(contentsOf(array), (QStringList{"", "", ""}));
    EXPECT_TRUE(array.isConsistent());
}

// Each step works on the array the previous steps left; after it the buffer
// and the offset table must be exactly as given.
TEST(QVStringArray, EditsKeepTheRecordLayout)
{
    struct Step
    {
        const char *what;
        std::function<void(QVStringArray &)> apply;
        // The whole buffer after the step, so damage to a neighbouring record is caught too.
        std::vector<char16_t> units;
        std::vector<quint32> offsets;
    };
    // Only records behind the edited one move. Putting "fghij" in place of the empty string adds 5
    // units at location 1, so the third offset goes from 4 to 9 while 0 and 3 stay. Shrinking it
    // to "f" takes 4 units away and gives 5. Changing the last record alters no offset. An insert
    // adds a single zero unit and raises the later offsets by 1; at or past the count it appends,
    // whereas deleting or setting past the end does nothing.
    const std::vector<Step> steps = {
        {"append two characters", [](auto &a) { a.appendString(u"ab"); }, rec(u"ab"), {0}},
        {"append empty", [](auto &a) { a.appendItem(QString()); }, cat({rec(u"ab"), rec(u"")}), {0, 3}},
        {"append three characters",
         [](auto &a) { a.appendItem(QStringLiteral("cde")); },
         cat({rec(u"ab"), rec(u""), rec(u"cde")}),
         {0, 3, 4}},
        {"replace the empty string by five characters",
         [](auto &a) { a.setStringValueAtLocation(QStringLiteral("fghij"), 1); },
         cat({rec(u"ab"), rec(u"fghij"), rec(u"cde")}),
         {0, 3, 9}},
        {"shrink the last record to nothing",
         [](auto &a) { a.setObjectValueAtLocation(QString(), 2); },
         cat({rec(u"ab"), rec(u"fghij"), rec(u"")}),
         {0, 3, 9}},
        {"grow the empty last record",
         [](auto &a) { a.setStringAtLocation(u"xy", 2); },
         cat({rec(u"ab"), rec(u"fghij"), rec(u"xy")}),
         {0, 3, 9}},
        {"shrink a middle record",
         [](auto &a) { a.setStringAtLocation(u"f", 1); },
         cat({rec(u"ab"), rec(u"f"), rec(u"xy")}),
         {0, 3, 5}},
        {"delete location 0",
         [](auto &a) { a.deleteRowAtLocation(0); },
         cat({rec(u"f"), rec(u"xy")}),
         {0, 2}},
        {"insert before location 1",
         [](auto &a) { a.insertRowAtLocation(1); },
         cat({rec(u"f"), rec(u""), rec(u"xy")}),
         {0, 2, 3}},
        {"insert before location 0",
         [](auto &a) { a.insertRowAtLocation(0); },
         cat({rec(u""), rec(u"f"), rec(u""), rec(u"xy")}),
         {0, 1, 3, 4}},
        {"insert at the count appends",
         [](auto &a) { a.insertRowAtLocation(4); },
         cat({rec(u""), rec(u"f"), rec(u""), rec(u"xy"), rec(u"")}),
         {0, 1, 3, 4, 7}},
        {"insert past the count appends",
         [](auto &a) { a.insertRowAtLocation(99); },
         cat({rec(u""), rec(u"f"), rec(u""), rec(u"xy"), rec(u""), rec(u"")}),
         {0, 1, 3, 4, 7, 8}},
        {"shorten", [](auto &a) { a.setLength(2); }, cat({rec(u""), rec(u"f")}), {0, 1}},
        {"lengthen",
         [](auto &a) { a.setLength(4); },
         cat({rec(u""), rec(u"f"), rec(u""), rec(u"")}),
         {0, 1, 3, 4}},
        {"delete the last",
         [](auto &a) { a.deleteRowAtLocation(3); },
         cat({rec(u""), rec(u"f"), rec(u"")}),
         {0, 1, 3}},
        {"delete past the end changes nothing",
         [](auto &a) { a.deleteRowAtLocation(3); },
         cat({rec(u""), rec(u"f"), rec(u"")}),
         {0, 1, 3}},
        {"set past the end changes nothing",
         [](auto &a) { a.setStringValueAtLocation(QStringLiteral("z"), 3); },
         cat({rec(u""), rec(u"f"), rec(u"")}),
         {0, 1, 3}},
        {"shorten to nothing", [](auto &a) { a.setLength(0); }, {}, {}},
    };
    // One array goes through all the steps, so a step can't be moved or removed without working
    // out the expectations after it again.
    QVStringArray array;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.apply(array);
        EXPECT_EQ(unitsOf(array), step.units);
        EXPECT_EQ(offsetsOf(array), step.offsets);
        EXPECT_TRUE(array.isConsistent());
    }
}

TEST(QVStringArray, ThePartExampleInBytes)
{
    QVStringArray array;
    array.appendString(u"ab");
    array.appendString(u"");
    array.appendString(u"cde");
    // 3 + 1 + 4 units, two bytes each.
    EXPECT_EQ(array.strings().size(), 16);
    const char *thirdBefore = static_cast<const char *>(array.pointerToLocation(2));
    // Measured from location 0 and before the edit, since growing a record may move the buffer and
    // make older pointers useless. Distances within the buffer can still be compared.
    const ptrdiff_t before = thirdBefore - static_cast<const char *>(array.pointerToLocation(0));
    array.setStringValueAtLocation(QStringLiteral("fghij"), 1);
    const ptrdiff_t after = static_cast<const char *>(array.pointerToLocation(2)) -
                            static_cast<const char *>(array.pointerToLocation(0));
    // Five more characters at two bytes each; the length word keeps its size. In units the third
    // record goes from 4 to 9.
    EXPECT_EQ(after - before, 10);
    EXPECT_EQ(array.stringsOffsets().intAtLocation(2), 9u);
}

TEST(QVStringArray, ReadsCellsInPlace)
{
    QVStringArray array;
    array.appendString(u"alpha");
    array.appendString(u"");
    // The emoji is a surrogate pair, so this cell has a length of 3 units, not 2 characters.
    array.appendString(u"\U0001F600!");
    for (quint32 i = 0; i < array.numberOfItems(); ++i) {
        // Starts at a value no cell here has, so a length that was not written is noticed, for the
        // empty cell too.
        quint32 length = 99;
        const char16_t *characters = array.charactersAtLocationIoLength(i, &length);
        // The characters are not copied: the pointer leads into the buffer, one unit past the
        // length word.
        EXPECT_EQ(characters, static_cast<const char16_t *>(array.pointerToLocation(i)) + 1);
        EXPECT_EQ(length, *static_cast<const char16_t *>(array.pointerToLocation(i)));
        EXPECT_EQ(QStringView(characters, length), array.stringViewAtLocation(i));
    }
    EXPECT_EQ(array.stringViewAtLocation(2), QStringView(u"\U0001F600!"));
    EXPECT_EQ(array.objectValueAtLocation(0), QVariant(QStringLiteral("alpha")));

    const Brackets brackets;
    // Without a formatter the plain text is returned.
    EXPECT_EQ(array.stringValueAtLocationFormatter(0, nullptr), QStringLiteral("alpha"));
    EXPECT_EQ(array.stringValueAtLocationFormatter(0, &brackets), QStringLiteral("[alpha]"));
}

TEST(QVStringArray, OnlyTextIsStoredAndAppendsAlwaysGrow)
{
    QVStringArray array;
    array.appendString(u"keep");
    // A number, a null variant or a date is not turned into text: setting it leaves the cell as it
    // was.
    for (const QVariant &wrong : {QVariant(42), QVariant(1.5), QVariant(), QVariant(QDateTime())})
        array.setObjectValueAtLocation(wrong, 0);
    EXPECT_EQ(array.cfStringValueAtLocation(0), QStringLiteral("keep"));
    // A mutable string counts as text, although its variant does not hold a plain QString.
    array.setObjectValueAtLocation(QVariant::fromValue(QVMutableString{QStringLiteral("mutable")}), 0);
    EXPECT_EQ(array.cfStringValueAtLocation(0), QStringLiteral("mutable"));

    // Appending differs from setting here: a value that is not text still adds a record, an empty
    // one, so the number of rows grows by one whatever is passed.
    array.appendItem(QVariant(7));
    array.appendItem(QVariant());
    EXPECT_EQ(contentsOf(array), (QStringList{"mutable", "", ""}));
}

TEST(QVStringArray, StoringItsOwnCellIsSafeWhenTheBufferMoves)
{
    QVStringArray array;
    array.appendString(u"a rather long text that is copied over and over");
    // The view points into the array's own buffer, which the append may have to reallocate. The
    // text must survive that while it is being stored.
    for (int i = 0; i < 200; ++i)
        array.appendString(array.stringViewAtLocation(quint32(i)));
    // The new text is two units shorter than cell 0, so the records behind it, the source in cell
    // 5 among them, move down during this very edit. Written carelessly, the cell would receive
    // shifted characters.
    array.setStringAtLocation(array.stringViewAtLocation(5).mid(2), 0);
    // Cell 1 is the reference because cell 0 has just been changed; 200 is the last of the 201
    // cells.
    EXPECT_EQ(array.cfStringValueAtLocation(200), array.cfStringValueAtLocation(1));
    EXPECT_EQ(array.cfStringValueAtLocation(0), array.cfStringValueAtLocation(1).mid(2));
    EXPECT_TRUE(array.isConsistent());
}

TEST(QVStringArray, LongTextIsCutAtTheLimitWithoutSplittingASurrogatePair)
{
    const QString emoji = QString::fromUtf16(u"\U0001F600"); // a surrogate pair
    struct Case
    {
        const char *what;
        QString text;
        // Units expected to remain, counted from the start of the text.
        qsizetype kept;
    };
    // 65535 is the largest count a 16-bit length word can hold. With 65534 characters before the
    // emoji, its first half would be the last unit kept and its second half would be lost, so both
    // go and 65534 remain. With 65533 the pair ends exactly at the limit and stays. The lone half
    // in the last case is kept because that text fits and nothing is cut.
    const std::vector<Case> cases = {
        {"exactly the limit", QString(65535, u'x'), 65535},
        {"one more than the limit", QString(65536, u'x'), 65535},
        {"far over the limit", QString(200000, u'y'), 65535},
        {"a pair across the cut", QString(65534, u'x') + emoji + QStringLiteral("tail"), 65534},
        {"a pair just inside the cut", QString(65533, u'x') + emoji + QStringLiteral("tail"), 65535},
        {"a lone high surrogate at the limit is not cut", QString(65534, u'x') + QChar(0xD83D), 65535},
    };
    struct Store
    {
        const char *what;
        // Tells whether the call makes a new record or replaces one. In both cases the text ends
        // up at location 1.
        bool appends;
        std::function<void(QVStringArray &, const QString &)> apply;
    };
    const std::vector<Store> stores = {
        {"appendString", true, [](auto &a, const QString &t) { a.appendString(t); }},
        {"appendItem", true, [](auto &a, const QString &t) { a.appendItem(t); }},
        {"setStringValueAtLocation", false,
         [](auto &a, const QString &t) { a.setStringValueAtLocation(t, 1); }},
        {"setObjectValueAtLocation", false,
         [](auto &a, const QString &t) { a.setObjectValueAtLocation(t, 1); }},
        {"setStringAtLocation", false, [](auto &a, const QString &t) { a.setStringAtLocation(t, 1); }},
    };
    for (const Store &store : stores) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(store.what) + ": " + c.what);
            QVStringArray array;
            array.appendString(u"before");
            // A setter needs a cell to replace. The one behind it shows whether the following
            // record still reads correctly after the large move.
            if (!store.appends) {
                array.appendString(u"cell");
                array.appendString(u"after");
            }
            store.apply(array, c.text);
            ASSERT_EQ(array.numberOfItems(), store.appends ? 2u : 3u);
            EXPECT_EQ(array.stringViewAtLocation(1), QStringView(c.text).first(c.kept));
            // The length announced beforehand must agree with what the store operations really
            // keep.
            EXPECT_EQ(QVStringArray::storableLength(c.text), c.kept);
            EXPECT_TRUE(array.isConsistent());
            EXPECT_EQ(array.cfStringValueAtLocation(0), QStringLiteral("before"));
            if (!store.appends) {
                EXPECT_EQ(array.cfStringValueAtLocation(2), QStringLiteral("after"));
            }
        }
    }
}

// Bytes appended a unit each read as the same text appended decoded from
// Latin-1, cut at the limit alike.
TEST(QVStringArray, Latin1BytesAppendAsTheirText)
{
    // In Latin-1 a byte is the code of its character, so 0xE9 becomes the single unit U+00E9. The
    // last two cases are one text exactly at the limit and one above it.
    const QByteArray cases[] = {"", "plain", "caf\xE9 \xFF", QByteArray(65535, 'x'), QByteArray(70000, 'y')};
    QVStringArray bytes, texts;
    for (const QByteArray &c : cases) {
        bytes.appendLatin1(c);
        texts.appendString(QString::fromLatin1(c));
    }
    ASSERT_EQ(bytes.numberOfItems(), texts.numberOfItems());
    for (quint32 k = 0; k < bytes.numberOfItems(); ++k)
        EXPECT_EQ(bytes.stringViewAtLocation(k), texts.stringViewAtLocation(k)) << k;
    // The 70000 bytes are cut just as decoded text would be.
    EXPECT_EQ(bytes.stringViewAtLocation(4).size(), 65535);
    // Equal buffers mean that the length words agree as well as the characters.
    EXPECT_EQ(bytes.strings(), texts.strings());
    EXPECT_TRUE(bytes.isConsistent());
}

// Arrays copied into the room made for them, in any order, make the array
// their appends one after the other make.
TEST(QVStringArray, RecordsCopiedIntoTheirRoomReadAsAppended)
{
    // The empty array is part of the list on purpose: it adds no records, yet must have a place of
    // its own so that the places after it still match their arrays.
    QVStringArray first, second, empty, third;
    first.appendString(u"un");
    second.appendString(u"deux");
    second.appendString(u"");
    third.appendString(u"trois");
    third.appendString(u"quatre \u00E9");
    QVStringArray appended = first;
    for (const QVStringArray *other : {&second, &empty, &third})
        appended.appendRecords(*other);
    QVStringArray joined = first;
    // Grows the array once for all three. The places come in the order of the list, and each array
    // has to be filled in with the place of its own index.
    const auto places = joined.makeRoomForRecords({&second, &empty, &third});
    ASSERT_EQ(places.size(), 3u);
    // Filled from last to first, so no call can rely on the one before it having been made. The
    // array is compared only after all the room is filled.
    joined.fillRoomWithRecords(third, places[2]);
    joined.fillRoomWithRecords(empty, places[1]);
    joined.fillRoomWithRecords(second, places[0]);
    EXPECT_EQ(contentsOf(joined), contentsOf(appended));
    EXPECT_EQ(joined.strings(), appended.strings());
    EXPECT_TRUE(joined.isConsistent());
}

TEST(QVStringArray, AdoptsOnlyConsistentBuffers)
{
    // Takes the units as given, without checking length words, which is how the broken buffers
    // below can be made.
    auto bytes = [](std::vector<char16_t> units) {
        return QByteArray(reinterpret_cast<const char *>(units.data()), qsizetype(units.size() * 2));
    };
    auto table = [](std::vector<quint32> entries) {
        QVUnsignedArray offsets;
        for (quint32 e : entries)
            offsets.appendInt(e);
        return offsets;
    };
    // Eight units with records at 0, 3 and 4, so {0, 3, 4} is the one table that fits.
    const QByteArray good = bytes(cat({rec(u"ab"), rec(u""), rec(u"cde")}));
    struct Case
    {
        const char *what;
        QByteArray strings;
        QVUnsignedArray offsets;
        bool accepted;
    };
    // Each refused case breaks one rule. Offset 2 falls on the "b" inside the first record. The
    // extra 8 is the end of the buffer, where no record starts. In the case of the record past the
    // end, the length word at offset 3 claims 9 characters while one follows.
    const std::vector<Case> cases = {
        {"consistent", good, table({0, 3, 4}), true},
        {"empty", QByteArray(), table({}), true},
        {"odd byte count", good + '\0', table({0, 3, 4}), false},
        {"offset out of range", good, table({0, 3, 400}), false},
        {"offset not on a record", good, table({0, 2, 4}), false},
        {"first offset not 0", good, table({1, 3, 4}), false},
        {"missing entry", good, table({0, 3}), false},
        {"extra entry", good, table({0, 3, 4, 8}), false},
        {"record past the end", bytes({2, u'a', u'b', 9, u'c'}), table({0, 3}), false},
        {"records without offsets", good, table({}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QVStringArray array;
        array.appendString(u"old");
        EXPECT_EQ(array.setStringsAndOffsets(c.strings, c.offsets), c.accepted);
        EXPECT_TRUE(array.isConsistent());
        // A refused buffer must leave the former content untouched, not a cleared or half replaced
        // array.
        if (!c.accepted) {
            EXPECT_EQ(contentsOf(array), QStringList{"old"});
        }
    }
}

TEST(QVStringArray, CopiesAreIndependent)
{
    QVStringArray array;
    array.appendString(u"one");
    array.appendString(u"two");
    auto copy = array.mutableCopy();
    // The copy is handed back through a more general type; the cast makes sure that it is again a
    // string array underneath.
    ASSERT_TRUE(dynamic_cast<QVStringArray *>(copy.get()));
    // One edit that changes the size of a record and one that removes a record, so a buffer or
    // offset table shared with the source would show.
    copy->setStringValueAtLocation(QStringLiteral("changed"), 0);
    copy->deleteRowAtLocation(1);
    EXPECT_EQ(contentsOf(array), (QStringList{"one", "two"}));
    EXPECT_EQ(copy->objectValueAtLocation(0).toString(), QStringLiteral("changed"));
    EXPECT_EQ(copy->numberOfItems(), 1u);
}

// Thousands of random edits, checked against a plain list of strings: the
// layout after every step, the edited cells after every step, every cell
// from time to time.
TEST(QVStringArray, RandomEditsMatchAPlainList)
{
    // The fixed seed makes a run repeat the same edits, so a failing step number can be reached
    // again with the same standard library.
    std::mt19937 random(20240611);
    // Gives 0 up to below - 1, so below has to be at least 1.
    auto pick = [&](int below) { return int(std::uniform_int_distribution<int>(0, below - 1)(random)); };
    // The two surrogate halves are drawn separately, so texts may hold lone or reversed halves.
    // These must be stored unchanged, as plain units.
    const std::vector<char16_t> alphabet = {u'a', u'b', u'Z', u' ', u'\u00E9', u'\u4E2D', 0xD83D, 0xDE00};
    auto randomText = [&] {
        QString text;
        // At least one text in four is empty, to reach the records made of a length word alone.
        // The longest has 39 units, far from the limit, so the model needs no cutting.
        const int length = pick(4) == 0 ? 0 : pick(40);
        for (int i = 0; i < length; ++i)
            text += QChar(alphabet[size_t(pick(int(alphabet.size())))]);
        return text;
    };

    QVStringArray array;
    std::vector<QString> model;
    qsizetype units = 0; // the buffer size the model calls for
    for (int step = 0; step < 6000; ++step) {
        SCOPED_TRACE(step);
        const int action = pick(100);
        const quint32 count = quint32(model.size());
        quint32 touched = 0;
        // Below 20 cells the step always appends. The list therefore never gets empty, which
        // front(), back() and the size minus one below depend on.
        if (count < 20 || action < 35) {
            const QString text = randomText();
            array.appendItem(text);
            model.push_back(text);
            // One more unit for the length word.
            units += text.size() + 1;
            touched = count;
        } else if (action < 70) {
            touched = quint32(pick(int(count)));
            const QString text = randomText();
            array.setStringValueAtLocation(text, touched);
            // The length word stays, so only the difference in characters counts; it is negative
            // when the text gets shorter.
            units += text.size() - model[touched].size();
            model[touched] = text;
        } else if (action < 95 || count > 300) {
            touched = quint32(pick(int(count)));
            array.deleteRowAtLocation(touched);
            units -= model[touched].size() + 1;
            model.erase(model.begin() + touched);
            // If the last cell was deleted, its location no longer exists, so the new last cell is
            // checked instead.
            touched = std::min(touched, quint32(model.size()) - 1);
        } else {
            // The location may equal the count, in which case the insert appends.
            touched = quint32(pick(int(count) + 1));
            array.insertRowAtLocation(touched);
            model.insert(model.begin() + std::min<size_t>(touched, model.size()), QString());
            units += 1;
            touched = std::min(touched, quint32(model.size()) - 1);
        }
        ASSERT_EQ(array.numberOfItems(), model.size());
        // The size is followed by arithmetic alone, so units left over or lost in a move are
        // noticed at the step that caused them.
        ASSERT_EQ(array.strings().size(), 2 * units);
        ASSERT_TRUE(array.isConsistent());
        // The edited cell and both ends are compared at each step; a comparison of all the cells
        // is kept for each 250th step, as it would make the run much longer.
        ASSERT_EQ(array.stringViewAtLocation(touched), model[touched]);
        ASSERT_EQ(array.stringViewAtLocation(0), model.front());
        ASSERT_EQ(array.stringViewAtLocation(quint32(model.size()) - 1), model.back());
        if (step % 250 == 0) {
            for (quint32 i = 0; i < model.size(); ++i)
                ASSERT_EQ(array.stringViewAtLocation(i), model[i]) << "location " << i;
        }
    }
}
