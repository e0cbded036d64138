// The HTML export of 1,000,000 rows of six columns (two texts, three
// numbers, a date) under a style that colours two columns, draws the grid
// and alternates its rows, written to a file: the page whose every cell
// carries its column's class in the run of its row kind, with the full
// style sheet (first), against the same rows written as the page was
// before: a <td> per cell (of class "number" in number columns) with the
// same texts, escaped alike, built as text and written in the same slices
// (second). Both read every cell once and
// write every row; the counters check the rows of each file.
//
// Memory: the growth of the process's peak while the same page is written
// as it is made, a piece of rows at a time (first), against the page made
// whole in memory on the same threads and then written, as the writer did
// before (second). Both write the same bytes, checked by the counters.
//
// Run with: quirel_bench --benchmark_filter=HTMLExport
#include "BenchMemory.h"
#include "BenchRatio.h"

#include "io/QVColumnTextSource.h"
#include "io/QVHTMLExport.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVParallel.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

constexpr quint32 kHTMLRows = 1000000;

// The list, made once.
QVList &htmlList()
{
    static QVList *const list = [] {
        auto *made = new QVList();
        const std::vector<QVColumnPtr> columns =
            made->addColumnsOfDataTypes({QVColumn::Text, QVColumn::Text, QVColumn::Number, QVColumn::Number,
                                         QVColumn::Number, QVColumn::Date},
                                        {"Nom", "Ville", "Montant", "Quantité", "Taux", "Jour"});
        for (const QVColumnPtr &column : columns) {
            made->insertColumnPatternAtIndex(
                QVColumnPattern::patternOfDataType(column->type(), column->identifier()),
                made->numberOfVisibleColumns());
            column->beginAppendingRows();
        }
        const double day = QVDateArray::timeIntervalFromDateTime(QDate(2020, 1, 1).startOfDay());
        for (quint32 r = 0; r < kHTMLRows; ++r) {
            columns[0]->addRow(QStringLiteral("Client %1 & fils").arg(r));
            columns[1]->addRow(QStringLiteral("Ville %1").arg(r % 97));
            columns[2]->addRow(double(r % 100000) + 0.25);
            columns[3]->addRow(double(r % 1000));
            columns[4]->addRow(double(r % 7) / 8);
            columns[5]->addRow(QVDateArray::dateTimeFromTimeInterval(day + double(r % 3000) * 86400));
        }
        for (const QVColumnPtr &column : columns)
            column->endAppendingRows();
        made->addRowsWithoutColumns(kHTMLRows);
        using A = QVStyleAttributes;
        made->setCurrentStyle(std::make_shared<QVStyle>());
        const auto set = [made](QLatin1StringView key, const QVariant &value) {
            made->setCurrentStyleAttribute(QString(key), value);
        };
        set(A::kGridVerticalLine, true);
        set(A::kGridHorizontalLine, true);
        set(A::kAlternateBackground, true);
        set(A::kAlternateBackgroundFrequence, 2);
        set(A::kAlternateBackgroundColor, QVariant::fromValue(QVColorValue::rgb(0.9, 0.95, 1)));
        made->setBackgroundColorOfColumnAtIndex(QVColorValue::rgb(1, 1, 0.8), 0);
        made->setBackgroundOfColumnAtIndex(true, 0);
        made->setForegroundColorOfColumnAtIndex(QVColorValue::rgb(0.5, 0, 0), 2);
        made->setForegroundOfColumnAtIndex(true, 2);
        return made;
    }();
    return *list;
}

// The rows as the page held them before classes: "<tr><td>…</td></tr>".
void appendPlainEscaped(QString &out, QStringView text)
{
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        case '\n':
            out += QLatin1String("<br>");
            break;
        default:
            out += ch;
        }
    }
}

