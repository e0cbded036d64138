// The search against a plain evaluation of its rules, one row at a time, on
// random lists with empty cells and random criteria, unreadable bounds and
// empty arguments among them. The plain evaluation reads its own copy of the
// cells and resolves the typed criteria itself:
//
// - a text criterion is itself, an empty one included; a number or a date
//   that does not read is missing, and a missing criterion stands for the
//   column's empty value under operators 1 to 8 (but see "between" below);
// - a date criterion typed as day/month/year, each 0 for any, names a day,
//   a day given only in part, a month or a whole year; a month or a year
//   is a bound by its first or last day, or a date given in part under
//   "equal" and "different";
// - operators 1 to 10 compare in the column's order: the empty number or
//   date first, texts unit by unit with case folded; "between" takes in
//   what lies between the smaller bound and the larger; "begins with" needs
//   a criterion and a text column, and compares letters, accents aside;
// - dates given in part are compared over their given parts, the larger
//   first; an empty cell has no day: only "different", "not between" and the
//   operators that compare no day keep it; a missing bound filters nothing;
// - "contains" looks in text columns only, a missing criterion filters
//   nothing and nothing contains the empty text;
// - "between" and "not between" whose two bounds are both blank (missing
//   or blank text) filter nothing: no bound has been typed yet.
#include "QVListFixtures.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>
#include <cmath>

using namespace QVListFixtures;

