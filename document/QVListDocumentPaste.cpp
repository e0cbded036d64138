// Copy, cut and paste of cells: the private cells type (an archive of the
// selection, each cell with its text and, where it has them, its number and
// date) and tab-separated text, and the paste modes by the sizes of what is
// pasted and of the selection it goes to. A paste is one step of the Edit
// menu; the rows it appends are steps of the same group.
#include "document/QVListDocument.h"
#include "document/QVListDocumentEditSupport.h"

#include "io/QVColumnTextSource.h"
#include "io/QVDelimitedTextExport.h"
#include "model/QVColumnFormatters.h"
#include "model/QVList.h"
#include "model/QVTableSelections.h"
#include "platform/QVArchiveException.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVKeyedUnarchiver.h"
#include "platform/QVParallel.h"
#include "platform/QVProgress.h"
#include "platform/QVUndoManager.h"
#include "values/QVDateAdditions.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVFormatter.h"
#include "values/QVStringArray.h"
#include "values/QVTextFolding.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <map>
#include <numeric>

using namespace QVListDocumentEdit;

// The paste's plan is a member type of the document and holds these, so
// they have a name of their own rather than an anonymous one.
namespace QVListDocumentPasteSteps {

// Bounds of what a decoded archive may describe, so that a damaged or
// hostile one cannot make a paste walk an unbounded grid.
constexpr qint64 kMaxSourceColumns = 1 << 16;
constexpr qint64 kMaxSourceRows = qint64(1) << 30;
constexpr qint64 kMaxSourceCells = qint64(1) << 25;
// The most selections the cells type may list: a copy of this program's
// lists no more rectangles than a selection made by hand or by a paste
// holds, far fewer than this.
constexpr qsizetype kMaxSourceSelections = qsizetype(1) << 17;
// Paste is enabled from a look at this much of the clipboard at most: the
// cells type is decoded whole up to this many bytes, the text read up to
// this many characters; beyond, the type answers, and the paste itself
// says what it cannot read.
constexpr qsizetype kLookedAtToEnablePaste = qsizetype(1) << 20;

// One pasted cell: its text, number and date as the source gives them; a
// cell of pasted text reads its number or date only for a column that wants
// one.
using SourceCell = QVCopiedCell;

// What is pasted: the rectangles in order (top row, then left column) and
// every cell they hold, row by row of the bounds.
struct PasteSource
{
    std::vector<QRect> rects;
    QRect bounds;
    std::vector<std::vector<std::pair<qint32, qint32>>> rows; // per bounds row: (column, cell), by column
    std::vector<SourceCell> cells;
    // This program's own copy: its cells are read where they are.
    std::shared_ptr<const QVCopiedCells> copied;
    // A copy of one rectangle, every cell of which it holds, row by row:
    // its cells are found by their place, and `rows` stays empty (a copy of
    // a million rows needs no line of its own for each).
    bool whole = false;

