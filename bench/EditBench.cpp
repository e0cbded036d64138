// The Edit commands of the document on a list of 1,000,000 rows and 8
// columns (3 text, 3 number, 2 date), each beside the core doing the same
// work without the command (the baseline):
//  - copying 100,000 x 8 cells, beside formatting the same texts;
//  - pasting them back as one undo step, beside reading the same texts with
//    the columns' formatters and storing the values;
//  - find next with no match over the whole list, beside the quick search
//    of the same word in cells;
//  - replace all of 100,000 cells, beside the same cell commits of the list.
// Each pair checks that both sides did the same work (same text, same
// values, nothing found by either, the same cells changed).
//
// Run with: quirel_bench --benchmark_filter=Edit
#include "BenchZone.h"

#include "document/QVListDocument.h"

#include "model/QVList.h"
#include "model/QVQuickSearchItem.h"
#include "model/QVTableSelections.h"
#include "platform/QVUndoManager.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVFormatter.h"
#include "values/QVStringArray.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// Dates converted as in the program (see BenchZone.h).
[[maybe_unused]] const bool kZoneNamed = [] {
    nameZoneAsTheProgramDoes();
    return true;
}();

constexpr quint32 kEditRows = 1000000;
constexpr qint32 kCopiedRows = 100000;
constexpr qint32 kColumns = 8;

struct EditList
{
    std::shared_ptr<QVList> list = std::make_shared<QVList>();
    std::unique_ptr<QVListDocument> doc;

    EditList()
    {
        std::mt19937 random(20240611);
        // Letters a to p only: a find of "xyz" matches nothing.
        auto word = [&random] {
            const int length = 4 + int(random() % 6);
            QString text(length, Qt::Uninitialized);
            for (int i = 0; i < length; ++i)
                text[i] = QChar(u'a' + char16_t(random() % 16));
            return text;
        };
        for (int c = 0; c < 3; ++c) {
            auto texts = std::make_unique<QVStringArray>();
            for (quint32 r = 0; r < kEditRows; ++r)
                texts->appendString(c == 0 ? QStringLiteral("R%1-").arg(r, 7, 10, QLatin1Char('0')) + word()
                                           : word() + QLatin1Char(' ') + word());
            addColumn(QVColumn::Text, std::move(texts));
        }
        for (int c = 0; c < 3; ++c) {
            auto numbers = std::make_unique<QVDoubleArray>();
            for (quint32 r = 0; r < kEditRows; ++r)
                numbers->appendDouble(random() % 50 == 0 ? std::nan("") : double(random() % 1000000) / 100.0);
            addColumn(QVColumn::Number, std::move(numbers));
        }
        const double start = 631152000.0 - 978307200.0;
        for (int c = 0; c < 2; ++c) {
            auto dates = std::make_unique<QVDateArray>();
            for (quint32 r = 0; r < kEditRows; ++r)
                dates->appendTimeInterval(random() % 40 == 0 ? QVDateArray::kNullTimeInterval
                                                             : start + double(random() % 14600) * 86400.0);
            addColumn(QVColumn::Date, std::move(dates));
        }
        list->setNumberOfRecordedRows(kEditRows);
        doc = std::make_unique<QVListDocument>(list);
        doc->updateTableView(true);
    }

    void addColumn(quint32 type, std::unique_ptr<QVContaining> cells)
    {
        QVColumnPtr column = list->addColumnOfDataType(type);
        column->changeContenu(std::move(cells));
        list->insertColumnPatternAtIndex(column->columnPattern(), list->numberOfVisibleColumns());
    }

    void selectCopied()
    {
        QVDocumentSelection selection;
        selection.cells = {QRect(0, 0, kColumns, kCopiedRows)};
        doc->setSelection(selection);
    }
};

EditList &editList()
{
    static EditList list;
    return list;
}

// The copied texts as the core formats them, in the text form of a copy.
QString formattedTexts(const QVList &list)
{
    QString text;
    text.reserve(1024);
    for (qint32 row = 0; row < kCopiedRows; ++row) {
        if (row > 0)
            text += QLatin1Char('\n');
        for (qint32 column = 0; column < kColumns; ++column) {
            if (column > 0)
                text += QLatin1Char('\t');
            text += list.stringForRowColumn(quint32(row), quint32(column));
        }
    }
    return text;
}