// Named, so that a unity batch meets no other file's helpers of the same names.
namespace QVSearchRulesTest {

using Rows = std::vector<qint32>;

// A cell as the plain evaluation sees it: a text, a number (NaN: empty) or
// a day (null: empty).
struct Cell
{
    QString text;
    double number = kEmpty;
    QDate date;
};

// A converted criterion: missing, a value, or a date given in part (0: any).
struct Criterion
{
    enum Kind
    {
        Missing,
        Value,
        Parts
    } kind = Missing;
    Cell value;
    int y = 0, m = 0, d = 0;
};

Criterion valueOf(Cell cell)
{
    Criterion c;
    c.kind = Criterion::Value;
    c.value = std::move(cell);
    return c;
}

Criterion partsOf(int y, int m, int d)
{
    Criterion c;
    c.kind = Criterion::Parts;
    c.y = y;
    c.m = m;
    c.d = d;
    return c;
}

Criterion dayOf(const QDate &date)
{
    Cell cell;
    cell.date = date;
    return valueOf(cell);
}

Criterion dateCriterion(const QVariant &typed, qint32 op, bool second)
{
    static const QRegularExpression form(u"^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"_qs);
    const QRegularExpressionMatch match = form.match(typed.toString());
    if (!match.hasMatch())
        return {};
    const int d = match.captured(1).toInt(), m = match.captured(2).toInt(), y = match.captured(3).toInt();
    const bool ordering = op >= 1 && op <= 8;
    if (d != 0) {
        if (m != 0 && y != 0)
            return dayOf(QDate(y, m, d));
        if (y != 0)
            return partsOf(y, 0, d);
        return ordering ? partsOf(0, m, d) : Criterion{};
    }
    if (y == 0)
        return m != 0 ? partsOf(0, m, 0) : Criterion{};
    // A month of one year, or the whole year.
    const QDate first(y, m != 0 ? m : 1, 1);
    const QDate last = m != 0 ? first.addMonths(1).addDays(-1) : QDate(y, 12, 31);
    switch (op) {
    case 1:
    case 2:
        return partsOf(y, m, 0);
    case 3:
    case 6:
        return dayOf(first);
    case 4:
    case 5:
        return dayOf(last);
    case 7:
    case 8:
        return dayOf(second ? last : first);
    default:
        return {};
    }
}

Criterion numberCriterion(const QVariant &typed)
{
    bool read = false;
    const double value = typed.toString().toDouble(&read);
    if (!read)
        return {};
    Cell cell;
    cell.number = value;
    return valueOf(cell);
}

QString folded(const QString &text)
{
    QString units = text;
    for (QChar &unit : units)
        unit = unit.toCaseFolded();
    return units;
}

// Texts are kept with their case folded, cells and criteria alike.
Criterion textCriterion(const QVariant &typed)
{
    if (!typed.isValid())
        return {};
    Cell cell;
    cell.text = folded(typed.toString());
    return valueOf(cell);
}

// The letters of a text with its case folded: the accents left out.
QString letters(const QString &text)
{
    QString kept;
    for (const QChar unit : text.normalized(QString::NormalizationForm_D))
        if (!unit.isMark())
            kept.append(unit);
    return kept;
}

int sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// The cell against a value in the column's order; a missing value is the
// column's empty value.
int compareCell(quint32 type, const Cell &cell, const Criterion &c)
{
    const Cell empty;
    const Cell &value = c.kind == Criterion::Value ? c.value : empty;
    if (type == QVColumn::Text)
        return sign(cell.text.compare(value.text));
    if (type == QVColumn::Number) {
        const bool a = std::isnan(cell.number), b = std::isnan(value.number);
        if (a || b)
            return a == b ? 0 : (a ? -1 : 1);
        return cell.number < value.number ? -1 : (cell.number > value.number ? 1 : 0);
    }
    const bool a = cell.date.isNull(), b = value.date.isNull();
    if (a || b)
        return a == b ? 0 : (a ? -1 : 1);
    return cell.date < value.date ? -1 : (cell.date > value.date ? 1 : 0);
}

// Whether an order (cell against criterion: -1, 0, 1) is what operators 1
// to 6 ask.
bool standsIn(int order, qint32 op)
{
    static const std::array<std::array<bool, 3>, 6> wanted{{{false, true, false}, // equal
                                                            {true, false, true},  // different
                                                            {true, false, false}, // less
                                                            {true, true, false},  // at most
                                                            {false, false, true}, // greater
                                                            {false, true, true}}};
    return wanted[size_t(op - 1)][size_t(order + 1)];
}

// Operators 1 to 10 on a criterion that is a value or missing.
bool keepsByOrder(quint32 type, const Cell &cell, qint32 op, const Criterion &a, const Criterion &b)
{
    if (op >= 1 && op <= 6)
        return standsIn(compareCell(type, cell, a), op);
    if (op == 7 || op == 8) {
        // The bounds in the column's order, whichever was typed first.
        const Cell empty;
        const Cell &bValue = b.kind == Criterion::Value ? b.value : empty;
        const bool aFirst = compareCell(type, bValue, a) >= 0;
        const Criterion &low = aFirst ? a : b;
        const Criterion &high = aFirst ? b : a;
        const bool between = compareCell(type, cell, low) >= 0 && compareCell(type, cell, high) <= 0;
        return op == 7 ? between : !between;
    }
    if (op == 9 || op == 10) {
        const bool begins =
            type == QVColumn::Text && a.kind == Criterion::Value && letters(cell.text).startsWith(letters(a.value.text));
        return op == 9 ? begins : !begins;
    }
    return true;
}

// A day against a date given in part, over the parts given, the larger first.
bool keepsByParts(const QDate &day, qint32 test, const Criterion &c)
{
    if (test < 1 || test > 6)
        return true;
    int y = c.y, m = c.m, d = c.d;
    if (c.kind == Criterion::Value) {
        y = c.value.date.year();
        m = c.value.date.month();
        d = c.value.date.day();
    }
    int order = 0;
    for (const auto &[given, part] :
         {std::pair{y, day.year()}, std::pair{m, day.month()}, std::pair{d, day.day()}})
        if (order == 0 && given != 0)
            order = sign(part - given);
    return standsIn(order, test);
}

struct Entry
{
    quint32 column;
    qint32 op;
    QVariant min, max; // as typed
};

// An entry with its criteria resolved, once for every row.
struct Resolved
{
    quint32 column;
    qint32 op;
    Criterion a, b;
    bool dateRule = false;
    bool noBounds = false; // a range whose two bounds are still blank
};

Resolved resolved(const std::vector<quint32> &types, const Entry &entry)
{
    Resolved r{entry.column, entry.op, {}, {}};
    const quint32 type = types[entry.column];
    const bool range = entry.op == 7 || entry.op == 8;
    if (type == QVColumn::Text) {
        r.a = textCriterion(entry.min);
        r.b = textCriterion(entry.max);
    } else if (type == QVColumn::Number) {
        r.a = numberCriterion(entry.min);
        r.b = numberCriterion(entry.max);
    } else {
        r.a = dateCriterion(entry.min, entry.op, false);
        if (range)
            r.b = dateCriterion(entry.max, entry.op, true);
    }
    r.dateRule = r.a.kind == Criterion::Parts || (range && r.b.kind == Criterion::Parts);
    const auto blank = [](const QVariant &bound) {
        return !bound.isValid() || bound.isNull() ||
               (bound.typeId() == QMetaType::QString && bound.toString().trimmed().isEmpty());
    };
    r.noBounds = range && blank(entry.min) && blank(entry.max);
    return r;
}

bool plainKeeps(const std::vector<quint32> &types, const std::vector<std::vector<Cell>> &cells, quint32 row,
                const Resolved &entry)
{
    const quint32 type = types[entry.column];
    const Cell &cell = cells[entry.column][row];
    const qint32 op = entry.op;
    const Criterion &a = entry.a, &b = entry.b;
    if (op == 0 || entry.noBounds)
        return true;
    const bool range = op == 7 || op == 8;
    if (entry.dateRule) {
        if (a.kind == Criterion::Missing || (range && b.kind == Criterion::Missing))
            return true;
        if (cell.date.isNull())
            return op == 2 || op == 8 || op > 8;
        if (range) {
            const bool between = keepsByParts(cell.date, 6, a) && keepsByParts(cell.date, 4, b);
            return op == 7 ? between : !between;
        }
        return keepsByParts(cell.date, op, a);
    }
    if (op <= 10)
        return keepsByOrder(type, cell, op, a, b);
    if (type != QVColumn::Text || a.kind == Criterion::Missing)
        return true;
    const QString &part = a.value.text;
    const bool contains = !part.isEmpty() && cell.text.contains(part);
    return op == 11 ? contains : !contains;
}

// --- random lists and searches

const QStringList kWords{u"a"_qs,  u"A"_qs, u"ab"_qs, u"Ab"_qs, u"abc"_qs, u"b"_qs,
                         u"ba"_qs, u"é"_qs, u"É"_qs,  u"E"_qs,  u""_qs};
const std::vector<double> kNumbers{-3.0, -1.5, -0.0, 0.0, 0.5, 1.0, 2.0, 2.5, kEmpty};
const std::vector<QDate> kDays{QDate(2009, 12, 31),
                               QDate(2010, 1, 1),
                               QDate(2010, 4, 30),
                               QDate(2010, 5, 1),
                               QDate(2010, 5, 15),
                               QDate(2010, 5, 31),
                               QDate(2010, 12, 31),
                               QDate(2011, 1, 1),
                               QDate(2011, 5, 15),
                               QDate(2024, 1, 1),
                               QDate()};

// Criteria as a user types them, unreadable ones and empty arguments among them.
const QVariantList kTextCriteria{u"a"_qs, u"AB"_qs, u"ab"_qs, u"abd"_qs, u"b"_qs,   u"é"_qs,
                                 u"É"_qs, u"e"_qs,  u""_qs,   QString(), QVariant()};
const QVariantList kNumberCriteria{u"-3"_qs,  u"-1.5"_qs, u"0"_qs, u"1"_qs,  u"2.5"_qs,
                                   u"7"_qs,   u"abc"_qs,  u""_qs,  u"  "_qs, u"pas un nombre"_qs,
                                   QString(), QVariant()};
const QVariantList kDateCriteria{u"01/05/2010"_qs, u"31/12/2009"_qs, u"15/5/2011"_qs,    u"0/5/2010"_qs,
                                 u"0/12/2010"_qs,  u"0/0/2010"_qs,   u"0/0/2011"_qs,     u"0/0/2024"_qs,
                                 u"0/5/0000"_qs,   u"0/1/0000"_qs,   u"15/5/0000"_qs,    u"1/0/0000"_qs,
                                 u"31/0/2010"_qs,  u"1/0/2011"_qs,   u"pas une date"_qs, u""_qs,
                                 u"   "_qs,        u"0/0/0000"_qs,   QString(),          QVariant()};

struct RandomList
{
    std::unique_ptr<QVList> list;
    std::vector<quint32> types{QVColumn::Text, QVColumn::Number, QVColumn::Date};
    std::vector<QVColumnPtr> columns;
    std::vector<std::vector<Cell>> cells;