    const SourceCell &cell(qint32 index) const
    {
        return copied ? copied->cells()[size_t(index)] : cells[size_t(index)];
    }
    const SourceCell *cellAt(qint32 row, qint32 column) const
    {
        const qint64 i = qint64(row) - bounds.y();
        if (whole) {
            const qint64 j = qint64(column) - bounds.x();
            if (i < 0 || i >= bounds.height() || j < 0 || j >= bounds.width())
                return nullptr;
            return &cell(qint32(i * bounds.width() + j));
        }
        if (i < 0 || i >= qint64(rows.size()))
            return nullptr;
        const auto &line = rows[size_t(i)];
        const auto it = std::lower_bound(line.begin(), line.end(), std::make_pair(column, qint32(-1)));
        return it != line.end() && it->first == column ? &cell(it->second) : nullptr;
    }
    // Whether the line of the bounds holds no cell.
    bool lineIsEmpty(qint32 i) const { return !whole && rows[size_t(i)].empty(); }
    // The cells of a line of the bounds, by column: (column, cell).
    template <typename Visit> void forEachCellOfLine(qint32 i, const Visit &visit) const
    {
        if (whole) {
            for (qint32 j = 0; j < bounds.width(); ++j)
                if (!visit(bounds.x() + j, qint32(qint64(i) * bounds.width() + j)))
                    return;
            return;
        }
        for (const auto &[column, at] : rows[size_t(i)])
            if (!visit(column, at))
                return;
    }
    qint64 cellCount() const
    {
        if (whole)
            return qint64(bounds.width()) * bounds.height();
        qint64 count = 0;
        for (const auto &line : rows)
            count += qint64(line.size());
        return count;
    }
};

// The value a column of the type takes from the cell: the number for number
// columns, the date for date columns, the text otherwise; what the cell
// lacks is the column's empty value. Dates read from text are kept in
// `read` by their text: a pasted column repeats its dates, and reading one
// in every way people write dates costs far more than a lookup.
struct ReadTexts
{
    QHash<QString, QVariant> dates; // invalid: not a date
};

// `unreadable` becomes true when the cell has a text the column's type does
// not read, so that the column takes its empty value for it.
QVariant valueForColumn(const SourceCell *cell, const QVColumn &column, ReadTexts &read, bool &unreadable)
{
    unreadable = false;
    const auto emptied = [&] {
        unreadable = cell && !QVStringAdditions::trimBlanks(cell->text).isEmpty();
        return column.emptyValue();
    };
    switch (column.type()) {
    case QVColumn::Number: {
        if (cell && cell->number)
            return *cell->number;
        if (cell && cell->readsText && !cell->text.isEmpty()) {
            static const QVFormatterPtr numbers = QVColumn::defaultFormatterForType(QVColumn::Number);
            QVariant value;
            if (numbers && numbers->getObjectValueForString(&value, cell->text, nullptr) && value.isValid()) {
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (ok)
                    return number;
            }
        }
        return emptied();
    }
    case QVColumn::Date: {
        if (cell && cell->date.isValid())
            return cell->date;
        if (cell && cell->readsText && !cell->text.isEmpty()) {
            auto known = read.dates.constFind(cell->text);
            if (known == read.dates.constEnd()) {
                static const QVFormatterPtr dates = QVColumnFormatters::naturalDateFormatter();
                QVariant value;
                if (!dates || !dates->getObjectValueForString(&value, cell->text, nullptr) ||
                    value.typeId() != QMetaType::QDateTime)
                    value = QVariant();
                known = read.dates.insert(cell->text, value);
            }
            if (known->isValid())
                return *known;
        }
        return emptied();
    }
    default:
        return cell && !cell->text.isNull() ? QVariant(cell->text) : column.emptyValue();
    }
}

void finishSource(PasteSource &source)
{
    if (source.rects.empty())
        return;
    QRect bounds = source.rects.front();
    for (const QRect &rect : source.rects)
        bounds = bounds.united(rect);
    source.bounds = bounds;
}

// A value key of the cells type, "row, column, kind" with decimal numbers
// and one of the kinds S, N and D; false for anything else.
bool readValueKey(QStringView key, qint64 &row, qint64 &column, QChar &kind)
{
    qsizetype at = 0;
    const auto number = [&key, &at](qint64 &into) {
        const qsizetype first = at;
        into = 0;
        while (at < key.size() && key[at].isDigit() && key[at].unicode() < 128 && at - first < 10)
            into = into * 10 + (key[at++].unicode() - u'0');
        return at > first;
    };
    const auto separator = [&key, &at] {
        if (key.mid(at, 2) != u", ")
            return false;
        at += 2;
        return true;
    };
    if (!number(row) || !separator() || !number(column) || !separator() || at + 1 != key.size())
        return false;
    kind = key[at];
    return kind == u'S' || kind == u'N' || kind == u'D';
}

// Each row's cells by column, the first given for a column kept.
void keepFirstCellOfEachColumn(PasteSource &source)
{
    for (auto &line : source.rows) {
        std::stable_sort(line.begin(), line.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        line.erase(std::unique(line.begin(), line.end(),
                               [](const auto &a, const auto &b) { return a.first == b.first; }),
                   line.end());
    }
}

// The rectangles of a source, checked as those of the cells type: whole,
// at non-negative places, within the bounds above; false otherwise. They are
// sorted by top row, then left column, and the bounds set.
bool checkSourceRects(PasteSource &source, const std::vector<QRect> &rects, qint64 &area, bool lines = true)
{
    area = 0;
    for (const QRect &r : rects) {
        if (r.x() < 0 || r.y() < 0 || r.width() < 1 || r.height() < 1 ||
            qint64(r.x()) + r.width() > kMaxSourceColumns || qint64(r.y()) + r.height() > kMaxSourceRows)
            return false;
        area += qint64(r.width()) * r.height();
        if (area > kMaxSourceCells)
            return false;
        source.rects.push_back(r);
    }
    if (source.rects.empty())
        return false;
    std::stable_sort(source.rects.begin(), source.rects.end(), [](const QRect &a, const QRect &b) {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    });
    finishSource(source);
    if (lines)
        source.rows.resize(size_t(source.bounds.height()));
    return true;
}

// Files the cells of a rectangle, numbered from `first` row by row, under
// the rows of the source.
void addRectCells(PasteSource &source, const QRect &r, size_t first)
{
    for (qint32 row = r.top(); row <= r.bottom(); ++row) {
        auto &line = source.rows[size_t(row - source.bounds.y())];
        // Reserved once: reserving again for each rectangle of the line
        // would copy the line each time.
        if (line.empty())
            line.reserve(size_t(r.width()));
        for (qint32 column = r.left(); column <= r.right(); ++column)
            line.emplace_back(
                column, qint32(first + size_t(row - r.y()) * size_t(r.width()) + size_t(column - r.x())));
    }
}

// The values a selection of the cells type carries for its rectangle `r`,
// read strictly into `cells` (the rectangle's cells, row by row), or only
// checked when there is none: false when a key is not one of the
// rectangle's cells or its value not of the kind the key names, or when a
// cell carries no value.
bool readSelectionValues(const QVariantMap &values, const QRect &r, SourceCell *cells)
{
    const size_t count = size_t(r.width()) * size_t(r.height());
    std::vector<bool> carried(count, false);
    size_t carriedCount = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        qint64 row = 0, column = 0;
        QChar kind;
        if (!readValueKey(it.key(), row, column, kind) || row < r.y() || row > r.bottom() || column < r.x() ||
            column > r.right())
            return false;
        const size_t at = size_t(row - r.y()) * size_t(r.width()) + size_t(column - r.x());
        if (!carried[at]) {
            carried[at] = true;
            ++carriedCount;
        }
        const QVariant &value = it.value();
        const int type = value.typeId();
        const bool number = type == QMetaType::Double || type == QMetaType::Float ||
                            type == QMetaType::LongLong || type == QMetaType::Int ||
                            type == QMetaType::ULongLong || type == QMetaType::UInt;
        if (!(kind == u'S' && type == QMetaType::QString) &&
            !(kind == u'D' && type == QMetaType::QDateTime) && !(kind == u'N' && number))
            return false;
        if (!cells)
            continue;
        SourceCell &cell = cells[at];
        if (kind == u'S')
            cell.text = value.toString();
        else if (kind == u'D')
            cell.date = value.toDateTime();
        else
            cell.number = value.toDouble();
    }
    return carriedCount == count;
}

// The cells type, decoded strictly: only the selection classes, at most
// kMaxSourceSelections of them, whole rectangles of at least one cell at
// non-negative places within the bounds above, and values only under the
// keys of the cells they hold, of the kind their key names. Anything else
// is no source.
//
// Every held cell once, with the values of the first selection (in the
// archive's order) holding it. A rectangle listed again adds no cell: its
// values are checked, unless they are the very values of the first one
// listed there (an archive may name one selection many times over while
// holding it once), so that the work follows the size of the archive,
// not the number of times it names a selection.
std::optional<PasteSource> sourceFromSelections(const QVTableSelections *selections)
{
    if (!selections || selections->isEmpty() ||
        qsizetype(selections->selections().size()) > kMaxSourceSelections)
        return std::nullopt;
    std::vector<const QVTableSelection *> distinct;
    std::vector<QRect> rects;
    std::map<std::array<qint32, 4>, const QVTableSelection *> firstAt;
    for (const QVTableSelectionPtr &selection : selections->selections()) {
        const QRect &r = selection->cells();
        const auto &values = selection->cellsValues();
        // A rectangle carries a value for each of its cells (an empty cell
        // its empty text): a claim of more cells than the values it
        // carries is no copy, and what is made for it follows the values,
        // not the claim.
        if (!values || r.width() < 1 || r.height() < 1 ||
            qint64(values->size()) < qint64(r.width()) * r.height())
            return std::nullopt;
        const auto [first, added] =
            firstAt.try_emplace({r.x(), r.y(), r.width(), r.height()}, selection.get());
        if (added) {
            distinct.push_back(selection.get());
            rects.push_back(r);
        } else if (first->second != selection.get() && !first->second->cellsValues()->isSharedWith(*values) &&
                   !readSelectionValues(*values, r, nullptr)) {
            return std::nullopt;
        }
    }
    PasteSource source;
    qint64 area = 0;
    if (!checkSourceRects(source, rects, area))
        return std::nullopt;
    source.cells.resize(size_t(area));
    size_t first = 0;
    for (const QVTableSelection *selection : distinct) {
        const QRect &r = selection->cells();
        if (!readSelectionValues(*selection->cellsValues(), r, source.cells.data() + first))
            return std::nullopt;
        addRectCells(source, r, first);
        first += size_t(r.width()) * size_t(r.height());
    }
    if (distinct.size() > 1)
        keepFirstCellOfEachColumn(source);
    return source;
}

// This program's own copy, read where it is.
std::optional<PasteSource> sourceFromCopied(const std::shared_ptr<const QVCopiedCells> &copied)
{
    PasteSource source;
    qint64 area = 0;
    const bool whole = copied->rects().size() == 1;
    if (!checkSourceRects(source, copied->rects(), area, !whole) || size_t(area) != copied->count())
        return std::nullopt;
    source.copied = copied;
    if (whole) {
        source.whole = true;
        return source;
    }
    size_t first = 0;
    for (const QRect &r : copied->rects()) {
        addRectCells(source, r, first);
        first += size_t(r.width()) * size_t(r.height());
    }
    if (copied->rects().size() > 1)
        keepFirstCellOfEachColumn(source);
    return source;
}

// Tab-separated text: line ends made one kind once (CR LF and CR become
// LF), the line ends around the text left out, every other line kept (a
// blank line is a row of holes); each non-blank field, trimmed, is a cell.
// A field in quotes is read as a copy writes it (its tabs and line ends
// are its own). Lines of different numbers of fields are refused with the
// error.
std::optional<PasteSource> sourceFromText(const QString &text, QVError *error)
{
    QString lines = text;
    if (lines.contains(QLatin1Char('\r'))) {
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    qsizetype start = 0, end = lines.size();
    while (start < end && lines.at(start) == QLatin1Char('\n'))
        ++start;
    while (end > start && lines.at(end - 1) == QLatin1Char('\n'))
        --end;
    if (start == end)
        return std::nullopt;
    const QStringView body = QStringView(lines).mid(start, end - start);
    // Quoted fields, as the program's own copies write them, may hold tabs
    // and line ends.
    const QList<QStringList> quoted = body.contains(QLatin1Char('"'))
                                          ? QVDelimitedTextExport::recordsOfText(body, QLatin1Char('\t'))
                                          : QList<QStringList>();
    const QList<QStringView> rows = quoted.isEmpty() ? body.split(QLatin1Char('\n')) : QList<QStringView>();
    const qsizetype rowCount = quoted.isEmpty() ? rows.size() : quoted.size();
    const auto fieldsOf = [&](qsizetype i) {
        return quoted.isEmpty() ? rows[i].count(QLatin1Char('\t')) + 1 : quoted[i].size();
    };
    const qsizetype fields = fieldsOf(0);
    for (qsizetype i = 0; i < rowCount; ++i)
        if (fieldsOf(i) != fields) {
            if (error)
                *error = QVError(gQVErrorDomain, QVError::PasteUnevenRowsError,
                                 QVBundle::mainBundle().localizedStringForKeyValueTable(
                                     QStringLiteral("QVPaste_Uneven_Rows")));
            return std::nullopt;
        }
    if (fields > kMaxSourceColumns)
        return std::nullopt;
    PasteSource source;
    source.rows.resize(size_t(rowCount));
    source.cells.reserve(size_t(rowCount) * size_t(fields));
    // The modes of a single row walk its cells one by one; a block needs
    // only its bounds.
    const bool oneRow = rowCount == 1;
    QRect bounds;
    for (qint32 i = 0; i < qint32(rowCount); ++i) {
        qint32 j = 0;
        auto &line = source.rows[size_t(i)];
        line.reserve(size_t(fields));
        const auto addField = [&](QStringView field) {
            QString trimmed = QVStringAdditions::trimBlanks(field);
            if (!trimmed.isEmpty()) {
                line.emplace_back(j, qint32(source.cells.size()));
                source.cells.push_back({std::move(trimmed), std::nullopt, QDateTime(), true});
                if (oneRow)
                    source.rects.emplace_back(j, i, 1, 1);
                else
                    bounds = bounds.isNull() ? QRect(j, i, 1, 1) : bounds.united(QRect(j, i, 1, 1));
            }
            ++j;
        };
        if (quoted.isEmpty())
            for (const QStringView &field : rows[i].tokenize(QLatin1Char('\t')))
                addField(field);
        else
            for (const QString &field : quoted[i])
                addField(field);
    }
    // The block starts at the text's first line and field, blank or not,
    // so that leading holes keep the other cells where they were copied.
    if (!oneRow && !bounds.isNull())
        source.rects.push_back(QRect(QPoint(0, 0), bounds.bottomRight()));
    finishSource(source);
    if (source.rects.empty())
        return std::nullopt;
    return source;
}

std::optional<PasteSource> sourceFromCells(const QVClipboardContents &contents)
{
    if (contents.copied)
        return sourceFromCopied(contents.copied);
    if (contents.cells.isEmpty())
        return std::nullopt;
    const QVariant root = QVKeyedUnarchiver::unarchiveObjectWithData(
        contents.cells, {QStringLiteral("QVTableSelections"), QStringLiteral("QVTableSelection")});
    return sourceFromSelections(qvObjectFromVariant<QVTableSelections>(root).get());
}

// The cells type when it decodes, else the text.
std::optional<PasteSource> sourceFromContents(const QVClipboardContents &contents, QVError *error)
{
    if (std::optional<PasteSource> cells = sourceFromCells(contents))
        return cells;
    if (contents.text.isEmpty())
        return std::nullopt;
    return sourceFromText(contents.text, error);
}

// A source holding a text longer than a cell holds is refused whole, with
// the error saying so: the list would keep only its beginning.
bool refuseLongTexts(const PasteSource &source, QVError *error)
{
    qsizetype longest = 0;
    for (const SourceCell &cell : source.cells)
        longest = std::max(longest, cell.text.size());
    if (longest <= qsizetype(QVStringArray::kMaxStringLength))
        return false;
    if (error)
        *error = QVError(gQVErrorDomain, QVError::PasteTextTooLongError,
                         qvFormatCounts(QVBundle::mainBundle().localizedStringForKeyValueTable(
                                            QStringLiteral("QVPaste_Texte_Trop_Long")),
                                        {qint64(QVStringArray::kMaxStringLength), qint64(longest)}));
    return true;
}

QRect boundsOf(const std::vector<QRect> &rects)
{
    QRect bounds;
    for (const QRect &rect : rects)
        bounds = bounds.isNull() ? rect : bounds.united(rect);
    return bounds;
}

// Joins the written cells that follow each other along a row, then the
// rows of the same columns that follow each other, before the general
// merging: a block written cell by cell becomes one rectangle at once.
void joinWrittenRuns(std::vector<QRect> &written)
{
    std::vector<QRect> joined;
    for (const QRect &cell : written) {
        if (!joined.empty()) {
            QRect &last = joined.back();
            if (last.height() == 1 && cell.y() == last.y() && cell.x() == last.right() + 1) {
                last.setWidth(last.width() + cell.width());
                continue;
            }
        }
        joined.push_back(cell);
    }
    written.clear();
    for (const QRect &run : joined) {
        if (!written.empty()) {
            QRect &last = written.back();
            if (run.x() == last.x() && run.width() == last.width() && run.y() == last.bottom() + 1) {
                last.setHeight(last.height() + run.height());
                continue;
            }
        }
        written.push_back(run);
    }
}

// One paste being made: the writes it collects, the rows it appends (steps
// of the group, made at once) and the cells it selects.
class PasteRun
{
public:
    PasteRun(QVListDocument &document, const PasteSource &source)
        : mDocument(document), mList(document.editableList()), mSource(source),
          mColumns(qint32(document.numberOfGridColumns()))
    {
        const size_t cells = source.copied ? source.copied->count() : source.cells.size();
        mWrites.reserve(cells);
        mWritten.reserve(cells);
        for (qint32 c = 0; c < mColumns; ++c)
            mTargets.push_back(mList.columnAtIndex(quint32(c)));
        mNewValues.resize(size_t(std::max(mColumns, 0)));
        mUnreadable.resize(size_t(std::max(mColumns, 0)));
    }

    // The paste at once: worked out, then written as one step; false when
    // it does nothing.
    bool run(std::vector<QRect> target, std::optional<quint32> atRow);
    // The same in two parts. prepare chooses the way the source goes into
    // the target (false: nothing to paste); collect works out every write,
    // reading the list only (no drop: a drop adds its row at once), with a
    // step of the progress per cell written (false when it is cancelled);
    // commit writes what was collected as one step of the open group.
    bool prepare(std::vector<QRect> target, std::optional<quint32> atRow);
    bool collect(QVProgress *progress);
    void commit();
    // The values collected that their columns could not read.
    QVListDocument::PasteReport report() const;

private:
    enum class Mode
    {
        SingleValue,
        RowAlongColumn,
        RowAlongRow,
        RowIntoBlock,
        BlockAtAnchor,
        RowsIntoSelection,
    };

    // Rows appended at the end are only counted while the paste is worked
    // out, then added at once: placing them one by one in every column and
    // among the displayed rows would cost the list's length each time.
    qint32 shownRows() const { return qint32(mList.currentRows().numberOfItems()); }
    qint32 displayed() const { return shownRows() + mPendingRows; }
    qint32 entryAt(qint32 row) const
    {
        const qint32 shown = shownRows();
        if (row >= shown)
            return qint32(mList.numberOfRecordedRows()) + (row - shown);
        return mList.currentRows().intAtLocation(quint32(row));
    }
    void appendRow(std::optional<quint32> at = {});
    // Adds the counted rows, as one step of the paste's group.
    void addPendingRows();
    // The row a write of the block modes goes to: past break rows, and onto
    // appended rows at the end (the total row included).
    void settle(qint32 &row);
    void write(qint32 column, qint32 row, const SourceCell *cell);
    void writeSingleValue(const std::vector<QRect> &target);
    void writeRowAlongColumn(const std::vector<QRect> &target);
    void writeRowAlongRow(const std::vector<QRect> &target);
    void writeRowIntoBlock(const std::vector<QRect> &target);
    void writeBlockAtAnchor(const std::vector<QRect> &target, std::optional<quint32> atRow);
    void writeRowsIntoSelection(std::vector<QRect> target);
    // A copy of data cells that keeps its columns whole, going as one block
    // onto data rows: each column's values taken at once from the kept
    // column, never a cell at a time, so that pasting a whole column costs
    // about what clearing it does. Nothing when the paste does not go so
    // (break rows or rows to add in its way, a column shown twice, a column
    // of another kind than the copied one's): it is then made cell by cell.
    // False when the progress is cancelled.
    std::optional<bool> collectKeptBlock(QVProgress *progress);
    // The cell writes grouped by column, and, for a planned paste that adds
    // no row, each column worked out with its values (reading the list
    // only); false when the progress is cancelled.
    bool groupWrites(QVProgress *progress);

    QVListDocument &mDocument;
    QVList &mList;
    const PasteSource &mSource;
    qint32 mColumns;
    std::vector<CellWrite> mWrites;
    // The writes by column, once grouped (collectKeptBlock, groupWrites).
    std::optional<std::vector<ColumnWrites>> mColumnWrites;
    std::vector<QRect> mWritten;
    std::vector<QVColumnPtr> mTargets; // the column of each grid column
    ReadTexts mRead;
    // By grid column, the values written that it could not read.
    std::vector<qint64> mUnreadable;
    qint32 mPendingRows = 0;
    // The values of the rows still to be added, by grid column, then by
    // row from the first of them (invalid: not written).
    std::vector<std::vector<QVariant>> mNewValues;
    Mode mMode = Mode::SingleValue;
    std::vector<QRect> mTarget;
    std::optional<quint32> mAtRow;
    // The target is whole columns: a paste of rows into them writes their
    // data rows, top to bottom, and adds no row past the last break row.
    bool mIntoColumns = false;
    // At most this many cells are written: the progress's total.
    qint64 mMostWrites = 0;
    QVProgressSteps *mSteps = nullptr;
    bool mCancelled = false;
};

struct RowAddition
{
    qint32 stored = -1;
    quint32 displayed = 0;
    bool add = true;
    bool dirty = true;
    QVariantMap values;
};

void applyRowAddition(QVListDocument &document, const std::shared_ptr<RowAddition> &step)
{
    QVList &list = document.editableList();
    if (step->add) {
        list.addRow(std::min(step->displayed, list.currentRows().numberOfItems()));
        step->stored = qint32(list.numberOfRecordedRows()) - 1;
        if (!step->values.isEmpty())
            list.setColumnsValuesForRow(step->values, quint32(step->stored));
        step->displayed = quint32(std::max(list.whereIsDisplayedRecordedRow(step->stored), 0));
    } else {
        step->values = list.columnsValuesForRow(quint32(step->stored));
        step->displayed = quint32(std::max(list.whereIsDisplayedRecordedRow(step->stored), 0));
        list.deleteRecordedRow(step->stored);
    }
    const char *key = step->add ? "Inserer une ligne" : "Supprimer une ligne";
    step->add = !step->add;
    const bool present = list.isListDirty();
    list.setListDirty(step->dirty);
    step->dirty = present;
    QVUndoManager &undo = document.undoManager();
    undo.registerUndo([&document, step] { applyRowAddition(document, step); }, &document);
    if (!undo.isUndoing())
        undo.setActionName(QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(key)));
    document.announce(QVDocumentChange::of(QVDocumentChange::Rows));
}

void PasteRun::appendRow(std::optional<quint32> at)
{
    if (!at) {
        ++mPendingRows;
        return;
    }
    addPendingRows();
    auto step = std::make_shared<RowAddition>();
    step->displayed = *at;
    applyRowAddition(mDocument, step);
}

void PasteRun::addPendingRows()
{
    if (mPendingRows <= 0)
        return;
    const quint32 count = quint32(mPendingRows);
    mPendingRows = 0;
    // The values written into the new rows go in with them, column by
    // column: written one by one, each text would move the texts stored
    // after it.
    QVList::StoredRowsValues values;
    std::vector<quint32> all(count);
    for (quint32 r = 0; r < count; ++r)
        all[r] = r;
    for (size_t c = 0; c < mNewValues.size(); ++c) {
        std::vector<QVariant> &cells = mNewValues[c];
        const QVColumnPtr &column = mTargets[c];
        if (cells.empty() || !column)
            continue;
        auto scratch = std::make_unique<QVList>();
        const QVColumnPtr made = scratch->addColumnOfDataType(column->type());
        if (!made)
            continue;
        const QVariant empty = column->emptyValue();
        made->beginAppendingRows();
        for (quint32 r = 0; r < count; ++r)
            made->addRow(r < cells.size() && cells[r].isValid() ? cells[r] : empty);
        made->endAppendingRows();
        values.columns.emplace_back(column, std::shared_ptr<QVContaining>(made->takeRowsAtLocations(all)));
        cells = {};
    }
    mDocument.commitAppendRows(count, std::move(values));
}

void PasteRun::settle(qint32 &row)
{
    while (row >= displayed())
        appendRow();
    while (entryAt(row) < 0) {
        ++row;
        while (row >= displayed())
            appendRow();
    }
}

void PasteRun::write(qint32 column, qint32 row, const SourceCell *cell)
{
    if (mCancelled)
        return;
    if (mSteps && !mSteps->step()) {
        mCancelled = true;
        return;
    }
    if (column < 0 || column >= mColumns || row < 0)
        return;
    mWritten.emplace_back(column, row, 1, 1);
    // Break rows, the total row and formula columns take nothing.
    if (row >= displayed() || entryAt(row) < 0)
        return;
    const QVColumnPtr &target = mTargets[size_t(column)];
    if (!target || target->relationType() != 0)
        return;
    bool unreadable = false;
    QVariant value = valueForColumn(cell, *target, mRead, unreadable);
    if (unreadable)
        ++mUnreadable[size_t(column)];
    const qint32 shown = shownRows();
    if (row >= shown) {
        // A row still to be added: its value goes in with it.
        std::vector<QVariant> &cells = mNewValues[size_t(column)];
        const size_t at = size_t(row - shown);
        if (cells.size() <= at)
            cells.resize(std::max(at + 1, cells.size() * 2));
        cells[at] = std::move(value);
        return;
    }
    mWrites.push_back({target, quint32(entryAt(row)), std::move(value)});
}

QVListDocument::PasteReport PasteRun::report() const
{
    QVListDocument::PasteReport report;
    for (qint32 c = 0; c < mColumns; ++c) {
        const qint64 count = mUnreadable[size_t(c)];
        if (count == 0)
            continue;
        report.unreadableValues += count;
        report.unreadableColumns.append(mList.titleOfColumnAtIndex(quint32(c)));
    }
    return report;
}

void PasteRun::writeSingleValue(const std::vector<QRect> &target)
{
    const QRect &first = mSource.rects.front();
    const SourceCell *cell = mSource.cellAt(first.y(), first.x());
    for (const QRect &rect : target)
        for (qint32 row = rect.top(); row <= rect.bottom(); ++row)
            for (qint32 column = rect.left(); column <= rect.right(); ++column)
                write(column, row, cell);
}

void PasteRun::writeRowAlongColumn(const std::vector<QRect> &target)
{
    const qint32 firstX = mSource.rects.front().x();
    for (const QRect &rect : target)
        for (qint32 row = rect.top(); row <= rect.bottom(); ++row) {
            bool full = false;
            for (const QRect &piece : mSource.rects) {
                for (qint32 k = 0; k < piece.width() && !full; ++k) {
                    const qint32 column = rect.x() + piece.x() - firstX + k;
                    if (column >= mColumns)
                        full = true;
                    else
                        write(column, row, mSource.cellAt(piece.y(), piece.x() + k));
                }
                if (full)
                    break;
            }
        }
}

void PasteRun::writeRowAlongRow(const std::vector<QRect> &target)
{
    std::vector<QPoint> from;
    for (const QRect &piece : mSource.rects)
        for (qint32 row = piece.top(); row <= piece.bottom(); ++row)
            for (qint32 column = piece.left(); column <= piece.right(); ++column)
                from.emplace_back(column, row);
    size_t next = 0;
    for (const QRect &rect : target)
        for (qint32 column = rect.left(); column <= rect.right() && next < from.size(); ++column, ++next)
            write(column, rect.top(), mSource.cellAt(from[next].y(), from[next].x()));
}

void PasteRun::writeRowIntoBlock(const std::vector<QRect> &target)
{
    const QRect &first = target.front();
    const QRect &bounds = mSource.bounds;
    for (qint32 row = first.top(); row <= first.bottom(); ++row) {
        qint32 t = first.left();
        for (qint32 j = 0; j < bounds.width(); ++j) {
            const SourceCell *cell = mSource.cellAt(bounds.y(), bounds.x() + j);
            if (!cell) {
                if (j > 0 && ++t >= mColumns)
                    break;
                continue;
            }
            t = firstSelectedInRow(target, row, j == 0 ? t : t + 1, mColumns);
            if (t < 0)
                break;
            write(t, row, cell);
        }
    }
}

void PasteRun::writeBlockAtAnchor(const std::vector<QRect> &target, std::optional<quint32> atRow)
{
    qint32 row = 0, anchorColumn = 0;
    if (!target.empty()) {
        row = target.front().y();
        anchorColumn = target.front().x();
    } else if (atRow) {
        appendRow(std::min(*atRow, quint32(displayed())));
        row = qint32(std::min(*atRow, quint32(displayed() - 1)));
    } else {
        appendRow();
        row = displayed() - 1;
    }
    const QRect &bounds = mSource.bounds;
    for (qint32 i = 0; i < bounds.height(); ++i) {
        if (mSource.lineIsEmpty(i)) {
            // A row of holes takes its place below the line before it; the
            // first line stays on the anchor's row.
            if (i > 0 && row < displayed() - 1 && !atRow)
                ++row;
            continue;
        }
        if (i > 0)
            ++row; // settle appends the row when it is past the end
        mSource.forEachCellOfLine(i, [&](qint32 column, qint32 cell) {
            const qint32 to = anchorColumn + column - bounds.x();
            if (to >= mColumns)
                return false;
            settle(row);
            write(to, row, &mSource.cell(cell));
            return true;
        });
    }
}

void PasteRun::writeRowsIntoSelection(std::vector<QRect> target)
{
    std::stable_sort(target.begin(), target.end(), [](const QRect &a, const QRect &b) {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    });
    const QRect area = boundsOf(target);
    const QRect &bounds = mSource.bounds;
    qint32 row = area.top();
    bool first = true;
    for (qint32 i = 0; i < bounds.height(); ++i) {
        if (mSource.lineIsEmpty(i))
            continue;
        if (!first) {
            // The next row with a selected cell.
            qint32 next = -1;
            for (const QRect &rect : target)
                if (rect.bottom() > row) {
                    const qint32 candidate = std::max(rect.top(), row + 1);
                    if (next < 0 || candidate < next)
                        next = candidate;
                }
            if (next < 0 || next >= displayed())
                return;
            row = next;
        }
        first = false;
        qint32 t = area.left();
        for (qint32 j = 0; j < bounds.width(); ++j) {
            const SourceCell *cell = mSource.cellAt(bounds.y() + i, bounds.x() + j);
            if (!cell)
                continue;
            const qint32 to = firstSelectedInRow(target, row, j == 0 ? t : t + 1, mColumns);
            if (to < 0)
                break;
            t = to;
            if (mIntoColumns) {
                while (row < displayed() && entryAt(row) < 0)
                    ++row;
                if (row >= displayed())
                    return;
            }
            settle(row);
            write(t, row, cell);
        }
    }
}

bool PasteRun::prepare(std::vector<QRect> target, std::optional<quint32> atRow)
{
    const QRect &bounds = mSource.bounds;
    if (atRow)
        target.clear();
    const QRect area = boundsOf(target);
    const QSize size = target.empty() ? QSize(1, 1) : area.size();
    const bool one = size == QSize(1, 1);
    if (bounds.width() < 1 || bounds.height() < 1 || mColumns < 1)
        return false;
    const bool single = bounds.width() == 1 && bounds.height() == 1;
    if (single && target.empty())
        return false; // one value goes into the selected cells only
    const qint64 sourceCells = mSource.cellCount();
    qint64 targetCells = 0;
    for (const QRect &rect : target)
        targetCells += qint64(rect.width()) * rect.height();
    if (single) {
        mMode = Mode::SingleValue;
        mMostWrites = targetCells;
    } else if (bounds.height() == 1 && !one && size.width() == 1) {
        mMode = Mode::RowAlongColumn;
        qint64 rows = 0;
        for (const QRect &rect : target)
            rows += rect.height();
        mMostWrites = rows * sourceCells;
    } else if (bounds.height() == 1 && !one && size.height() == 1) {
        mMode = Mode::RowAlongRow;
        mMostWrites = std::min(targetCells, sourceCells);
    } else if (bounds.height() == 1 && !one) {
        mMode = Mode::RowIntoBlock;
        mMostWrites = qint64(target.front().height()) * sourceCells;
    } else if (one) {
        mMode = Mode::BlockAtAnchor;
        mMostWrites = sourceCells;
    } else {
        mMode = Mode::RowsIntoSelection;
        mMostWrites = sourceCells;
    }
    // Whole columns selected (every shown row in each rectangle): the
    // rows go into their data rows and no further.
    mIntoColumns = !target.empty() && std::all_of(target.begin(), target.end(), [this](const QRect &rect) {
        return rect.top() == 0 && rect.bottom() >= shownRows() - 1;
    });
    mTarget = std::move(target);
    mAtRow = atRow;
    return true;
}

std::optional<bool> PasteRun::collectKeptBlock(QVProgress *progress)
{
    if (!mSource.copied || mSource.rects.size() != 1)
        return std::nullopt;
    const std::vector<QVCopiedCells::KeptColumn> &kept = mSource.copied->keptColumns();
    const QRect &bounds = mSource.bounds;
    if (kept.empty() || qsizetype(kept.size()) != bounds.width())
        return std::nullopt;
    // Where the block goes, as the cell-by-cell modes put it: at the
    // anchor, or into the one selected rectangle, cut to it.
    qint32 left = 0, top = 0, rows = 0, columns = 0;
    if (mMode == Mode::BlockAtAnchor && !mTarget.empty() && !mAtRow) {
        left = mTarget.front().x();
        top = mTarget.front().y();
        rows = bounds.height();
        columns = std::min(bounds.width(), mColumns - left);
    } else if (mMode == Mode::RowsIntoSelection && mTarget.size() == 1) {
        // Rows go to the selected rows down to the last shown one: never to
        // the total row, nor to a row added.
        const QRect &into = mTarget.front();
        left = into.x();
        top = into.y();
        rows = std::min({bounds.height(), into.height(), shownRows() - top});
        columns = std::min({bounds.width(), into.width(), mColumns - left});
    } else {
        return std::nullopt;
    }
    // Whole columns with break rows among their rows: the copy's rows go to
    // their data rows, top to bottom, as the cell-by-cell paste puts them,
    // and no further than the last data row shown.
    const bool overBreaks = mIntoColumns && mMode == Mode::RowsIntoSelection &&
                            mList.currentRows().numberOfPositiveValues() < quint32(shownRows());
    if (overBreaks)
        rows = std::min<qint32>(bounds.height(), qint32(mList.currentRows().numberOfPositiveValues()));
    // Within the values kept (a total row copied below them goes cell by
    // cell) and the rows shown.
    if (left < 0 || top < 0 || rows <= 0 || columns <= 0 || qint64(top) + rows > shownRows() ||
        qint64(rows) > qint64(kept.front().values->nombre()))
        return std::nullopt;
    std::vector<const QVColumn *> seen;
    for (qint32 j = 0; j < columns; ++j) {
        const QVColumnPtr &target = mTargets[size_t(left + j)];
        if (!target || target->relationType() != 0)
            continue; // formula columns take nothing
        if (target->type() != kept[size_t(j)].values->type() ||
            std::find(seen.begin(), seen.end(), target.get()) != seen.end())
            return std::nullopt;
        seen.push_back(target.get());
    }
    // A step per row looked at, as many per column taken, then as many as
    // its rows per column worked out.
    if (progress) {
        qint64 columnRows = 0;
        for (const QVColumn *column : seen)
            columnRows += column->nombre();
        progress->setTotal(qint64(rows) * (1 + qint64(seen.size())) + columnRows);
    }
    QVProgressSteps steps(progress, std::max<qint64>(1, rows / 200));
    std::vector<quint32> entries(static_cast<size_t>(rows));
    // The runs of displayed rows written, each a rectangle of the columns.
    std::vector<QRect> written;
    for (qint32 i = 0, row = top; i < rows; ++i, ++row) {
        if (overBreaks)
            while (row < shownRows() && entryAt(row) < 0)
                ++row;
        const qint32 entry = row < shownRows() ? entryAt(row) : -1;
        if (entry < 0)
            return std::nullopt; // a break row: cell by cell
        entries[size_t(i)] = quint32(entry);
        if (!written.empty() && written.back().bottom() + 1 == row)
            written.back().setBottom(row);
        else
            written.emplace_back(left, row, columns, 1);
        if (!steps.step())
            return false;
    }
    std::vector<ColumnWrites> writes;
    for (qint32 j = 0; j < columns; ++j) {
        const QVColumnPtr &target = mTargets[size_t(left + j)];
        if (!target || target->relationType() != 0)
            continue;
        const QVColumn &values = *kept[size_t(j)].values;
        ColumnWrites column;
        column.column = target;
        // The copied rows by the stored rows they go to.
        std::vector<quint32> from;
        if (rowsAreByRow(entries, target->nombre())) {
            column.rows = entries;
            from.resize(entries.size());
            std::iota(from.begin(), from.end(), quint32(0));
        } else {
            for (const size_t k : placesByRow(entries, target->nombre())) {
                column.rows.push_back(entries[k]);
                from.push_back(quint32(k));
            }
        }
        column.values = values.valuesAtLocations(from);
        bool asKept = true;
        if (target->type() == QVColumn::Date && !from.empty()) {
            // A pasted date is the instant the copy gives, to the millisecond.
            const QVariant empty = target->emptyValue();
            const double none =
                *static_cast<const double *>(target->contentsOfValues({empty})->pointerToLocation(0));
            auto *days = static_cast<double *>(column.values->pointerToLocation(0));
            for (size_t k = 0; k < from.size(); ++k) {
                const QDateTime instant = qvInstantFromTimeIntervalSinceReferenceDate(days[k]);
                const double day = instant.isValid() ? qvTimeIntervalSinceReferenceDate(instant) : none;
                asKept = asKept && std::bit_cast<quint64>(day) == std::bit_cast<quint64>(days[k]);
                days[k] = day;
            }
        }
        // The whole column over a whole column, both in stored order: the
        // values are the column's cells as they stand, in the order the copy
        // kept with their index, and nothing is sorted.
        if (asKept && kept[size_t(j)].indexed && column.rows.size() == target->nombre() &&
            from.size() == values.nombre() && rowsAreByRow(column.rows, target->nombre()))
            column.prepared =
                QVColumn::Cells{std::shared_ptr<QVContaining>(std::move(column.values)), values.index(),
                                values.collation()};
        // Pasted back over the rows it was copied from, in the same order:
        // by stored row the values are the column's as copied, and so is
        // its index.
        else if (asKept && kept[size_t(j)].storedRows && column.rows.size() == target->nombre() &&
                 from.size() == values.nombre() && *kept[size_t(j)].storedRows == entries)
            column.prepared = QVColumn::Cells{std::shared_ptr<QVContaining>(std::move(column.values)),
                                              kept[size_t(j)].storedIndex, kept[size_t(j)].storedCollation};
        writes.push_back(std::move(column));
        if (progress) {
            steps.flush();
            progress->advance(rows);
            if (progress->isCancelled())
                return false;
        }
    }
    steps.flush();
    mWritten.insert(mWritten.end(), written.begin(), written.end());
    mColumnWrites = std::move(writes);
    return !progress || prepareColumnWrites(*mColumnWrites, progress);
}

bool PasteRun::groupWrites(QVProgress *progress)
{
    mColumnWrites = columnWritesOf(std::move(mWrites));
    mWrites.clear();
    if (!progress || mPendingRows > 0)
        return true; // worked out when written, with the rows added
    return prepareColumnWrites(*mColumnWrites, progress);
}

bool PasteRun::collect(QVProgress *progress)
{
    if (const std::optional<bool> block = collectKeptBlock(progress)) {
        if (!*block || QVProgress::isCancelled(progress))
            return false;
        return finishProgress(progress);
    }
    // A step per cell written, then as many as its column's rows per
    // column worked out.
    qint64 columnRows = 0;
    if (progress) {
        std::vector<const QVColumn *> counted;
        for (const QVColumnPtr &target : mTargets)
            if (target && target->relationType() == 0 &&
                std::find(counted.begin(), counted.end(), target.get()) == counted.end()) {
                counted.push_back(target.get());
                columnRows += target->nombre();
            }
        progress->setTotal(mMostWrites + columnRows);
    }
    QVProgressSteps steps(progress, std::max<qint64>(1, mMostWrites / 200));
    mSteps = progress ? &steps : nullptr;
    switch (mMode) {
    case Mode::SingleValue:
        writeSingleValue(mTarget);
        break;
    case Mode::RowAlongColumn:
        writeRowAlongColumn(mTarget);
        break;
    case Mode::RowAlongRow:
        writeRowAlongRow(mTarget);
        break;
    case Mode::RowIntoBlock:
        writeRowIntoBlock(mTarget);
        break;
    case Mode::BlockAtAnchor:
        writeBlockAtAnchor(mTarget, mAtRow);
        break;
    case Mode::RowsIntoSelection:
        writeRowsIntoSelection(mTarget);
        break;
    }
    mSteps = nullptr;
    steps.flush();
    if (mCancelled || QVProgress::isCancelled(progress))
        return false;
    // Fewer cells than the most that could be written: the rest are done.
    if (progress && progress->completed() < mMostWrites)
        progress->advance(mMostWrites - progress->completed());
    if (!groupWrites(progress))
        return false;
    return finishProgress(progress);
}

void PasteRun::commit()
{
    addPendingRows();
    if (!mColumnWrites)
        mColumnWrites = columnWritesOf(std::move(mWrites));
    commitColumnWrites(mDocument, std::move(*mColumnWrites), "Coller");
    mColumnWrites.reset();

    std::optional<QVDocumentSelection> after;
    if (mMode != Mode::SingleValue) {
        joinWrittenRuns(mWritten);
        std::vector<bool> kept;
        QVTableSelectionMerging::mergeRects(mWritten, kept);
        QVDocumentSelection selection;
        for (size_t i = 0; i < mWritten.size(); ++i)
            if (kept[i])
                selection.cells.append(mWritten[i]);
        after = std::move(selection);
    }
    mDocument.endCommandGroup("Coller", after);
}

bool PasteRun::run(std::vector<QRect> target, std::optional<quint32> atRow)
{
    if (!prepare(std::move(target), atRow))
        return false;
    mDocument.beginCommandGroup(refreshAfterWrites(mDocument));
    collect(nullptr);
    commit();
    return true;
}

// What Copy keeps of one cell (see copyCells): the text it shows; the
// number of a number cell, the date of a date cell; the value of a break
// row or the total row as it is (a number also as its text); a text cell's
// number and date are read from its text when wanted.
// A data cell's copy: its text as shown, and its value as stored.
void copyDataCell(QVCopiedCell &cell, const QVColumn &source, quint32 entry, QStringView shown);

void copyCell(QVCopiedCell &cell, const QVList &list, const QVColumnPtr &source, qint32 row, qint32 column,
              QString &&shown, bool hasTotal)
{
    if (!source)
        return;
    const quint32 displayed = list.currentRows().numberOfItems();
    const qint32 entry = quint32(row) < displayed ? list.currentRows().intAtLocation(quint32(row)) : -1;
    if (quint32(row) >= displayed || entry < 0) {
        QVariant value;
        if (quint32(row) < displayed)
            value = list.objectValueForIdentifierRow(*list.identifierForVisibleColumnAtIndex(quint32(column)),
                                                     quint32(row));
        else if (quint32(row) == displayed && hasTotal)
            value = source->total();
        if (value.typeId() == QMetaType::QString) {
            cell.text = value.toString();
        } else if (value.isValid()) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok && value.typeId() != QMetaType::QDateTime) {
                cell.text = QString::number(number, 'g', 15);
                cell.number = number;
            }
        }
        return;
    }
    copyDataCell(cell, *source, quint32(entry), shown);
}

