// A paste that adds rows, beside an import of the same rows, both onto a
// list of 1,000,000 rows (a text, a number and a date column): 100,000
// tab-separated lines pasted with nothing selected become 100,000 new rows
// at the end, as importing the same lines does. Both sides read the same
// text and must leave the same values in the new rows; each is undone
// (untimed) before the next run.
//
// Run with: quirel_bench --benchmark_filter=PasteRows
// The target: the paste within 3 times the import.
#include "BenchZone.h"

#include "document/QVListDocument.h"

#include "io/QVFileParser.h"
#include "io/QVTextImportOptions.h"
#include "model/QVList.h"
#include "platform/QVUndoManager.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <benchmark/benchmark.h>

#include <QLocale>

namespace {

// Measures pasting tab-separated lines into a large document against importing the same lines from
// a parser. Both benchmarks work on one document, built on first use with the text to add, and
// take back what they added before the next run, so each starts from the original row count.
// Counting, reading back and undoing happen while the timer is paused. The paste benchmark also
// does one untimed import after its loop and compares the values both ways leave.
constexpr quint32 kPasteListRows = 1000000;
constexpr quint32 kPasteAddedRows = 100000;

// The initializer runs during static initialization, ahead of main, and its effects on the zone
// and the default locale hold for the whole process. Nothing reads the constant itself.
[[maybe_unused]] const bool kPasteBenchSetUp = [] {
    nameZoneAsTheProgramDoes();
    // Day-first dates, as both sides read them.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    return true;
}();

// The list, its document and the text to add. The document is built only once the columns are
// filled and the row count is set, and is destroyed before this struct's own reference to the
// list, which is declared first.
struct PasteList
{
    std::shared_ptr<QVList> list = std::make_shared<QVList>();
    std::unique_ptr<QVListDocument> doc;
    QStringList identifiers;
    QString text;

    PasteList()
    {
        auto names = std::make_unique<QVStringArray>();
        auto amounts = std::make_unique<QVDoubleArray>();
        auto days = std::make_unique<QVDateArray>();
        const double start = 631152000.0 - 978307200.0;
        for (quint32 r = 0; r < kPasteListRows; ++r) {
            names->appendString(QStringLiteral("Client%1").arg(r, 7, 10, QLatin1Char('0')));
            amounts->appendDouble(double(r % 9973));
            // Dates advance one day per row and start over after 14,600 rows: row 14,600 has the
            // same date as row 0.
            days->appendTimeInterval(start + double(r % 14600) * 86400.0);
        }
        addColumn(QVColumn::Text, std::move(names));
        addColumn(QVColumn::Number, std::move(amounts));
        addColumn(QVColumn::Date, std::move(days));
        list->setNumberOfRecordedRows(kPasteListRows);
        doc = std::make_unique<QVListDocument>(list);
        doc->updateTableView(true);
        // A line takes at most 27 characters (10 for the name, 4 for the number, 10 for the date,
        // two tabs and a newline), so 32 per line holds the whole text without growing.
        text.reserve(qsizetype(kPasteAddedRows) * 32);
        for (quint32 r = 0; r < kPasteAddedRows; ++r) {
            // Row 27 gives Name000027, 27 and 28/04/2017. The day stops at 28, so it exists in
            // whatever month it meets.
            text += QStringLiteral("Name%1\t%2\t%3/%4/%5\n")
                        .arg(r, 6, 10, QLatin1Char('0'))
                        .arg(r % 5000)
                        .arg(r % 28 + 1, 2, 10, QLatin1Char('0'))
                        .arg(r % 12 + 1, 2, 10, QLatin1Char('0'))
                        .arg(1990 + r % 30);
        }
    }

    void addColumn(quint32 type, std::unique_ptr<QVContaining> cells)
    {
        QVColumnPtr column = list->addColumnOfDataType(type);
        column->changeContenu(std::move(cells));
        // Inserting at the current count of visible columns puts the new one last. The identifiers
        // are collected in the same order, which is also the order of the fields in a line of the
        // text.
        list->insertColumnPatternAtIndex(column->columnPattern(), list->numberOfVisibleColumns());
        identifiers << column->identifier();
    }