    RandomList(QRandomGenerator &random, quint32 rows) : list(listWithRows(rows)), cells(3)
    {
        QVariantList texts, numbers, dates;
        for (quint32 r = 0; r < rows; ++r) {
            Cell text, number, date;
            const QString &word = kWords[random.bounded(kWords.size())];
            text.text = folded(word);
            number.number = kNumbers[random.bounded(quint32(kNumbers.size()))];
            date.date = kDays[random.bounded(quint32(kDays.size()))];
            texts << word;
            numbers << number.number;
            // A cell may hold a time of day (imported, or written by
            // another program); the rules compare days.
            static const QTime kTimes[] = {QTime(0, 0), QTime(0, 0, 0, 1), QTime(12, 0), QTime(23, 59, 59, 999)};
            dates << (date.date.isNull()
                          ? QVariant()
                          : QVariant(QDateTime(date.date, kTimes[random.bounded(quint32(std::size(kTimes)))])));
            cells[0].push_back(text);
            cells[1].push_back(number);
            cells[2].push_back(date);
        }
        columns = {addColumnSortedOnce(*list, QVColumn::Text, texts),
                   addColumnSortedOnce(*list, QVColumn::Number, numbers),
                   addColumnSortedOnce(*list, QVColumn::Date, dates)};
    }