void copyDataCell(QVCopiedCell &cell, const QVColumn &source, quint32 entry, QStringView shown)
{
    switch (source.type()) {
    case QVColumn::Number:
        if (!shown.isEmpty())
            cell.text = shown.toString();
        cell.number = static_cast<const QVDoubleArray *>(source.contenu())->doubleAtLocation(entry);
        break;
    case QVColumn::Date:
        if (!shown.isEmpty())
            cell.text = shown.toString();
        // The instant alone goes on: a paste stores it, the archive writes it.
        cell.date = qvInstantFromTimeIntervalSinceReferenceDate(
            static_cast<const QVDateArray *>(source.contenu())->timeIntervalAtLocation(entry));
        break;
    case QVColumn::Text:
        cell.text = static_cast<const QVStringArray *>(source.contenu())->cfStringValueAtLocation(entry);
        cell.readsText = !cell.text.isEmpty();
        break;
    default:
        break;
    }
}

// The archived form of a copied cell: its text, and its number and date,
// those of a text cell read from the text.
void storeCopiedCell(QVTableSelection &into, qint32 row, qint32 column, const QVCopiedCell &cell)
{
    if (!cell.text.isNull())
        into.setCellStringValueAtRowAtColumn(cell.text, row, column);
    std::optional<double> number = cell.number;
    QDateTime date = cell.date;
    if (cell.readsText) {
        static const QVFormatterPtr numbers = QVColumn::defaultFormatterForType(QVColumn::Number);
        static const QVFormatterPtr dates = QVColumnFormatters::naturalDateFormatter();
        QVariant read;
        if (numbers && numbers->getObjectValueForString(&read, cell.text, nullptr) && read.isValid()) {
            bool ok = false;
            const double value = read.toDouble(&ok);
            if (ok)
                number = value;
        }
        if (dates && dates->getObjectValueForString(&read, cell.text, nullptr) &&
            read.typeId() == QMetaType::QDateTime)
            date = read.toDateTime();
    }
    if (number)
        into.setCellNumberValueAtRowAtColumn(*number, row, column);
    if (date.isValid())
        into.setCellDateValueAtRowAtColumn(date, row, column);
    // Every copied cell carries a value, an empty one its empty text: a
    // paste takes a rectangle only with all the values it claims.
    if (cell.text.isNull() && !number && !date.isValid())
        into.setCellStringValueAtRowAtColumn(QStringLiteral(""), row, column);
}

} // namespace QVListDocumentPasteSteps

