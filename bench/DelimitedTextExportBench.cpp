// Writing a large list as delimited text, as the Export command does: a
// name, an amount shown with its currency, and two date columns, one under
// the short format of a locale that shows two-digit years and one with the
// year written whole, over dates of two centuries. In UTF-8 (the cells
// written straight as bytes) and in ISO Latin 1 (the text encoded slice by
// slice, what it cannot hold counted).
#include "io/QVDelimitedTextExport.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/QVClock.h"
#include "values/QVDateFormatter.h"
#include "values/QVNumberFormatter.h"

#include <benchmark/benchmark.h>

#include <QLocale>
#include <QTemporaryDir>

#include <random>

namespace {

constexpr quint32 kExportRows = 500000;

const QVList &exportedList()
{
    static const std::unique_ptr<QVList> list = [] {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QVBundle::mainBundle().setLanguageFolder(QStringLiteral("English"));
        QVClock::setFixedNow(QDateTime(QDate(2026, 1, 10), QTime(12, 0), Qt::LocalTime));
        auto made = std::make_unique<QVList>();
        const std::vector<QVColumnPtr> columns = made->addColumnsOfDataTypes(
            {QVColumn::Text, QVColumn::Number, QVColumn::Date, QVColumn::Date}, {"Nom", "Don", "Naissance", "Echeance"});
        for (const QVColumnPtr &column : columns) {
            made->insertColumnPatternAtIndex(QVColumnPattern::patternOfDataType(column->type(), column->identifier()),
                                             made->numberOfVisibleColumns());
            column->beginAppendingRows();
        }
        auto amounts = std::make_shared<QVNumberFormatter>();
        amounts->setFormat(QString::fromUtf8("#,##0.00 \u20AC;-#,##0.00 \u20AC"));
        amounts->setDecimalSeparator(QStringLiteral("."));
        amounts->setThousandSeparator(QStringLiteral(","));
        made->setFormatterOfColumnAtIndex(amounts, 1);
        made->setFormatterOfColumnAtIndex(std::make_shared<QVDateFormatter>(QStringLiteral("%n/%e/%y"), false),
                                          2);
        made->setFormatterOfColumnAtIndex(std::make_shared<QVDateFormatter>(QStringLiteral("%d.%m.%Y"), false),
                                          3);
        static const char *const names[] = {"Martin", "Bernard", "Dubois", "Thomas", "Robert", "Richard"};
        std::mt19937 random(2075);
        const qint64 first = QDate(1900, 1, 1).toJulianDay();
        std::uniform_int_distribution<qint64> day(first, QDate(2099, 12, 31).toJulianDay());
        for (quint32 r = 0; r < kExportRows; ++r) {
            columns[0]->addRow(QString::fromLatin1(names[r % 6]));
            columns[1]->addRow(double(random() % 10000000) / 100);
            for (const size_t c : {size_t(2), size_t(3)})
                columns[c]->addRow(QDate::fromJulianDay(day(random)).startOfDay(Qt::LocalTime));
        }
        for (const QVColumnPtr &column : columns)
            column->endAppendingRows();
        made->addRowsWithoutColumns(kExportRows);
        return made;
    }();
    return *list;
}

// 0: UTF-8, 1: ISO Latin 1
void BM_ExportDelimitedTextOfDatesAndAmounts(benchmark::State &state)
{
    const QVList &list = exportedList();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.csv"));
    QVDelimitedTextExport::Options options;
    options.header = true;
    options.encoding = state.range(0) == 0 ? QVDelimitedTextExport::UTF8 : QVDelimitedTextExport::ISOLatin1;
    for (auto _ : state) {
        QVDelimitedTextExport::Report report;
        if (!QVDelimitedTextExport::writeList(list, path, options, nullptr, &report))
            state.SkipWithError("not written");
        benchmark::DoNotOptimize(report.unencodableCount);
    }
    state.SetItemsProcessed(state.iterations() * kExportRows);
    state.SetLabel(state.range(0) == 0 ? "UTF-8" : "ISO Latin 1");
}
BENCHMARK(BM_ExportDelimitedTextOfDatesAndAmounts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