    // The values of the rows past the first kPasteListRows, as texts.
    std::vector<QString> addedValues() const
    {
        // Values go column by column: for 100,000 added rows, the names come first, then the
        // numbers from index 100,000 and the dates from index 200,000. Two results are comparable
        // only because both are gathered in this order.
        std::vector<QString> values;
        for (quint32 c = 0; c < 3; ++c) {
            const QVColumnPtr column = list->columnAtIndex(c);
            for (quint32 r = kPasteListRows; r < list->numberOfRecordedRows(); ++r)
                values.push_back(column->objectValueAtLocation(r).toString());
        }
        return values;
    }

    void undo()
    {
        doc->undoManager().undo();
        // Clearing the history after the undo keeps the steps of one run from piling up over the
        // next ones.
        doc->undoManager().removeAllActions();
    }
};

PasteList &pasteList()
{
    static PasteList list;
    return list;
}

void BM_PasteRowsOntoAMillion(benchmark::State &state)
{
    PasteList &g = pasteList();
    const QVClipboardContents contents{QByteArray(), g.text, nullptr};
    std::vector<QString> added;
    for (auto _ : state) {
        g.doc->setSelection(QVDocumentSelection());
        if (!g.doc->pasteCells(contents))
            state.SkipWithError("nothing pasted");
        state.PauseTiming();
        if (g.list->numberOfRecordedRows() != kPasteListRows + kPasteAddedRows)
            state.SkipWithError("not the rows asked");
        // Each run overwrites the values, so the comparison after the loop is made on the last
        // paste.
        added = g.addedValues();
        g.undo();
        state.ResumeTiming();
    }
    if (g.list->numberOfRecordedRows() != kPasteListRows)
        state.SkipWithError("the undo left rows");
    // Static, so that the reference import is done once even if the library calls this function
    // again.
    static std::vector<QString> imported;
    if (imported.empty()) {
        // The import's values, to check both sides do the same work.
        QVFileParser parser(g.text.toUtf8(), QStringLiteral("QVCSVFormat"));
        parser.load();
        QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
        // Set over the guessed order before the formats are applied: 01/05/2018, the date of row
        // 28, has to be read as 1 May, not 5 January.
        options.dateOrder = QVTextImportOptions::DayMonthYear;
        options.applyFormats();
        options.buildTemplateFieldsFor(parser, g.identifiers);
        g.doc->importFromFileParser(parser, options.mapping);
        imported = g.addedValues();
        g.undo();
    }
    if (added != imported)
        state.SkipWithError("the paste and the import left different values");
    state.SetItemsProcessed(state.iterations() * kPasteAddedRows);
}
BENCHMARK(BM_PasteRowsOntoAMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PasteRowsBaselineImport(benchmark::State &state)
{
    PasteList &g = pasteList();
    // The conversion to UTF-8 stays out of the measured time; loading, guessing the options and
    // building the mapping are in it.
    const QByteArray bytes = g.text.toUtf8();
    for (auto _ : state) {
        QVFileParser parser(bytes, QStringLiteral("QVCSVFormat"));
        if (!parser.load())
            state.SkipWithError("the text did not load");
        QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
        options.dateOrder = QVTextImportOptions::DayMonthYear;
        options.applyFormats();
        options.buildTemplateFieldsFor(parser, g.identifiers);
        if (!g.doc->importFromFileParser(parser, options.mapping))
            state.SkipWithError("nothing imported");
        state.PauseTiming();
        if (g.list->numberOfRecordedRows() != kPasteListRows + kPasteAddedRows)
            state.SkipWithError("not the rows asked");
        g.undo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPasteAddedRows);
}
BENCHMARK(BM_PasteRowsBaselineImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