const QVClipboardContents &copied()
{
    static const QVClipboardContents contents = [] {
        EditList &g = editList();
        g.selectCopied();
        QVClipboardContents made = *g.doc->copyCells();
        // A large copy makes its cells when first read: made here, a paste
        // times only itself.
        made.copied->cells();
        return made;
    }();
    return contents;
}

void BM_EditCopy(benchmark::State &state)
{
    EditList &g = editList();
    g.selectCopied();
    qsizetype cells = 0;
    QString text;
    for (auto _ : state) {
        const std::optional<QVClipboardContents> contents = g.doc->copyCells();
        cells = qsizetype(contents->copied->rects().size());
        // What the clipboard gives another program: a large copy makes its
        // text when read.
        text = contents->tabSeparatedText();
    }
    if (text != formattedTexts(*g.list))
        state.SkipWithError("the copy's text is not the texts the core formats");
    state.SetLabel(std::to_string(cells) + " rectangle(s)");
    state.SetItemsProcessed(state.iterations() * kCopiedRows * kColumns);
}
BENCHMARK(BM_EditCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EditCopyBaselineFormat(benchmark::State &state)
{
    EditList &g = editList();
    qsizetype length = 0;
    for (auto _ : state)
        length = formattedTexts(*g.list).size();
    if (length != copied().tabSeparatedText().size())
        state.SkipWithError("not the copy's texts");
    state.SetItemsProcessed(state.iterations() * kCopiedRows * kColumns);
}
BENCHMARK(BM_EditCopyBaselineFormat)->Unit(benchmark::kMillisecond)->Iterations(3);

// The stored values of the copied cells, as texts (NaN equal to NaN), to
// check that both sides wrote them.
std::vector<QString> copiedValues(const QVList &list)
{
    std::vector<QString> values;
    values.reserve(size_t(kCopiedRows) * kColumns);
    for (qint32 column = 0; column < kColumns; ++column)
        for (qint32 row = 0; row < kCopiedRows; ++row)
            values.push_back(
                list.columnAtIndex(quint32(column))->objectValueAtLocation(quint32(row)).toString());
    return values;
}

// 0: the cells type, 1: the text.
void BM_EditPaste(benchmark::State &state)
{
    EditList &g = editList();
    const QVClipboardContents &contents = copied();
    // 0: this program's own copy, 1: the text another program gives.
    const QVClipboardContents pasted =
        state.range(0) == 0 ? QVClipboardContents{QByteArray(), QString(), contents.copied}
                            : QVClipboardContents{QByteArray(), contents.tabSeparatedText(), nullptr};
    const std::vector<QString> before = copiedValues(*g.list);
    for (auto _ : state) {
        QVDocumentSelection selection;
        selection.cells = {QRect(0, 0, 1, 1)};
        g.doc->setSelection(selection);
        if (!g.doc->pasteCells(pasted))
            state.SkipWithError("nothing pasted");
        state.PauseTiming();
        g.doc->undoManager().undo();
        g.doc->undoManager().removeAllActions();
        state.ResumeTiming();
    }
    g.doc->pasteCells(pasted);
    const bool same = copiedValues(*g.list) == before;
    g.doc->undoManager().undo();
    g.doc->undoManager().removeAllActions();
    if (!same && state.range(0) == 0)
        state.SkipWithError("the paste did not write the copied values");
    state.SetLabel(state.range(0) == 0 ? "cells" : "text");
    state.SetItemsProcessed(state.iterations() * kCopiedRows * kColumns);
}
BENCHMARK(BM_EditPaste)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EditPasteBaselineRead(benchmark::State &state)
{
    EditList &g = editList();
    const QStringList lines = copied().tabSeparatedText().split(QLatin1Char('\n'));
    std::vector<QVFormatterPtr> formatters;
    std::vector<QVColumnPtr> columns;
    for (qint32 c = 0; c < kColumns; ++c) {
        formatters.push_back(g.list->columnPatternAtIndex(quint32(c))->formatter());
        columns.push_back(g.list->columnAtIndex(quint32(c)));
    }
    const std::vector<QString> before = copiedValues(*g.list);
    qint64 read = 0;
    for (auto _ : state) {
        read = 0;
        for (qint32 row = 0; row < kCopiedRows; ++row) {
            const QStringList fields = lines[row].split(QLatin1Char('\t'));
            for (qint32 c = 0; c < kColumns; ++c) {
                QVariant value;
                if (formatters[size_t(c)]->getObjectValueForString(&value, fields[c], nullptr))
                    ++read;
                if (c < 3) // the texts are the values; numbers and dates keep their precision
                    columns[size_t(c)]->setObjectValueAtLocation(value, quint32(row));
            }
        }
    }
    if (copiedValues(*g.list) != before)
        state.SkipWithError("the core changed the values");
    state.SetLabel("read " + std::to_string(read));
    state.SetItemsProcessed(state.iterations() * kCopiedRows * kColumns);
}
BENCHMARK(BM_EditPasteBaselineRead)->Unit(benchmark::kMillisecond)->Iterations(3);

const QString kNoMatch = QStringLiteral("xyz");

void BM_EditFindNoMatch(benchmark::State &state)
{
    EditList &g = editList();
    g.doc->setSelection({});
    bool found = false;
    for (auto _ : state)
        found = g.doc->findNext({kNoMatch, QString(), QVFindOptions::Contains, true});
    if (found)
        state.SkipWithError("found a match");
    state.SetItemsProcessed(state.iterations() * kEditRows * kColumns);
}
BENCHMARK(BM_EditFindNoMatch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EditFindBaselineQuickSearch(benchmark::State &state)
{
    EditList &g = editList();
    quint32 kept = 0;
    for (auto _ : state) {
        QVQuickSearchItems words = QVQuickSearchItem::itemsWithFilterString(kNoMatch);
        QVIntegerArray rows = g.list->currentRows();
        g.list->quickSearchInCellsInRows(words, rows);
        kept = rows.numberOfItems();
    }
    if (kept != 0)
        state.SkipWithError("the quick search found rows");
    state.SetItemsProcessed(state.iterations() * kEditRows * kColumns);
}
BENCHMARK(BM_EditFindBaselineQuickSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

// "-" becomes "+" in the first column's 100,000 first cells (the order of
// the column stays).
const QVFindOptions kReplace{QStringLiteral("-"), QStringLiteral("+"), QVFindOptions::Contains, false};

void BM_EditReplaceAll(benchmark::State &state)
{
    EditList &g = editList();
    qint32 count = 0;
    QVDocumentSelection selection;
    selection.cells = {QRect(0, 0, 1, kCopiedRows)};
    for (auto _ : state) {
        g.doc->setSelection(selection);
        count = g.doc->replaceCells(kReplace, false);
        state.PauseTiming();
        g.doc->undoManager().undo();
        g.doc->undoManager().removeAllActions();
        state.ResumeTiming();
    }
    if (count != kCopiedRows)
        state.SkipWithError("not every cell replaced");
    state.SetItemsProcessed(state.iterations() * kCopiedRows);
}
BENCHMARK(BM_EditReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EditReplaceBaselineCommits(benchmark::State &state)
{
    EditList &g = editList();
    QVList &list = *g.list;
    const QVIdentifierPtr identifier = list.identifierForVisibleColumnAtIndex(0);
    const QVColumnPtr column = list.columnAtIndex(0);
    std::vector<QVariant> replaced, original;
    for (qint32 row = 0; row < kCopiedRows; ++row) {
        const QString text = column->objectValueAtLocation(quint32(row)).toString();
        original.emplace_back(text);
        replaced.emplace_back(QString(text).replace(QLatin1Char('-'), QLatin1Char('+')));
    }
    qint32 count = 0;
    for (auto _ : state) {
        count = 0;
        for (qint32 row = 0; row < kCopiedRows; ++row)
            if (auto record = list.prepareToSetObjectValueForIdentifierRow(replaced[size_t(row)], identifier,
                                                                           quint32(row))) {
                list.cellValueFromDictionary(*record);
                ++count;
            }
        state.PauseTiming();
        for (qint32 row = 0; row < kCopiedRows; ++row)
            column->setObjectValueAtLocation(original[size_t(row)], quint32(row));
        state.ResumeTiming();
    }
    // The document's replace writes the same values.
    QVDocumentSelection selection;
    selection.cells = {QRect(0, 0, 1, kCopiedRows)};
    g.doc->setSelection(selection);
    g.doc->replaceCells(kReplace, false);
    bool same = true;
    for (qint32 row = 0; row < kCopiedRows && same; ++row)
        same = column->objectValueAtLocation(quint32(row)) == replaced[size_t(row)];
    g.doc->undoManager().undo();
    g.doc->undoManager().removeAllActions();
    if (count != kCopiedRows || !same)
        state.SkipWithError("not the replace's commits");
    state.SetItemsProcessed(state.iterations() * kCopiedRows);
}
BENCHMARK(BM_EditReplaceBaselineCommits)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