using namespace QVListDocumentPasteSteps;

bool QVListDocument::canCopy() const
{
    return !selectionRects(*this).empty();
}

bool QVListDocument::canCut() const
{
    return !mSelection.cells.isEmpty() || !mSelection.columns.isEmpty();
}

namespace {

// The text of copied cells is tab-separated, each field quoted as the
// export quotes it, so that a cell holding a line break or a tab stays one
// cell in the programs it is pasted into.
constexpr QStringView kCopiedTextSeparator = u"\t";

// Cells from which a copy of one rectangle reads its rows in slices side by
// side, the texts of its data cells read through each column's text source;
// a copy of so many data cells only (no break row, no total) keeps their
// values and makes its cells and text when first read.
constexpr qint64 kCellsCopiedInSlices = 1 << 15;
constexpr int kMostCopySlices = 8;

// The cells and text of a rectangle of `height` rows by `width` columns in
// slices of rows side by side: `fill(row, column, cell, scratch)` fills one
// cell (row and column from the rectangle's corner) and answers the text it
// shows, which lasts until `scratch` changes. Nothing once the progress is
// cancelled.
template <typename Fill>
std::optional<QString> copyRectInSlices(qint64 height, qint32 width, std::vector<QVCopiedCell> &cells,
                                        QVProgress *progress, qint64 stride, const Fill &fill)
{
    const int slices = QVParallel::piecesFor(quint64(qint64(width) * height), quint64(kCellsCopiedInSlices),
                                             kMostCopySlices);
    std::vector<QString> parts(static_cast<size_t>(slices));
    std::atomic<bool> cancelled = false;
    QVParallel::forEach(slices, [&](int k) {
        QVProgressSteps steps(progress, stride);
        QString &part = parts[size_t(k)];
        QString scratch;
        const qint64 from = height * k / slices;
        const qint64 to = height * (k + 1) / slices;
        for (qint64 row = from; row < to; ++row) {
            if (row > 0)
                part += QLatin1Char('\n');
            if (row == from + 1)
                part.reserve(part.size() * (qsizetype(to - from) + 1));
            for (qint32 column = 0; column < width; ++column) {
                if (column > 0)
                    part += QLatin1Char('\t');
                QVDelimitedTextExport::appendField(part, fill(row, column, cells[size_t(row * width + column)], scratch),
                                                   kCopiedTextSeparator);
                if (!steps.step() || cancelled) {
                    cancelled = true;
                    return;
                }
            }
        }
    });
    if (cancelled || QVProgress::isCancelled(progress))
        return std::nullopt;
    qsizetype size = 0;
    for (const QString &part : parts)
        size += part.size();
    QString text;
    text.reserve(size);
    for (QString &part : parts) {
        text += part;
        part = QString();
    }
    return text;
}

// The stored rows a rectangle's displayed rows show, when they are all data
// rows (no break row, no total row below).
std::optional<std::vector<quint32>> dataRowsOf(const QVList &list, const QRect &r)
{
    const QVIntegerArray &shown = list.currentRows();
    if (r.top() < 0 || quint32(r.bottom()) >= shown.numberOfItems())
        return std::nullopt;
    std::vector<quint32> entries(size_t(r.height()));
    for (qint32 row = r.top(); row <= r.bottom(); ++row) {
        const qint32 entry = shown.intAtLocation(quint32(row));
        if (entry < 0)
            return std::nullopt;
        entries[size_t(row - r.top())] = quint32(entry);
    }
    return entries;
}

// The displayed rows a copy of whole columns keeps while break rows are
// shown: the data rows alone, top to bottom, so that the copy pasted back
// over the columns puts each value into the data row it came from (a break
// row's line would go into the next data row and push the rest down).
// Empty when the copy keeps every row it covers: cells are selected, no
// break row is shown, or data rows are hidden.
std::vector<qint32> dataRowsOfColumnsCopy(const QVList &list, const QVDocumentSelection &selection)
{
    std::vector<qint32> rows;
    if (!selection.cells.isEmpty() || selection.columns.isEmpty())
        return rows;
    const QVIntegerArray &shown = list.currentRows();
    const quint32 count = shown.numberOfItems();
    const quint32 data = shown.numberOfPositiveValues();
    if (data == 0 || data == count)
        return rows;
    rows.reserve(data);
    for (quint32 p = 0; p < count; ++p)
        if (shown.intAtLocation(p) >= 0)
            rows.push_back(qint32(p));
    return rows;
}

using KeptColumn = QVCopiedCells::KeptColumn;

// Whether the rows name each row below their count once.
bool coversEveryRowOnce(const std::vector<quint32> &rows)
{
    std::vector<bool> seen(rows.size(), false);
    for (const quint32 row : rows) {
        if (row >= rows.size() || seen[row])
            return false;
        seen[row] = true;
    }
    return true;
}

// The copy of a rectangle of data cells, made when first read from the
// values and formats kept now; nothing once the progress is cancelled (a
// step per column kept). A rectangle that ends on the total row comes
// with that row's cells and texts (`total`, one a column), the data rows
// being `entries`.
std::shared_ptr<const QVCopiedCells> keepDataCells(const QVList &list, const QRect &r,
                                                   const std::vector<QVColumnPtr> &sources,
                                                   const std::vector<quint32> &entries, QVProgress *progress,
                                                   std::vector<std::pair<QVCopiedCell, QString>> total = {})
{
    if (progress)
        progress->setTotal(r.width());
    QVProgressSteps steps(progress, 1);
    std::vector<KeptColumn> kept;
    // Every stored row once, in another order: kept with the columns' indexes.
    std::shared_ptr<const std::vector<quint32>> storedRows;
    if (!sources.empty() && entries.size() == sources.front()->nombre() &&
        !rowsAreByRow(entries, sources.front()->nombre()) && coversEveryRowOnce(entries))
        storedRows = std::make_shared<const std::vector<quint32>>(entries);
    for (qint32 column = r.left(); column <= r.right(); ++column) {
        const QVColumn &source = *sources[size_t(column)];
        KeptColumn one;
        one.values = QVColumn::columnOfDataType(source.type(), 0);
        if (!one.values)
            return nullptr;
        one.values->setContenu(source.valuesAtLocations(entries));
        if (entries.size() == source.nombre() && rowsAreByRow(entries, source.nombre())) {
            one.values->setIndex(source.index());
            one.indexed = true;
        } else if (storedRows && entries.size() == source.nombre()) {
            one.storedRows = storedRows;
            one.storedIndex = source.index();
            one.storedCollation = source.collation();
        }
        if (QVFormatterPtr formatter = list.formatterOfColumnAtIndex(quint32(column))) {
            one.formatter = QVColumnFormatters::copyFormatter(formatter.get());
            if (!one.formatter)
                one.formatter = std::move(formatter);
        }
        if (!total.empty()) {
            one.total = std::move(total[size_t(column - r.left())].first);
            one.totalText = std::move(total[size_t(column - r.left())].second);
        }
        kept.push_back(std::move(one));
        if (!steps.step())
            return nullptr;
    }
    steps.flush();
    const qint64 height = qint64(entries.size());
    const qint32 width = r.width();
    // The maker reads the columns the copy keeps (a paste reads them too).
    std::vector<KeptColumn> read = kept;
    return std::make_shared<const QVCopiedCells>(
        std::vector<QRect>{r}, std::move(kept),
        [read = std::move(read), height, width](std::vector<QVCopiedCell> &cells, QString &text) {
            std::vector<QVColumnTextSource> texts;
            for (const KeptColumn &one : read)
                texts.push_back(QVColumnTextSource::of(*one.values, one.formatter.get()));
            text =
                *copyRectInSlices(height, width, cells, nullptr, 1,
                                  [&](qint64 row, qint32 column, QVCopiedCell &cell, QString &scratch) {
                                      const QStringView shown =
                                          texts[size_t(column)].textAt(quint32(row), scratch);
                                      copyDataCell(cell, *read[size_t(column)].values, quint32(row), shown);
                                      return shown;
                                  });
            if (read.front().total) {
                for (qint32 column = 0; column < width; ++column) {
                    text += QLatin1Char(column == 0 ? '\n' : '\t');
                    QVDelimitedTextExport::appendField(text, read[size_t(column)].totalText, kCopiedTextSeparator);
                    cells[size_t(height * width + column)] = *read[size_t(column)].total;
                }
            }
        });
}

} // namespace