bool writePlainPage(const QVList &list, const QString &path)
{
    std::vector<QVColumnTextSource> sources;
    std::vector<bool> numbers;
    for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c) {
        sources.push_back(QVColumnTextSource::of(list, c));
        numbers.push_back(list.typeOfColumnAtIndex(c) == QVColumn::Number);
    }
    const QVIntegerArray &rows = list.currentRows();
    const quint32 count = rows.numberOfItems();
    const int slices = QVParallel::piecesFor(quint64(count) * sources.size(), 50000, 16);
    std::vector<QByteArray> pieces(size_t(slices) + 2);
    QString head =
        QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title></title>\n"
                       "<style>\n") +
        QVHTMLExport::styleSheetOfList(list) + QStringLiteral("</style>\n</head>\n<body>\n<table>\n<tr>");
    for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c) {
        head += QLatin1String("<th>");
        appendPlainEscaped(head, list.titleOfColumnAtIndex(c));
        head += QLatin1String("</th>");
    }
    head += QLatin1String("</tr>\n");
    pieces.front() = head.toUtf8();
    const quint32 per = (count + quint32(slices) - 1) / quint32(slices);
    QVParallel::forEach(slices, [&](int t) {
        const quint32 first = std::min(count, per * quint32(t));
        const quint32 end = std::min(count, first + per);
        QString html;
        QString scratch;
        html.reserve(qsizetype(end - first) * qsizetype(sources.size()) * 24 + 64);
        for (quint32 p = first; p < end; ++p) {
            const qint32 entry = rows.intAtLocation(p);
            html += QLatin1String("<tr>");
            for (size_t c = 0; c < sources.size(); ++c) {
                const QVColumnTextSource &source = sources[c];
                // Number columns were written with their class, as the writer did.
                html += numbers[c] ? QLatin1String("<td class=\"number\">") : QLatin1String("<td>");
                appendPlainEscaped(html, source.textAt(quint32(entry), scratch));
                html += QLatin1String("</td>");
            }
            html += QLatin1String("</tr>\n");
        }
        pieces[size_t(t) + 1] = html.toUtf8();
    });
    pieces.back() = "</table>\n</body>\n</html>\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray &piece : pieces)
        if (file.write(piece) != piece.size())
            return false;
    return file.commit();
}

qint64 rowsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count("<tr>") - 1 : -1; // less the titles
}

void BM_HTMLExportWithClasses(benchmark::State &state)
{
    QVList &list = htmlList();
    QTemporaryDir folder;
    const QString classed = folder.filePath(QStringLiteral("classes.html"));
    const QString plain = folder.filePath(QStringLiteral("plain.html"));
    double withClasses = 0, before = 0;
    bool written = true;
    QVHTMLExport::Options options;
    options.header = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        written = QVHTMLExport::writeList(list, classed, options) && written;
        withClasses += seconds(timer);
        timer.restart();
        written = writePlainPage(list, plain) && written;
        before += seconds(timer);
    }
    report(state, withClasses, before);
    state.counters["written"] = written ? 1 : 0;
    state.counters["same_rows"] = rowsOf(classed) == kHTMLRows && rowsOf(plain) == kHTMLRows ? 1 : 0;
    state.counters["classes_mb"] = double(QFileInfo(classed).size()) / 1e6;
    state.counters["plain_mb"] = double(QFileInfo(plain).size()) / 1e6;
}
BENCHMARK(BM_HTMLExportWithClasses)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

namespace {

// Whether two files hold the same bytes, read a megabyte at a time.
bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a), second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) ||
        first.size() != second.size())
        return false;
    while (!first.atEnd())
        if (first.read(1 << 20) != second.read(1 << 20))
            return false;
    return true;
}

void BM_HTMLExportPeakMemory(benchmark::State &state)
{
    QVList &list = htmlList();
    QTemporaryDir folder;
    const QString streamed = folder.filePath(QStringLiteral("streamed.html"));
    const QString whole = folder.filePath(QStringLiteral("whole.html"));
    QVHTMLExport::Options options;
    options.header = true;
    double streamedPeak = 0, wholePeak = 0, streamedTime = 0, wholeTime = 0;
    bool written = true;
    for (auto _ : state) {
        streamedPeak = processPeakGrowthMegabytes([&] {
            QElapsedTimer timer;
            timer.start();
            written = QVHTMLExport::writeList(list, streamed, options) && written;
            streamedTime += seconds(timer);
        });
        wholePeak = processPeakGrowthMegabytes([&] {
            QElapsedTimer timer;
            timer.start();
            // Room for the whole page at once, as the writer reserved it.
            QByteArray page;
            page.reserve(QFileInfo(streamed).size());
            {
                QBuffer buffer(&page);
                written = buffer.open(QIODevice::WriteOnly) &&
                          QVHTMLExport::writePage(buffer, list, options) && written;
            }
            QSaveFile file(whole);
            written = file.open(QIODevice::WriteOnly) && file.write(page) == page.size() && file.commit() &&
                      written;
            wholeTime += seconds(timer);
        });
    }
    report(state, streamedTime, wholeTime);
    state.counters["written"] = written ? 1 : 0;
    state.counters["same_bytes"] = sameBytes(streamed, whole) ? 1 : 0;
    state.counters["page_MB"] = double(QFileInfo(streamed).size()) / 1e6;
    state.counters["first_peak_MB"] = streamedPeak;
    state.counters["second_peak_MB"] = wholePeak;
    state.counters["peak_ratio"] = wholePeak > 0 ? streamedPeak / wholePeak : 0;
}
BENCHMARK(BM_HTMLExportPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