    std::vector<Entry> randomEntries(QRandomGenerator &random) const
    {
        std::vector<Entry> entries;
        for (int e = 0, count = random.bounded(1, 4); e < count; ++e) {
            Entry entry;
            entry.column = random.bounded(3u);
            entry.op = random.bounded(0, 13);
            const QVariantList &pool = entry.column == 0   ? kTextCriteria
                                       : entry.column == 1 ? kNumberCriteria
                                                           : kDateCriteria;
            entry.min = pool[random.bounded(pool.size())];
            entry.max = pool[random.bounded(pool.size())];
            entries.push_back(entry);
        }
        return entries;
    }

    QVSearchPatternPtr searchOf(const std::vector<Entry> &entries) const
    {
        auto search = QVSearchPattern::searchPatternWithName(u"r"_qs);
        for (quint32 e = 0; e < entries.size(); ++e) {
            search->addColumnWithIdentifier(columns[entries[e].column]->identifier());
            search->setSearchMaskOfColumnAtIndex(entries[e].op, e);
            search->setMinValueOfColumnAtIndex(entries[e].min, e);
            search->setMaxValueOfColumnAtIndex(entries[e].max, e);
        }
        return search;
    }

    Rows plainSearch(const Rows &rows, const std::vector<Entry> &entries) const
    {
        std::vector<Resolved> resolvedEntries;
        for (const Entry &entry : entries)
            resolvedEntries.push_back(resolved(types, entry));
        Rows kept;
        for (qint32 row : rows) {
            bool keep = true;
            for (const Resolved &entry : resolvedEntries)
                keep = keep && plainKeeps(types, cells, quint32(row), entry);
            if (keep)
                kept.push_back(row);
        }
        return kept;
    }
};

std::string describe(const std::vector<Entry> &entries)
{
    static const char *const names[] = {"text", "number", "date"};
    std::string text;
    for (const Entry &entry : entries)
        text +=
            std::string(names[entry.column]) + " op " + std::to_string(entry.op) + " [" +
            (entry.min.isValid()
                 ? (entry.min.toString().isNull() ? "null" : "\"" + entry.min.toString().toStdString() + "\"")
                 : "missing") +
            "] [" +
            (entry.max.isValid()
                 ? (entry.max.toString().isNull() ? "null" : "\"" + entry.max.toString().toStdString() + "\"")
                 : "missing") +
            "]\n";
    return text;
}

QVIntegerArray shuffled(const QVList &list, QRandomGenerator &random)
{
    QVIntegerArray rows = allRows(list);
    for (quint32 i = rows.numberOfItems(); i > 1; --i) {
        const quint32 j = random.bounded(i);
        const qint32 t = rows.intAtLocation(i - 1);
        rows.setIntAtLocation(rows.intAtLocation(j), i - 1);
        rows.setIntAtLocation(t, j);
    }
    return rows;
}

TEST(Search, AgreesWithThePlainRulesOnEmptyCellsUnreadableBoundsAndEmptyArguments)
{
    QRandomGenerator random(20261216);
    for (int round = 0; round < 600; ++round) {
        const RandomList x(random, random.bounded(1, 60));
        const std::vector<Entry> entries = x.randomEntries(random);
        QVIntegerArray rows = shuffled(*x.list, random);
        const Rows expected = x.plainSearch(toVector(rows), entries);
        x.list->searchInRowsUsingSearchPattern(rows, x.searchOf(entries).get());
        ASSERT_EQ(toVector(rows), expected) << "round " << round << "\n" << describe(entries);
    }
}

// Long enough for the rows to be searched in chunks side by side.
TEST(Search, AgreesWithThePlainRulesOnALongList)
{
    QRandomGenerator random(20261217);
    const RandomList x(random, 70001);
    const QVIntegerArray input = shuffled(*x.list, random);
    for (int round = 0; round < 12; ++round) {
        const std::vector<Entry> entries = x.randomEntries(random);
        QVIntegerArray rows = input;
        const Rows expected = x.plainSearch(toVector(rows), entries);
        x.list->searchInRowsUsingSearchPattern(rows, x.searchOf(entries).get());
        ASSERT_EQ(toVector(rows), expected) << "round " << round << "\n" << describe(entries);
    }
}

} // namespace QVSearchRulesTest