std::optional<QVClipboardContents> QVListDocument::copyCells(QVProgress *progress) const
{
    std::vector<QRect> rects = selectionRects(*this);
    if (rects.empty())
        return std::nullopt;
    // Rows of the copy by the displayed rows they read.
    const std::vector<qint32> dataRows = dataRowsOfColumnsCopy(*mList, mSelection);
    if (!dataRows.empty())
        for (QRect &rect : rects)
            rect = QRect(rect.x(), 0, rect.width(), qint32(dataRows.size()));
    const auto shownRow = [&dataRows](qint32 row) { return dataRows.empty() ? row : dataRows[size_t(row)]; };
    // A step of the progress per cell, and as many for the text of
    // several rectangles.
    QVTableSelections copy;
    for (const QRect &rect : rects)
        copy.addSelection(rect);
    copy.sortSelections();
    const bool total = hasRowTotal();
    const QRect bounds = copy.cells();
    const bool oneRect = copy.count() == 1;
    std::vector<QRect> copiedRects;
    qsizetype area = 0;
    for (const QVTableSelectionPtr &selection : copy.selections()) {
        copiedRects.push_back(selection->cells());
        area += qsizetype(selection->cells().width()) * selection->cells().height();
    }
    std::vector<QVColumnPtr> sources;
    for (qint32 column = 0; column <= bounds.right(); ++column)
        sources.push_back(mList->columnAtIndex(quint32(column)));
    const QRect first = copiedRects.front();
    const bool dataColumns = std::all_of(sources.begin() + std::max(0, first.left()), sources.end(),
                                         [](const QVColumnPtr &c) { return c; });
    if (oneRect && qint64(area) >= kCellsCopiedInSlices && dataColumns) {
        // The total row below data rows (a whole column) is copied at once.
        const qint32 displayed = qint32(mList->currentRows().numberOfItems());
        const bool endsOnTotal =
            dataRows.empty() && total && first.bottom() == displayed && first.height() > 1;
        const QRect data = endsOnTotal ? first.adjusted(0, 0, 0, -1) : first;
        std::optional<std::vector<quint32>> entries;
        if (dataRows.empty()) {
            entries = dataRowsOf(*mList, data);
        } else {
            entries.emplace();
            entries->reserve(dataRows.size());
            for (const qint32 row : dataRows)
                entries->push_back(quint32(mList->currentRows().intAtLocation(quint32(row))));
        }
        if (entries) {
            std::vector<std::pair<QVCopiedCell, QString>> totalRow;
            if (endsOnTotal)
                for (qint32 column = first.left(); column <= first.right(); ++column) {
                    QString shown = gridCellText(quint32(column), quint32(displayed));
                    QVCopiedCell cell;
                    copyCell(cell, *mList, sources[size_t(column)], displayed, column, QString(shown), total);
                    totalRow.emplace_back(std::move(cell), std::move(shown));
                }
            QVClipboardContents contents;
            contents.copied = keepDataCells(*mList, first, sources, *entries, progress, std::move(totalRow));
            if (!contents.copied)
                return std::nullopt;
            return contents;
        }
    }
    std::vector<QVCopiedCell> cells(static_cast<size_t>(area));
    if (progress)
        progress->setTotal(oneRect ? area : 2 * area);
    const qint64 stride = std::max<qsizetype>(1, area / 200);
    if (oneRect && qint64(area) >= kCellsCopiedInSlices) {
        const QVList &list = *mList;
        const QVIntegerArray &shown = list.currentRows();
        const quint32 displayed = shown.numberOfItems();
        std::vector<QVColumnTextSource> texts;
        for (qint32 column = first.left(); column <= first.right(); ++column)
            texts.push_back(QVColumnTextSource::of(list, quint32(column)));
        std::optional<QString> text = copyRectInSlices(
            first.height(), first.width(), cells, progress, stride,
            [&](qint64 at, qint32 across, QVCopiedCell &cell, QString &scratch) -> QStringView {
                const qint32 row = shownRow(first.top() + qint32(at));
                const qint32 column = first.left() + across;
                const qint32 entry = quint32(row) < displayed ? shown.intAtLocation(quint32(row)) : -1;
                const QVColumnPtr &source = sources[size_t(column)];
                if (entry < 0 || !source) {
                    // Break rows and the total row, as a copy of few cells.
                    scratch = gridCellText(quint32(column), quint32(row));
                    copyCell(cell, list, source, row, column, QString(scratch), total);
                    return scratch;
                }
                const QStringView text = texts[size_t(across)].textAt(quint32(entry), scratch);
                copyDataCell(cell, *source, quint32(entry), text);
                return text;
            });
        if (!text)
            return std::nullopt;
        QVClipboardContents contents;
        contents.copied =
            std::make_shared<const QVCopiedCells>(std::move(copiedRects), std::move(cells), std::move(*text));
        return contents;
    }
    QVProgressSteps steps(progress, stride);
    // The text of a single rectangle is built as its cells are read, its
    // length guessed from its first row.
    QString text;
    text.reserve(1024);
    size_t next = 0;
    for (const QRect &r : copiedRects) {
        for (qint32 row = r.top(); row <= r.bottom(); ++row) {
            if (oneRect && row > r.top())
                text += QLatin1Char('\n');
            if (oneRect && row == r.top() + 1)
                text.reserve(text.size() * (qsizetype(r.height()) + 1));
            for (qint32 column = r.left(); column <= r.right(); ++column) {
                QString shown = gridCellText(quint32(column), quint32(shownRow(row)));
                if (oneRect) {
                    if (column > r.left())
                        text += QLatin1Char('\t');
                    QVDelimitedTextExport::appendField(text, shown, kCopiedTextSeparator);
                }
                copyCell(cells[next++], *mList, sources[size_t(column)], shownRow(row), column,
                         std::move(shown), total);
                if (!steps.step())
                    return std::nullopt;
            }
        }
    }
    if (!oneRect) {
        for (qint32 row = bounds.top(); row <= bounds.bottom(); ++row) {
            if (row > bounds.top())
                text += QLatin1Char('\n');
            for (qint32 column = bounds.left(); column <= bounds.right(); ++column) {
                if (column > bounds.left())
                    text += QLatin1Char('\t');
                if (copy.selectionAtRowAtColumn(row, column)) {
                    QVDelimitedTextExport::appendField(text, gridCellText(quint32(column), quint32(shownRow(row))),
                                                       kCopiedTextSeparator);
                    if (!steps.step())
                        return std::nullopt;
                }
            }
        }
    }
    steps.flush();
    QVClipboardContents contents;
    contents.copied =
        std::make_shared<const QVCopiedCells>(std::move(copiedRects), std::move(cells), std::move(text));
    return contents;
}

