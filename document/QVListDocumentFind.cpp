// Find and replace over the grid as it shows: four match modes, with or
// without case, find next and previous wrapping around, replace in the
// selected cells or in every displayed cell as one step of the Edit menu.
#include "document/QVListDocument.h"
#include "document/QVListDocumentEditSupport.h"

#include "io/QVColumnTextSource.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVParallel.h"
#include "platform/QVProgress.h"
#include "platform/QVUndoManager.h"
#include "values/QVFormatter.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"
#include "values/QVTextFolding.h"
#include "values/QVTextFormatter.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <optional>
#include <typeinfo>

using namespace QVListDocumentEdit;
using namespace QVStringAdditions;

namespace {

// Cells examined one by one before a search over a large grid notes, for
// each column, which of its stored rows match (each distinct value of the
// column read once, along its sorted index).
constexpr qint64 kCellsBeforeNoting = 4096;

// How one column's cells match the options.
class ColumnMatcher
{
public:
    ColumnMatcher(const QVList &list, quint32 visibleIndex, const QVFindOptions &options) : mOptions(options)
    {
        mColumn = list.columnAtIndex(visibleIndex);
        const QVColumnPatternPtr pattern = list.columnPatternAtIndex(visibleIndex);
        mFormatter = pattern ? pattern->formatter() : nullptr;
        mIsNumber = mColumn && mColumn->type() == QVColumn::Number;
        if (mIsNumber && options.mode == QVFindOptions::Equals && !options.findText.isEmpty() && mFormatter) {
            // A number matches the find text read and written back as the
            // column writes it.
            QVariant value;
            if (mFormatter->getObjectValueForString(&value, options.findText, nullptr) && value.isValid())
                mNumberText = trimBlanks(mFormatter->stringForObjectValue(value));
        }
        if (mIsNumber)
            mNoStoredMatch = numberTextCannotMatch();
    }

    // The text matched of a cell whose shown text is `text` (a number's
    // without the blanks around it).
    QStringView matchedText(QStringView text) const { return mIsNumber ? text.trimmed() : text; }

    QString textOfStoredRow(quint32 row) const
    {
        if (!mColumn)
            return QString();
        QString text = mFormatter ? mColumn->stringValueAtLocationFormatter(row, mFormatter.get())
                                  : mColumn->objectValueAtLocation(row).toString();
        return mIsNumber ? trimBlanks(text) : text;
    }

