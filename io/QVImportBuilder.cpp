#include "io/QVImportBuilder.h"

#include "io/QVImportColumnFiller.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVParallel.h"
#include "platform/QVProgress.h"
#include "values/QVDurations.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>

namespace {

// Where each value of a row comes from: a column of the list and the
// mapping row that feeds it (none: the empty value).
struct Target
{
    QVColumnPtr column;
    const QVImportMapping::Field *field = nullptr;
};

// Template mode: the template's columns, each fed by the field assigned to it.
std::vector<Target> templateTargets(QVList &list, const QVImportMapping &mapping)
{
    std::vector<Target> targets;
    list.removeAllRows();
    for (const QVColumnPtr &column : list.columns()) {
        Target target{column, nullptr};
        for (const QVImportMapping::Field &field : mapping.fields()) {
            if (field.on && field.templateIdentifier == column->identifier()) {
                target.field = &field;
                break;
            }
        }
        targets.push_back(std::move(target));
    }
    return targets;
}

// The column pattern of a new column, the column's own pattern made alike.
// A new column shows its values in the program's language: the mapping's
// number formatter only says how the file writes its numbers
// ("99,976,166.41"), which is no way to show them. A field of durations
// shows them as durations; a field of numbers with as many decimals as its
// values have, grouped when the file groups them, with the currency sign
// they carry (QVImportMapping::NumberLook); else as any new column of its
// type does.
void presentNewColumn(QVList &list, const QVColumn &column, quint32 position, const QVImportMapping::Field &field)
{
    auto pattern = QVColumnPattern::patternOfDataType(column.type(), column.identifier());
    if (field.duration && column.type() == QVColumn::Number)
        pattern->setFormatter(QVDurations::HHMMSSFormatter());
    else if (field.look && column.type() == QVColumn::Number)
        pattern->setFormatter(field.look->formatter());
    pattern->setWidth(100);
    pattern->setHeaderAlignment(0);
    if (const auto &own = column.columnPattern()) {
        own->setWidth(pattern->width());
        own->setHeaderAlignment(pattern->headerAlignment());
        own->setFormatter(pattern->formatter());
    }
    list.insertColumnPatternAtIndex(pattern, std::min(position, list.numberOfVisibleColumns()));
}

// New-column modes: a column per mapping row that is on, all added at once
// (the list sorts its columns by title once), then shown in the mapping's order.
std::vector<Target> newColumnTargets(QVList &list, const QVImportMapping &mapping)
{
    std::vector<const QVImportMapping::Field *> fields;
    QList<quint32> types;
    QStringList titles;
    for (const QVImportMapping::Field &field : mapping.fields()) {
        if (!field.on)
            continue;
        fields.push_back(&field);
        types.append(field.type);
        titles.append(field.typedTitle.isEmpty() ? field.title : field.typedTitle);
    }
    const std::vector<QVColumnPtr> columns = list.addColumnsOfDataTypes(types, titles);
    std::vector<Target> targets;
    quint32 position = 0;
    for (size_t k = 0; k < fields.size(); ++k) {
        const QVColumnPtr &column = columns[k];
        if (!column)
            continue;
        if (fields[k]->code == QVImportBuilder::kCategoriesCode)
            column->setContentType(fields[k]->code);
        presentNewColumn(list, *column, position, *fields[k]);
        ++position;
        targets.push_back({column, fields[k]});
    }
    return targets;
}

std::vector<Target> prepareTargets(QVList &list, const QVImportMapping &mapping, bool usesTemplate)
{
    return usesTemplate ? templateTargets(list, mapping) : newColumnTargets(list, mapping);
}

// The columns of small files are not worth threads; others are filled a
// column per thread, as many at once as the machine runs threads.
int piecesForFill(quint32 count, size_t columns, bool parallel)
{
    if (!parallel || columns < 2)
        return 1;
    return QVParallel::piecesFor(quint64(count) * columns, 20000, int(std::min<size_t>(columns, 1024)));
}

// Rows between two looks at the cancel flag: a hundredth of them, so that
// a column tells its progress about a hundred times.
qint64 strideFor(quint32 count)
{
    return std::max<qint64>(1, count / 100);
}

// Answers, for one thread, the text of a mapping row's field at a row
// (nothing: the field is absent).
using FieldSource = std::function<std::optional<QString>(const QVImportMapping::Field &, quint32)>;

// The columns' indexes are not built here: an imported list is often only
// looked at, saved or exported, and sorting a million rows of each column
// would cost more than reading them. Each index is made when something
// first reads it (the sort, the search, the find), as the pass of a long
// job that reports its progress (displayedDataRows).
void endFill(std::vector<Target> &targets)
{
    for (const Target &target : targets)
        target.column->endAppendingRowsDeferringIndex();
}

// Row by row, so that a source reads each row once; a step per cell.
bool fillRowByRow(std::vector<Target> &targets, const QVImportMapping &mapping, quint32 count,
                  FieldSource fieldText, QVProgress *progress)
{
    for (const Target &target : targets)
        target.column->beginAppendingRows();
    QVProgressSteps steps(progress, strideFor(count));
    for (quint32 r = 0; r < count; ++r) {
        if (!steps.step(qint64(targets.size())))
            return false;
        for (const Target &target : targets) {
            const quint32 type = target.column->type();
            std::optional<QString> text;
            if (target.field)
                text = fieldText(*target.field, r);
            target.column->addRow(text ? mapping.valueOfField(*text, type)
                                       : QVColumn::defaultValueForType(type));
        }
    }
    endFill(targets);
    return true;
}

// Lets a filler read its column's cells off the file's bytes.
using FillerSetUp = std::function<void(QVImportColumnFiller &, const Target &)>;

// Rows of a range of a column filled in ranges: fewer, and each range's
// own work (a range reads each distinct date once) would outweigh what
// sharing the column gains.
constexpr quint32 kLeastRangeRows = 1024;

// The filling of one column, or of a range of its rows.
struct FillTask
{
    size_t target;
    quint32 from;
    quint32 to;
    bool ranged;
    quint32 range; // the ranges' number, for ranged tasks
};

// Hands the rows of the ranges that every column has read to `read`, in
// row order, as the last of their tasks end: the file's bytes of those
// lines can go while the other ranges are filled.
class RangesRead
{
public:
    RangesRead(std::function<void(quint32 from, quint32 to)> read, quint32 ranges, size_t tasksPerRange,
               quint32 count)
        : mRead(std::move(read)), mRanges(ranges), mCount(count), mLeft(ranges), mDone(ranges, 0)
    {
        for (auto &left : mLeft)
            left.store(tasksPerRange, std::memory_order_relaxed);
    }
    quint32 from(quint32 range) const { return quint32(quint64(mCount) * range / mRanges); }
    void taskEnded(quint32 range)
    {
        if (!mRead || mLeft[range].fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        const std::lock_guard<std::mutex> lock(mHanding);
        mDone[range] = 1;
        while (mHanded < mRanges && mDone[mHanded]) {
            mRead(from(mHanded), from(mHanded + 1));
            ++mHanded;
        }
    }

private:
    std::function<void(quint32, quint32)> mRead;
    quint32 mRanges;
    quint32 mCount;
    std::vector<std::atomic<size_t>> mLeft;
    std::mutex mHanding;
    std::vector<char> mDone;
    quint32 mHanded = 0;
};

// Columns are independent of each other, so each one is read and converted
// by one thread, several columns at once; a step per cell. Columns that can
// be (numbers, dates and texts read off the bytes) are filled in ranges of rows
// instead, after the whole columns have been taken, so that the threads end
// close together rather than waiting on the slowest column. `filled()`
// (which may let the file's bytes go) is called once every column is filled.
// When every column is filled in ranges, `linesRead`, when given, is told
// the rows that every column has read, as they are, in row order, in more
// and smaller ranges.
bool fillColumnsSideBySide(std::vector<Target> &targets, const QVImportMapping &mapping, quint32 count,
                           const std::function<FieldSource()> &makeSource, QVProgress *progress, int pieces,
                           const FillerSetUp &setUp, const std::function<void()> &filled,
                           const std::function<void(quint32, quint32)> &linesRead)
{
    // A filler made for a column (or one of its ranges) on the thread that fills it.
    const auto makeFiller = [&](const Target &target, const FieldSource &fieldText) {
        QVImportColumnFiller::FieldText text;
        if (target.field)
            text = [&fieldText, &field = *target.field](quint32 r) { return fieldText(field, r); };
        auto filler = std::make_unique<QVImportColumnFiller>(*target.column, mapping, count, std::move(text));
        if (setUp)
            setUp(*filler, target);
        return filler;
    };
    // Whole columns first, then the ranges, a column's ranges side by side.
    std::vector<FillTask> tasks;
    std::vector<size_t> rangedTargets;
    {
        const FieldSource probeSource = makeSource();
        for (size_t t = 0; t < targets.size(); ++t) {
            targets[t].column->beginAppendingRows();
            if (makeFiller(targets[t], probeSource)->fillsInRanges())
                rangedTargets.push_back(t);
            else
                tasks.push_back({t, 0, count, false, 0});
        }
    }
    const bool givesLines = linesRead && tasks.empty() && !rangedTargets.empty();
    const quint32 rangesPerPiece = givesLines ? 4 : 1;
    const quint32 ranges =
        std::clamp<quint32>(count / kLeastRangeRows, 1, quint32(std::max(pieces, 1)) * rangesPerPiece);
    RangesRead read(givesLines ? linesRead : nullptr, ranges, rangedTargets.size(), count);
    for (quint32 k = 0; k < ranges; ++k) {
        for (const size_t t : rangedTargets)
            tasks.push_back({t, read.from(k), read.from(k + 1), true, k});
    }
    std::vector<QVImportColumnFiller::SharedValues> shared(targets.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> stopped{false};
    QVParallel::forEach(pieces, [&](int) {
        FieldSource fieldText = makeSource();
        QVProgressSteps steps(progress, strideFor(count));
        for (size_t k = next++; k < tasks.size() && !stopped; k = next++) {
            const FillTask &task = tasks[k];
            const auto filler = makeFiller(targets[task.target], fieldText);
            const bool done = task.ranged ? filler->fillRange(shared[task.target], task.from, task.to, steps)
                                          : filler->fill(steps);
            if (!done) {
                stopped = true;
                return;
            }
            if (task.ranged)
                read.taskEnded(task.range);
        }
    });
    if (stopped)
        return false;
    // A text column's ranges are joined by copying them: the ranges of
    // every column side by side, at once.
    {
        std::vector<QVImportColumnFiller::SharedValues *> joined;
        for (const size_t t : rangedTargets)
            joined.push_back(&shared[t]);
        QVImportColumnFiller::joinTexts(joined, pieces);
        const FieldSource fieldText = makeSource();
        for (const size_t t : rangedTargets)
            makeFiller(targets[t], fieldText)->endRanges(shared[t]);
    }
    if (filled)
        filled();
    endFill(targets);
    return true;
}

// Fills the list with `count` rows; false when the progress was cancelled.
// `makeSource()` gives the field source of one thread.
bool fillRows(QVList &list, std::vector<Target> &targets, const QVImportMapping &mapping, quint32 count,
              const std::function<FieldSource()> &makeSource, QVProgress *progress, int pieces,
              const FillerSetUp &setUp = {}, const std::function<void()> &filled = {},
              const std::function<void(quint32, quint32)> &linesRead = {})
{
    if (progress)
        progress->setTotal(qint64(count) * qint64(targets.size()));
    list.addRowsWithoutColumns(count);
    if (targets.empty())
        return true;
    if (pieces <= 1)
        return fillRowByRow(targets, mapping, count, makeSource(), progress);
    return fillColumnsSideBySide(targets, mapping, count, makeSource, progress, pieces, setUp, filled,
                                 linesRead);
}

std::unique_ptr<QVList> targetList(const QVImportMapping &mapping, std::unique_ptr<QVList> &templateList)
{
    if (mapping.targetMode() == QVImportMapping::Template)
        return std::move(templateList);
    return std::make_unique<QVList>();
}

// The fields of the parser's lines from `first` on. A row's fields are split
// once for all its columns when they are read row by row; a thread filling
// one column picks only its field.
FieldSource parserFieldSource(const QVFileParser &parser, quint32 first, bool flatten, bool picksOneField)
{
    return [&parser, first, flatten, picksOneField, fields = QStringList(), fieldsRow = quint32(-1)](
               const QVImportMapping::Field &field, quint32 r) mutable -> std::optional<QString> {
        QString text;
        if (picksOneField) {
            std::optional<QString> picked = parser.fieldAtLine(first + r, field.fieldIndex);
            if (!picked)
                return std::nullopt;
            text = std::move(*picked);
        } else {
            if (fieldsRow != r) {
                parser.fieldsAtLine(first + r, fields);
                fieldsRow = r;
            }
            if (field.fieldIndex < 0 || field.fieldIndex >= fields.size())
                return std::nullopt;
            text = fields[field.fieldIndex];
        }
        if (flatten) {
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            text.replace(u'\r', u' ');
            text.replace(u'\n', u' ');
        }
        return text;
    };
}

// The fields of the cards, a card read once for all its fields.
FieldSource cardFieldSource(const QVFileParserVCF &parser)
{
    return [&parser, card = QVFileParserVCF::Card(), cardRow = quint32(-1)](
               const QVImportMapping::Field &field, quint32 r) mutable -> std::optional<QString> {
        if (cardRow != r) {
            card = parser.fieldsForCard(r);
            cardRow = r;
        }
        for (const QVFileParserVCF::Field &cardField : card) {
            if (cardField.code == field.code)
                return cardField.value ? std::optional<QString>(cardField.value->trimmed()) : std::nullopt;
        }
        return std::nullopt;
    };
}

// The list once filled; nothing when the job was cancelled on the way.
std::unique_ptr<QVList> unlessCancelled(std::unique_ptr<QVList> list, bool filled, const QVProgress *progress)
{
    if (!filled || QVProgress::isCancelled(progress))
        return nullptr;
    return list;
}

} // namespace

namespace {

// Fills the list (a new one, or a template's in template mode); false when
// the progress was cancelled. `release`, when given, may let the parser go
// once every column is filled; `owned` is then the parser, which the fill
// may empty as it goes.
bool fillFromFileParser(QVList &list, const QVFileParser &parser, const QVImportMapping &mapping,
                        QVProgress *progress, const std::function<void()> &release,
                        QVFileParser *owned = nullptr)
{
    const bool usesTemplate = mapping.targetMode() == QVImportMapping::Template;
    std::vector<Target> targets = prepareTargets(list, mapping, usesTemplate);

    const quint32 first = mapping.firstDataLine() - 1;
    const quint32 lines = parser.lineCount();
    const quint32 count = first < lines ? lines - first : 0;
    const bool flatten = mapping.flattensLineBreaks() && parser.fieldCR();
    const int pieces = piecesForFill(count, targets.size(), true);
    const auto makeSource = [&] { return parserFieldSource(parser, first, flatten, pieces > 1); };
    // Threads filling one column each read its cells straight off the
    // file's bytes where the parser allows it.
    const QVImportMapping::PlainNumbers plainNumbers = mapping.plainNumbers();
    const auto readBytes = [&](QVImportColumnFiller &filler, const Target &target) {
        if (target.field)
            filler.readFieldBytes(parser, first, target.field->fieldIndex, plainNumbers);
    };
    // Threads filling a column each would otherwise each pass over the
    // fields before theirs on every line: the lines are split once for all.
    if (pieces > 1)
        parser.prepareFieldStarts();
    // The bytes of the lines every column has read are given back as the
    // fill goes, so that the file and the list it makes are not held whole
    // together; only by an owner that holds the bytes alone.
    std::function<void(quint32, quint32)> linesRead;
    if (owned && pieces > 1 && owned->holdsWorkingBytesAlone())
        linesRead = [&parser, first](quint32 from, quint32 to) { parser.giveBackLines(first + from, first + to); };
    bool released = false;
    const auto filled = [&] {
        parser.releaseFieldStarts();
        released = true;
        if (release)
            release(); // the parser may be gone after this
    };
    const bool done =
        fillRows(list, targets, mapping, count, makeSource, progress, pieces, readBytes, filled, linesRead);
    if (!released)
        parser.releaseFieldStarts();
    return done && !QVProgress::isCancelled(progress);
}

std::unique_ptr<QVList> listFromFileParser(const QVFileParser &parser, const QVImportMapping &mapping,
                                           std::unique_ptr<QVList> templateList, QVProgress *progress,
                                           const std::function<void()> &release, QVFileParser *owned = nullptr)
{
    std::unique_ptr<QVList> list = targetList(mapping, templateList);
    if (!list)
        return nullptr;
    const bool filled = fillFromFileParser(*list, parser, mapping, progress, release, owned);
    return unlessCancelled(std::move(list), filled, progress);
}

} // namespace

std::unique_ptr<QVList> QVImportBuilder::makeListFromFileParser(const QVFileParser &parser,
                                                                const QVImportMapping &mapping,
                                                                std::unique_ptr<QVList> templateList,
                                                                QVProgress *progress)
{
    return listFromFileParser(parser, mapping, std::move(templateList), progress, {});
}

std::unique_ptr<QVList> QVImportBuilder::makeListFromFileParser(std::unique_ptr<QVFileParser> parser,
                                                                const QVImportMapping &mapping,
                                                                std::unique_ptr<QVList> templateList,
                                                                QVProgress *progress)
{
    if (!parser)
        return nullptr;
    QVFileParser *owned = parser.get();
    const QVFileParser &reading = *parser;
    return listFromFileParser(reading, mapping, std::move(templateList), progress, [&] { parser.reset(); },
                              owned);
}

bool QVImportBuilder::fillTemplateListFromFileParser(QVList &templateList,
                                                     std::unique_ptr<QVFileParser> parser,
                                                     const QVImportMapping &mapping, QVProgress *progress)
{
    if (!parser || mapping.targetMode() != QVImportMapping::Template)
        return false;
    QVFileParser *owned = parser.get();
    const QVFileParser &reading = *parser;
    return fillFromFileParser(templateList, reading, mapping, progress, [&] { parser.reset(); }, owned);
}

namespace {

// Fills the list (a new one, or a template's in template mode) from the
// cards; false when the progress was cancelled.
bool fillFromVCards(QVList &list, const QVFileParserVCF &parser, const QVImportMapping &mapping,
                    QVProgress *progress)
{
    const bool usesTemplate = mapping.targetMode() == QVImportMapping::Template;
    std::vector<Target> targets = prepareTargets(list, mapping, usesTemplate);
    if (usesTemplate) {
        // The first mapped categories field makes its column the category column.
        for (const Target &target : targets) {
            if (target.field && target.field->code == QVImportBuilder::kCategoriesCode) {
                target.column->setContentType(QVImportBuilder::kCategoriesCode);
                break;
            }
        }
    }
    return fillRows(
        list, targets, mapping, parser.cardCount(), [&] { return cardFieldSource(parser); }, progress, 1);
}

} // namespace

std::unique_ptr<QVList> QVImportBuilder::makeListFromVCardParser(const QVFileParserVCF &parser,
                                                                 const QVImportMapping &mapping,
                                                                 std::unique_ptr<QVList> templateList,
                                                                 QVProgress *progress)
{
    std::unique_ptr<QVList> list = targetList(mapping, templateList);
    if (!list)
        return nullptr;
    const bool filled = fillFromVCards(*list, parser, mapping, progress);
    return unlessCancelled(std::move(list), filled, progress);
}

bool QVImportBuilder::fillTemplateListFromVCardParser(QVList &templateList, const QVFileParserVCF &parser,
                                                      const QVImportMapping &mapping, QVProgress *progress)
{
    if (mapping.targetMode() != QVImportMapping::Template)
        return false;
    return fillFromVCards(templateList, parser, mapping, progress) && !QVProgress::isCancelled(progress);
}