namespace {

// One part of a longer job (a cut: its copy, then its clear): its steps are
// told to the whole as a share of `steps` of the whole's, whatever its own
// total; cancelling the whole cancels the part. Parts may advance from
// several threads.
class ProgressPart final : public QVProgress
{
public:
    ProgressPart(QVProgress &whole, qint64 steps) : mWhole(whole), mSteps(steps) {}

protected:
    void progressed(qint64 completed, qint64 total) override
    {
        const qint64 share = total > 0 ? std::min(mSteps, mSteps * completed / total) : 0;
        qint64 told = mTold.load();
        while (share > told && !mTold.compare_exchange_weak(told, share)) {
        }
        if (share > told)
            mWhole.advance(share - told);
        if (mWhole.isCancelled())
            cancel();
    }

private:
    QVProgress &mWhole;
    const qint64 mSteps;
    std::atomic<qint64> mTold{0};
};

} // namespace

// A cut worked out: what goes onto the clipboard and the cells it empties.
struct QVListDocument::CutPlan
{
    std::optional<QVClipboardContents> contents;
    std::shared_ptr<ClearPlan> clear;
    // Whole rows selected: they go, rather than their cells being emptied.
    QList<int> rows;
};

std::shared_ptr<QVListDocument::CutPlan> QVListDocument::planCutCells(QVProgress *progress) const
{
    auto plan = std::make_shared<CutPlan>();
    // The copy and the clear, each told as half of the job, in steps as
    // many as the cells selected.
    qint64 half = 1;
    for (const QRect &rect : selectionRects(*this))
        half += qint64(rect.width()) * rect.height();
    if (progress)
        progress->setTotal(2 * half);
    std::optional<ProgressPart> part;
    if (progress)
        part.emplace(*progress, half);
    plan->contents = copyCells(part ? &*part : nullptr);
    if (QVProgress::isCancelled(progress))
        return nullptr;
    if (!plan->contents)
        return plan;
    if (canDeleteRows()) {
        plan->rows = mSelection.selectedRows(int(mList->numberOfVisibleColumns()));
        if (!finishProgress(progress))
            return nullptr;
        return plan;
    }
    std::optional<ProgressPart> clearing;
    if (progress)
        clearing.emplace(*progress, half);
    plan->clear = planClearSelection(clearing ? &*clearing : nullptr);
    if (!plan->clear)
        return nullptr;
    if (!finishProgress(progress))
        return nullptr;
    return plan;
}