    bool matches(QStringView text) const
    {
        const QString &find = mOptions.findText;
        const bool anyCase = mOptions.caseInsensitive;
        switch (mOptions.mode) {
        case QVFindOptions::Equals:
            if (text.isEmpty() || find.isEmpty())
                return text.isEmpty() && find.isEmpty();
            if (mIsNumber)
                return !mNumberText.isNull() && text == mNumberText;
            return text.compare(find, anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
        case QVFindOptions::BeginsWith:
            return !text.isEmpty() && !find.isEmpty() &&
                   (anyCase ? qvHasCaseInsensitivePrefix(text, find) : text.startsWith(find));
        case QVFindOptions::EndsWith:
            return !text.isEmpty() && !find.isEmpty() &&
                   (anyCase ? qvHasCaseInsensitiveSuffix(text, find) : text.endsWith(find));
        case QVFindOptions::Contains:
            return !text.isEmpty() &&
                   (anyCase ? qvFindStringCaseInsensitive(text, find) : qvFindString(text, find));
        default:
            return false;
        }
    }

    // The text replacing a matching cell's.
    QString replaced(QStringView view) const
    {
        QString text;
        replaceInto(view, text);
        return text;
    }
    // The same, made in `out` (its room kept from one cell to the next).
    void replaceInto(QStringView view, QString &out) const
    {
        const QString &find = mOptions.findText;
        const QString &by = mOptions.replaceText;
        const qsizetype cut = std::min(find.size(), view.size());
        out.truncate(0);
        switch (mOptions.mode) {
        case QVFindOptions::BeginsWith:
            out.append(by).append(view.sliced(cut));
            break;
        case QVFindOptions::EndsWith:
            out.append(view.first(view.size() - cut)).append(by);
            break;
        case QVFindOptions::Contains: {
            // Every occurrence, left to right, none overlapping.
            const Qt::CaseSensitivity cs = mOptions.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            qsizetype from = 0;
            for (qsizetype at = find.isEmpty() ? -1 : view.indexOf(find, 0, cs); at >= 0;
                 at = view.indexOf(find, from, cs)) {
                out.append(view.sliced(from, at - from)).append(by);
                from = at + find.size();
            }
            out.append(view.sliced(from));
            break;
        }
        default:
            out.append(by);
            break;
        }
    }

    // The replacement text read as the column's value; false when the
    // formatter refuses it or gives no value (the cell is then left).
    bool valueOf(const QString &by, QVariant &value) const
    {
        if (!mFormatter) {
            value = by;
            return true;
        }
        return mFormatter->getObjectValueForString(&value, by, nullptr) && value.isValid();
    }
    // Whether valueOf may run on several threads at once: it reads the text
    // as it stands.
    bool readsTextAsItStands() const { return !mFormatter || typeid(*mFormatter) == typeid(QVTextFormatter); }

    // Notes which stored rows match, reading each distinct value once.
    void noteRows()
    {
        if (mNoted || !mColumn)
            return;
        mNoted = true;
        if (mNoStoredMatch)
            return;
        mRows.assign(mColumn->nombre(), 0);
        const QVIntegerArray &index = mColumn->index();
        const quint32 count = index.numberOfItems();
        quint32 k = 0;
        while (k < count) {
            // A run of equal values: the tie bit joins an entry to the next.
            quint32 end = k;
            while (end + 1 < count && (index.intAtLocation(end) & 1))
                ++end;
            const quint32 row = quint32(index.intAtLocation(k)) >> 1;
            if (matches(textOfStoredRow(row))) {
                mAny = true;
                for (quint32 e = k; e <= end; ++e)
                    mRows[quint32(index.intAtLocation(e)) >> 1] = 1;
            }
            k = end + 1;
        }
    }
    bool noted() const { return mNoted; }
    bool noStoredMatch() const { return mNoStoredMatch; }
    bool anyNoted() const { return mAny; }
    bool notedMatch(quint32 row) const { return row < mRows.size() && mRows[row]; }
    bool isNumber() const { return mIsNumber; }
    const QVColumnPtr &column() const { return mColumn; }
    const QVFormatterPtr &formatter() const { return mFormatter; }

private:
    // Whether no stored number of the column can match: the text a plain
    // number format writes holds only digits, its separators, a minus sign,
    // infinity and the literal text of its sections; a find text with any
    // other character matches none of them, and the column's numbers need
    // not be written out one by one. (The total row is another matter: its
    // text may be a label; it is always examined.)
    bool numberTextCannotMatch() const
    {
        const auto *numbers = dynamic_cast<const QVNumberFormatter *>(mFormatter.get());
        if (!numbers || numbers->type() == QVNumberFormatter::Duration)
            return false;
        const QString &sought = mOptions.mode == QVFindOptions::Equals ? mNumberText : mOptions.findText;
        if (mOptions.mode == QVFindOptions::Equals && mNumberText.isNull())
            return !mOptions.findText.isEmpty(); // nothing the column writes reads as the find text
        if (sought.isEmpty())
            return false;
        const QVNumberFormatPattern &pattern = numbers->pattern();
        QString possible = QStringLiteral("0123456789-.+\u221E");
        for (const QString &part :
             {pattern.format(), pattern.positive().text, pattern.zero().text, pattern.negative().text,
              pattern.positive().prefix, pattern.positive().suffix, pattern.zero().prefix,
              pattern.zero().suffix, pattern.negative().prefix, pattern.negative().suffix,
              numbers->decimalSeparator(), numbers->thousandSeparator(), numbers->currencySymbol()})
            possible += part;
        const bool anyCase = mOptions.caseInsensitive;
        if (anyCase)
            possible = possible.toCaseFolded();
        for (const QChar c : sought) {
            const QChar wanted = anyCase ? c.toCaseFolded() : c;
            // Surrogate halves and blanks are left to the full examination.
            if (c.isSurrogate() || c.isSpace())
                return false;
            if (!possible.contains(wanted))
                return true;
        }
        return false;
    }

    const QVFindOptions &mOptions;
    QVColumnPtr mColumn;
    QVFormatterPtr mFormatter;
    bool mIsNumber = false;
    QString mNumberText;
    bool mNoStoredMatch = false;
    bool mNoted = false;
    bool mAny = false;
    std::vector<quint8> mRows;
};

// Whether replace may change the column's cells in the mode.
bool replaceableColumn(const QVColumn *column, quint32 mode)
{
    if (!column || column->relationType() != 0)
        return false;
    if (column->type() == QVColumn::Number)
        return mode == QVFindOptions::Equals;
    if (column->type() == QVColumn::Date)
        return mode != QVFindOptions::Contains;
    return true;
}

// The writes of a replace in one piece per column: the runs looked at in
// slices as they are when each column has one, else every cell again
// (a cell found twice, by two rectangles, was replaced alike).
std::vector<ColumnWrites> joinedColumnWrites(std::vector<CellWrite> writes, std::vector<ColumnWrites> sliced)
{
    std::vector<const QVColumn *> seen;
    bool once = writes.empty();
    for (const ColumnWrites &run : sliced) {
        once = once && std::find(seen.begin(), seen.end(), run.column.get()) == seen.end();
        seen.push_back(run.column.get());
    }
    if (once)
        return sliced;
    for (ColumnWrites &run : sliced)
        for (quint32 k = 0; k < run.rows.size(); ++k)
            writes.push_back({run.column, run.rows[k], run.values->objectValueAtLocation(k)});
    return columnWritesOf(std::move(writes));
}

// The writes of a text column's replacements found in slices (each slice's
// rows and their texts, in displayed order), in one buffer: as found when
// the rows come in stored order, else gathered by stored row, the last
// replacement of a row shown twice kept; their count added to `count`.
template <typename Found>
ColumnWrites textWritesOf(const QVColumnPtr &column, std::vector<Found> &found, qint64 &count)
{
    std::vector<quint32> entries;
    size_t units = 0;
    for (const Found &own : found) {
        entries.insert(entries.end(), own.entries.begin(), own.entries.end());
        units += own.stored.bufferSize();
    }
    count += qint64(entries.size());
    auto values = std::make_unique<QVStringArray>();
    values->reserve(quint32(entries.size()), units);
    for (Found &own : found) {
        values->appendRecords(own.stored);
        own = Found();
    }
    ColumnWrites out;
    out.column = column;
    if (rowsAreByRow(entries, column->nombre())) {
        out.rows = std::move(entries);
        out.values = std::move(values);
        return out;
    }
    auto ordered = std::make_unique<QVStringArray>();
    ordered->reserve(quint32(entries.size()), units);
    for (const size_t k : placesByRow(entries, column->nombre())) {
        out.rows.push_back(entries[k]);
        ordered->appendString(values->stringViewAtLocation(quint32(k)));
    }
    out.values = std::move(ordered);
    return out;
}

// Rows of one column from which a replace looks at its cells in slices side
// by side, each cell's text read through the column's text source.
constexpr qint32 kRowsReplacedInSlices = 1 << 14;
constexpr int kMostReplaceSlices = 8;

// The writes of the column's displayed rows [first, last] whose cells match
// (their count added to `count`): the cells are looked at in slices side by
// side (a step of the progress each). A replacement is read as a value
// there when the column reads text as it stands; one that is always the
// same (a whole cell replaced) is read once; any other afterwards on this
// thread, each distinct text once. False once cancelled.
bool replaceInSlices(const QVList &list, const ColumnMatcher &matcher, const QVFindOptions &options,
                     quint32 visibleIndex, qint32 first, qint32 last, QVProgress *progress, qint64 stride,
                     std::vector<ColumnWrites> &columns, qint64 &count)
{
    const QVColumnTextSource source = QVColumnTextSource::of(list, visibleIndex);
    const QVIntegerArray &shown = list.currentRows();
    const qint64 rows = qint64(last) - first + 1;
    const int slices =
        QVParallel::piecesFor(quint64(rows), quint64(kRowsReplacedInSlices), kMostReplaceSlices);
    const bool readHere = matcher.readsTextAsItStands();
    // Equals replaces the whole text: one value for every cell, or none.
    std::optional<QVariant> same;
    if (options.mode == QVFindOptions::Equals) {
        QVariant value;
        same = matcher.valueOf(options.replaceText, value) ? value : QVariant();
    }
    // A text column that reads its replacements as they stand gets them
    // as it stores them, one buffer a slice, never a value a cell.
    const bool texts = readHere && matcher.column()->type() == QVColumn::Text;
    struct Found
    {
        std::vector<quint32> entries;
        std::vector<QString> texts;   // the replacements, unless `same`
        std::vector<QVariant> values; // read there, when `readHere`
        QVStringArray stored;         // the same, as a text column stores them
    };
    std::vector<Found> found(static_cast<size_t>(slices));
    std::atomic<bool> cancelled = false;
    QVParallel::forEach(slices, [&](int k) {
        QVProgressSteps steps(progress, stride);
        QString scratch;
        QString made;
        Found &own = found[size_t(k)];
        const qint32 from = first + qint32(rows * k / slices);
        const qint32 to = first + qint32(rows * (k + 1) / slices);
        for (qint32 row = from; row < to; ++row) {
            if (!steps.step() || cancelled) {
                cancelled = true;
                return;
            }
            const qint32 entry = shown.intAtLocation(quint32(row));
            if (entry < 0)
                continue;
            const QStringView text = matcher.matchedText(source.textAt(quint32(entry), scratch));
            if (!matcher.matches(text))
                continue;
            if (same) {
                own.entries.push_back(quint32(entry));
                continue;
            }
            if (texts) {
                // Read as it stands: the value is the text itself.
                matcher.replaceInto(text, made);
                own.stored.appendString(made);
                own.entries.push_back(quint32(entry));
                continue;
            }
            QString by = matcher.replaced(text);
            if (readHere) {
                QVariant value;
                if (!matcher.valueOf(by, value))
                    continue;
                own.values.push_back(std::move(value));
            } else {
                own.texts.push_back(std::move(by));
            }
            own.entries.push_back(quint32(entry));
        }
    });
    if (cancelled || QVProgress::isCancelled(progress))
        return false;
    if (same && !same->isValid())
        return true; // the replacement does not read: no cell changes
    if (same) {
        std::vector<quint32> entries;
        for (const Found &own : found)
            entries.insert(entries.end(), own.entries.begin(), own.entries.end());
        if (!entries.empty()) {
            count += qint64(entries.size());
            columns.push_back(columnWritesOfValue(matcher.column(), entries, *same));
        }
        return true;
    }
    if (texts) {
        columns.push_back(textWritesOf(matcher.column(), found, count));
        if (columns.back().rows.empty())
            columns.pop_back();
        return true;
    }
    std::vector<quint32> entries;
    std::vector<QVariant> values;
    QHash<QString, QVariant> read;
    for (Found &own : found) {
        for (size_t i = 0; i < own.entries.size(); ++i) {
            QVariant value;
            if (readHere) {
                value = std::move(own.values[i]);
            } else {
                auto known = read.constFind(own.texts[i]);
                if (known == read.constEnd()) {
                    QVariant made;
                    if (!matcher.valueOf(own.texts[i], made))
                        made = QVariant();
                    known = read.insert(own.texts[i], made);
                }
                if (!known->isValid())
                    continue;
                value = *known;
            }
            entries.push_back(own.entries[i]);
            values.push_back(std::move(value));
        }
        own = Found();
    }
    if (entries.empty())
        return true;
    count += qint64(entries.size());
    columns.push_back(columnWritesOfCells(matcher.column(), entries, std::move(values)));
    return true;
}

} // namespace

// The search of find next (forwards) and find previous.
static bool findInGrid(QVListDocument &document, const QVFindOptions &options, bool forwards)
{
    if (!document.endEditing())
        return false;
    const QVList &list = document.editableList();
    const qint32 columns = qint32(document.numberOfGridColumns());
    const qint32 rows = qint32(document.numberOfGridRows());
    if (columns == 0 || rows == 0) {
        document.beep();
        return false;
    }
    // The area, the start and the stop cell.
    QRect area(0, 0, columns, rows);
    QPoint start = forwards ? QPoint(0, 0) : QPoint(columns - 1, rows - 1);
    QPoint stop = start;
    const std::vector<QRect> selected = selectionRects(document);
    if (!selected.empty()) {
        QRect bounds;
        for (const QRect &rect : selected)
            bounds = bounds.isNull() ? rect : bounds.united(rect);
        bounds = bounds.intersected(area);
        if (bounds.width() == 1 && bounds.height() == 1) {
            stop = bounds.topLeft();
            const qint64 at = qint64(stop.y()) * columns + stop.x() + (forwards ? 1 : -1);
            const qint64 cells = qint64(columns) * rows;
            const qint64 wrapped = (at % cells + cells) % cells;
            start = QPoint(qint32(wrapped % columns), qint32(wrapped / columns));
        } else if (!bounds.isEmpty()) {
            area = bounds;
            start = stop = forwards ? bounds.topLeft() : bounds.bottomRight();
        }
    }

    std::vector<ColumnMatcher> matchers;
    matchers.reserve(size_t(columns));
    for (qint32 c = 0; c < columns; ++c)
        matchers.emplace_back(list, quint32(c), options);
    const qint32 displayed = qint32(list.currentRows().numberOfItems());
    const QVIntegerArray &shown = list.currentRows();
    const qint64 areaCells = qint64(area.width()) * area.height();
    qint64 examined = 0;
    bool noting = false;
    QPoint at = start;
    do {
        if (!noting && ++examined > kCellsBeforeNoting && areaCells > 4 * kCellsBeforeNoting) {
            noting = true;
            bool any = false;
            for (qint32 c = area.left(); c <= area.right(); ++c) {
                matchers[size_t(c)].noteRows();
                any = any || matchers[size_t(c)].anyNoted();
            }
            // No stored row matches anywhere: only the total row may.
            if (!any && !(area.bottom() >= displayed))
                break;
        }
        const qint32 row = at.y();
        bool found = false;
        if (row >= displayed) {
            found = row == displayed &&
                    matchers[size_t(at.x())].matches(document.gridCellText(quint32(at.x()), quint32(row)));
        } else if (const qint32 entry = shown.intAtLocation(quint32(row)); entry >= 0) {
            ColumnMatcher &matcher = matchers[size_t(at.x())];
            found = noting ? matcher.notedMatch(quint32(entry))
                           : matcher.matches(document.gridCellText(quint32(at.x()), quint32(row)));
        }
        if (found) {
            QVDocumentSelection selection;
            selection.cells = {QRect(at, QSize(1, 1))};
            document.selectAndAnnounce(selection);
            return true;
        }
        if (forwards) {
            if (at.x() < area.right())
                at.rx()++;
            else
                at = QPoint(area.left(), at.y() < area.bottom() ? at.y() + 1 : area.top());
        } else {
            if (at.x() > area.left())
                at.rx()--;
            else
                at = QPoint(area.right(), at.y() > area.top() ? at.y() - 1 : area.bottom());
        }
    } while (at != stop);
    document.beep();
    return false;
}

bool QVListDocument::findNext(const QVFindOptions &options)
{
    return findInGrid(*this, options, true);
}

bool QVListDocument::findPrevious(const QVFindOptions &options)
{
    return findInGrid(*this, options, false);
}

static std::vector<QRect> replaceTarget(const QVListDocument &document, bool everyCell)
{
    const qint32 displayed = qint32(document.list().currentRows().numberOfItems());
    if (everyCell)
        return displayed > 0 && document.numberOfGridColumns() > 0
                   ? std::vector<QRect>{QRect(0, 0, qint32(document.numberOfGridColumns()), displayed)}
                   : std::vector<QRect>{};
    return selectionRects(document);
}

bool QVListDocument::canReplace(const QVFindOptions &options, bool everyCell) const
{
    if (options.findText.isEmpty() && options.mode != QVFindOptions::Equals)
        return false;
    if (options.findText == options.replaceText)
        return false;
    for (const QRect &rect : replaceTarget(*this, everyCell))
        for (qint32 c = rect.left(); c <= rect.right(); ++c)
            if (replaceableColumn(mList->columnAtIndex(quint32(c)).get(), options.mode))
                return true;
    return false;
}

// What a replace will write: the cells that match, each with its
// replacement read as its column's value.
struct QVListDocument::ReplacePlan
{
    std::vector<ColumnWrites> columns;
    qint32 count = 0; // the cells replaced
    QString findText, replaceText;
};

std::shared_ptr<QVListDocument::ReplacePlan>
QVListDocument::planReplaceCells(const QVFindOptions &options, bool everyCell, QVProgress *progress) const
{
    const std::vector<QRect> target = replaceTarget(*this, everyCell);
    const qint32 displayed = qint32(mList->currentRows().numberOfItems());
    const QVIntegerArray &shown = mList->currentRows();
    qint64 cells = 0;
    for (const QRect &rect : target)
        cells += qint64(rect.width()) * std::max(0, std::min(rect.bottom(), displayed - 1) - rect.top() + 1);
    // A step per cell looked at, then as many as its column's rows per
    // column worked out.
    if (progress) {
        qint64 columnRows = 0;
        std::vector<const QVColumn *> counted;
        for (const QRect &rect : target)
            for (qint32 c = rect.left(); c <= rect.right(); ++c)
                if (const QVColumnPtr column = mList->columnAtIndex(quint32(c));
                    replaceableColumn(column.get(), options.mode) &&
                    std::find(counted.begin(), counted.end(), column.get()) == counted.end()) {
                    counted.push_back(column.get());
                    columnRows += column->nombre();
                }
        progress->setTotal(cells + columnRows);
    }
    const qint64 stride = std::max<qint64>(1, cells / 200);
    QVProgressSteps steps(progress, stride);
    auto plan = std::make_shared<ReplacePlan>();
    plan->findText = options.findText;
    plan->replaceText = options.replaceText;
    // Cells looked at one by one, and whole runs of a column looked at in
    // slices.
    std::vector<CellWrite> writes;
    std::vector<ColumnWrites> sliced;
    qint64 slicedCount = 0;
    for (const QRect &rect : target)
        for (qint32 c = rect.left(); c <= rect.right(); ++c) {
            const qint32 last = std::min(rect.bottom(), displayed - 1);
            ColumnMatcher matcher(*mList, quint32(c), options);
            if (!replaceableColumn(matcher.column().get(), options.mode)) {
                if (last >= rect.top() && !steps.step(last - rect.top() + 1))
                    return nullptr;
                continue;
            }
            if (last - rect.top() + 1 >= kRowsReplacedInSlices) {
                if (!replaceInSlices(*mList, matcher, options, quint32(c), rect.top(), last, progress, stride,
                                     sliced, slicedCount))
                    return nullptr;
                continue;
            }
            for (qint32 row = rect.top(); row <= last; ++row) {
                if (!steps.step())
                    return nullptr;
                const qint32 entry = shown.intAtLocation(quint32(row));
                if (entry < 0)
                    continue;
                const QString text = matcher.textOfStoredRow(quint32(entry));
                if (!matcher.matches(text))
                    continue;
                QVariant value;
                if (matcher.valueOf(matcher.replaced(text), value))
                    writes.push_back({matcher.column(), quint32(entry), std::move(value)});
            }
        }
    steps.flush();
    if (QVProgress::isCancelled(progress))
        return nullptr;
    plan->count = qint32(qint64(writes.size()) + slicedCount);
    plan->columns = joinedColumnWrites(std::move(writes), std::move(sliced));
    // On the job's thread, each column with its cells replaced is worked out
    // too: the window's thread only installs them.
    if (progress && !prepareColumnWrites(plan->columns, progress))
        return nullptr;
    if (!finishProgress(progress))
        return nullptr;
    return plan;
}

qint32 QVListDocument::applyReplacePlan(ReplacePlan &&plan)
{
    const qint32 count = plan.count;
    if (count == 0) {
        beep();
        return 0;
    }
    beginCommandGroup(refreshAfterWrites(*this));
    commitColumnWrites(*this, std::move(plan.columns), "Document_Undo_Replace");
    registerReplaceTexts(std::make_shared<const QStringList>(
                             QStringList{plan.findText, plan.replaceText, findResultText(count)}),
                         true);
    endCommandGroup("Document_Undo_Replace");
    return count;
}

void QVListDocument::registerReplaceTexts(std::shared_ptr<const QStringList> texts, bool shown)
{
    // Undone, the replace's result is no longer true; redone, the find bar
    // shows again the texts that made it and its result.
    mUndoManager->registerUndo(
        [this, texts, shown] {
            registerReplaceTexts(texts, !shown);
            announce(QVDocumentChange::replaced(shown ? QStringList() : *texts));
        },
        this);
}

qint32 QVListDocument::replaceCells(const QVFindOptions &options, bool everyCell)
{
    if (!endEditing())
        return 0;
    return applyReplacePlan(std::move(*planReplaceCells(options, everyCell)));
}

QString QVListDocument::findResultText(qint32 count)
{
    const QVBundle &bundle = QVBundle::mainBundle();
    if (count <= 0)
        return bundle.localizedStringForKeyValueTable(QStringLiteral("QVFind_Introuvable"));
    if (count == 1)
        return bundle.localizedStringForKeyValueTable(QStringLiteral("QVFind_One_Replaced"));
    return qvFormatCounts(bundle.localizedStringForKeyValueTable(QStringLiteral("QVFind_Many_Replaced")),
                          {count});
}