std::optional<QVClipboardContents> QVListDocument::applyCutPlan(CutPlan &&plan)
{
    if (plan.contents && !plan.rows.isEmpty())
        commitDeleteRows(plan.rows, "Couper");
    else if (plan.contents && plan.clear)
        applyClearPlan(std::move(*plan.clear), "Couper");
    return std::move(plan.contents);
}

std::optional<QVClipboardContents> QVListDocument::cutCells()
{
    if (!endEditing())
        return std::nullopt;
    return applyCutPlan(std::move(*planCutCells()));
}

bool QVListDocument::canPaste(const QVClipboardContents &contents) const
{
    if (mList->numberOfVisibleColumns() == 0)
        return false;
    // This program's own copy always pastes; the cells type from elsewhere
    // is decoded when small, else taken at its word when it is an archive
    // (the paste decodes it, and falls back on the text).
    if (contents.copied)
        return contents.copied->count() > 0;
    if (contents.cells.size() > kLookedAtToEnablePaste && contents.cells.startsWith("bplist00"))
        return true;
    if (std::optional<PasteSource> cells = sourceFromCells(contents))
        return true;
    // A long text is judged by its first lines: the paste refuses it, and
    // says why, when a later line has another number of fields.
    QStringView look = contents.text;
    bool cut = false;
    if (look.size() > kLookedAtToEnablePaste) {
        look = look.left(kLookedAtToEnablePaste);
        const qsizetype end = std::max(look.lastIndexOf(u'\n'), look.lastIndexOf(u'\r'));
        if (end > 0)
            look = look.left(end);
        cut = true;
    }
    const std::optional<PasteSource> text =
        look.isEmpty() ? std::nullopt : sourceFromText(look.toString(), nullptr);
    if (!text)
        return false;
    if (cut && text->bounds.height() == 1)
        return true; // one line of the text looked at, more below it
    const QSize size = text->bounds.size();
    if (size == QSize(1, 1))
        return !selectionRects(*this).empty();
    if (size.height() == 1) {
        const QRect target = boundsOf(selectionRects(*this));
        return target.isNull() || target.height() == 1 || target.width() == 1;
    }
    return true;
}

// A paste worked out and not yet written (see planPasteCells).
struct QVListDocument::PastePlan
{
    enum class Outcome
    {
        Ready,
        Refused,   // the contents do not read as cells; the refusal says why
        Nothing,   // they read, but go nowhere
        Cancelled, // the progress was cancelled
    };
    Outcome outcome = Outcome::Nothing;
    QVError refusal;
    PasteSource source;
    std::unique_ptr<PasteRun> run;
};

std::shared_ptr<QVListDocument::PastePlan> QVListDocument::planPasteCells(const QVClipboardContents &contents,
                                                                          QVProgress *progress)
{
    auto plan = std::make_shared<PastePlan>();
    std::optional<PasteSource> source = sourceFromContents(contents, &plan->refusal);
    if (!source || refuseLongTexts(*source, &plan->refusal)) {
        plan->outcome = PastePlan::Outcome::Refused;
        return plan;
    }
    plan->source = std::move(*source);
    plan->run = std::make_unique<PasteRun>(*this, plan->source);
    if (!plan->run->prepare(selectionRects(*this), std::nullopt)) {
        plan->outcome = PastePlan::Outcome::Nothing;
        return plan;
    }
    plan->outcome = plan->run->collect(progress) ? PastePlan::Outcome::Ready : PastePlan::Outcome::Cancelled;
    return plan;
}

bool QVListDocument::applyPastePlan(PastePlan &plan, QVError *error, PasteReport *report)
{
    switch (plan.outcome) {
    case PastePlan::Outcome::Refused:
        if (error)
            *error = plan.refusal;
        if (plan.refusal.isNull())
            beep();
        return false;
    case PastePlan::Outcome::Nothing:
        beep();
        return false;
    case PastePlan::Outcome::Cancelled:
        return false;
    case PastePlan::Outcome::Ready:
        break;
    }
    // Worked out before the group opens, written within it: the same one
    // step as a paste made at once.
    beginCommandGroup(refreshAfterWrites(*this));
    plan.run->commit();
    plan.outcome = PastePlan::Outcome::Nothing;
    if (report)
        *report = plan.run->report();
    return true;
}

bool QVListDocument::pasteCells(const QVClipboardContents &contents, std::optional<quint32> atRow,
                                QVError *error, PasteReport *report)
{
    if (!endEditing())
        return false;
    if (!atRow)
        return applyPastePlan(*planPasteCells(contents), error, report);
    // A drop adds its row as it works the paste out: at once.
    QVError refusal;
    const std::optional<PasteSource> source = sourceFromContents(contents, &refusal);
    if (!source || refuseLongTexts(*source, &refusal)) {
        if (error)
            *error = refusal;
        if (refusal.isNull())
            beep();
        return false;
    }
    PasteRun run(*this, *source);
    if (!run.run(selectionRects(*this), atRow)) {
        beep();
        return false;
    }
    if (report)
        *report = run.report();
    return true;
}

QByteArray QVClipboardContents::cellsData() const
{
    if (!cells.isEmpty() || !copied)
        return cells;
    auto selections = std::make_shared<QVTableSelections>();
    std::vector<QVTableSelectionPtr> list;
    size_t next = 0;
    const std::vector<QVCopiedCell> &made = copied->cells();
    for (const QRect &r : copied->rects()) {
        auto selection = std::make_shared<QVTableSelection>(r);
        for (qint32 row = r.top(); row <= r.bottom(); ++row)
            for (qint32 column = r.left(); column <= r.right() && next < made.size(); ++column)
                storeCopiedCell(*selection, row, column, made[next++]);
        list.push_back(std::move(selection));
    }
    selections->setSelections(list);
    return QVKeyedArchiver::archivedDataWithRootObject(selections);
}
