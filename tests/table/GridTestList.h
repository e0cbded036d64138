#pragma once
// A real list for the grid's tests, benchmark and screenshots: ten columns
// (a locked name, a city, a reference, an amount with a sum, a date, a
// check box, a score, a quantity with a count, a discount, a comment),
// sorted by city with a subtotal row closing every city, and a total row,
// built in memory with the headless core at any size, and shown in a pair
// of tables through the layout and the data source the document window
// will use. Fonts are DejaVu Sans, loaded from the files the tests ship, so
// that metrics do not depend on the machine.

#include "../support/TestFonts.h"
#include "document/QVDocumentSelection.h"
#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"
#include "table/QVListTableDataSource.h"
#include "table/QVListTableLayout.h"
#include "table/QVTablePair.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"
#include "values/gui/QVColorAdditions.h"

#include <QDate>
#include <QFontDatabase>

#include <cmath>
#include <memory>

namespace GridTest {

// Whether DejaVu Sans (its files shipped in tests/data/fonts) is loaded:
// every widget test program loads it first (support/TestFonts.h).
inline bool loadTestFonts()
{
    return TestFonts::load().isEmpty();
}

inline QVariant font(double size, bool bold = false)
{
    return QVariant::fromValue(
        QVFontValue{bold ? QStringLiteral("DejaVu Sans-Bold") : QStringLiteral("DejaVu Sans"), size, 0});
}

inline QVariant color(int r, int g, int b)
{
    return QVariant::fromValue(QVColorAdditions::qvColorValueFromColor(QColor(r, g, b)));
}

// The main table's columns of the test list (the name is locked).
enum MainColumn
{
    Town,
    Reference,
    Amount,
    Date,
    Paid,
    Score,
    Quantity,
    Discount,
    Comment
};

struct Options
{
    quint32 rows = 60;
    bool breaks = true;     // a subtotal row after every city
    bool reliefs = true;    // subtotal and total rows drawn over reliefs
    bool lockedName = true; // the name column is locked
    quint32 cities = 4;     // groups
    bool cityRuns = false;  // each city's rows stored together rather than spread
};

// The document, its layout, its data source and the pair of tables.
struct Grid
{
    std::unique_ptr<QVListDocument> document;
    std::unique_ptr<QVListTableLayout> layout;
    std::unique_ptr<QVListTableDataSource> source;
    std::unique_ptr<QVTablePair> pair;
    QVList &list() { return document->editableList(); }
    QVTableView &main() { return pair->mainTable(); }
    QVTableView &locked() { return pair->lockedTable(); }

    // The columns, presentation and style changed: both tables follow.
    void rebuild()
    {
        layout->buildTableViewColumns(main(), locked());
        layout->computeRowsHeight();
        source->reloadData();
        pair->setLockedWidth(layout->lockedWidth());
        pair->reloadData();
        pair->updateLineCount(int(list().currentRows().numberOfPositiveValues()),
                              int(list().numberOfRecordedRows()));
    }
    // The document changed its displayed rows (a break added by hand).
    void rowsDidChange()
    {
        layout->computeRowsHeight();
        source->reloadData();
        pair->reloadData();
    }
    // The rows are rebuilt from the sort and the search.
    void rebuildRows()
    {
        document->updateTableView(true);
        rowsDidChange();
    }
    // The first displayed row of that kind at or after `from`, -1 when none.
    qint32 findRow(bool breakRow, quint32 mask = 0, quint32 from = 0)
    {
        const QVIntegerArray &rows = list().currentRows();
        for (quint32 r = from; r < rows.numberOfItems(); ++r) {
            const qint32 entry = rows.intAtLocation(r);
            if (!breakRow && entry >= 0)
                return qint32(r);
            if (breakRow && entry < 0 &&
                list().currentBreaks()->breakLineAtPosition(quint32(-entry))->breakMask() == mask)
                return qint32(r);
        }
        return -1;
    }
};

inline QStringList cityNames(quint32 count)
{
    static const QStringList pool{u"Annecy"_qs, u"Bordeaux"_qs, u"Chambéry"_qs, u"Dijon"_qs,
                                  u"Évian"_qs,  u"Grenoble"_qs, u"Lyon"_qs,     u"Nantes"_qs,
                                  u"Rennes"_qs, u"Valence"_qs};
    QStringList names;
    for (quint32 i = 0; i < count; ++i)
        names << (i < quint32(pool.size()) ? pool[qsizetype(i)] : QStringLiteral("Ville %1").arg(i));
    return names;
}

// Gives the column at the visible index the duration format "j HH:MM"
// that counts whole days from 24 hours and shows durations of 24 hours
// and more as a decimal number of days ("Fractions de jour à partir de
// 24"), through the document's command.
inline bool useDaysDurationFormat(QVListDocument &document, quint32 visibleIndex)
{
    auto days = std::make_shared<QVNumberFormatter>();
    days->setFormat(u"Duration:QVDurationName\u0002j HH:MM\u0001QVDurationKeyBaseUnit\u00021"
                    u"\u0001QVDurationKeyShowCompleteDay\u000224\u0001QVDurationKeyShowFractionDay\u000224"
                    u"\u0001QVDurationKeyDayDuration\u000224"_qs);
    QVDocumentSelection column;
    column.columns = {int(visibleIndex)};
    document.setSelection(column);
    return document.commitUseNumberFormat(days);
}

// The list and its headless document, rows rebuilt (sorted, broken, totalled).
inline std::unique_ptr<QVListDocument> makeDocument(const Options &options = {})
{
    loadTestFonts();
    auto list = std::make_shared<QVList>();
    const quint32 n = options.rows;
    list->setNumberOfRecordedRows(n);
    QVIntegerArray all(n);
    for (quint32 r = 0; r < n; ++r)
        all.setIntAtLocation(qint32(r), r);
    list->setCurrentRows(all);
    list->setNumberOfDisplayedRows(n);

    static const QStringList surnames{u"Martin"_qs,  u"Bernard"_qs, u"Dubois"_qs, u"Thomas"_qs,
                                      u"Robert"_qs,  u"Richard"_qs, u"Petit"_qs,  u"Durand"_qs,
                                      u"Leroy"_qs,   u"Moreau"_qs,  u"Simon"_qs,  u"Laurent"_qs,
                                      u"Lefèvre"_qs, u"Michel"_qs,  u"Garcia"_qs, u"Fournier"_qs};
    static const QStringList notes{u"Livraison rapide"_qs, u""_qs, u"À rappeler"_qs,
                                   u"Client fidèle"_qs,    u""_qs, u"Paiement en deux fois"_qs,
                                   u"Relancé le 3"_qs};
    const QStringList cities = cityNames(std::max<quint32>(1, options.cities));
    const double start = QVDateArray::timeIntervalFromDateTime(QDateTime(QDate(2024, 1, 8), QTime(0, 0)));

    auto names = std::make_unique<QVStringArray>(), towns = std::make_unique<QVStringArray>(),
         references = std::make_unique<QVStringArray>(), comments = std::make_unique<QVStringArray>();
    auto amounts = std::make_unique<QVDoubleArray>(), paid = std::make_unique<QVDoubleArray>(),
         scores = std::make_unique<QVDoubleArray>(), quantities = std::make_unique<QVDoubleArray>(),
         discounts = std::make_unique<QVDoubleArray>();
    auto dates = std::make_unique<QVDateArray>();
    for (quint32 r = 0; r < n; ++r) {
        names->appendString(surnames[qsizetype((r * 7) % quint32(surnames.size()))] + QLatin1Char(' ') +
                            QChar(u'A' + char16_t(r % 26)) + QLatin1Char('.'));
        // Rows spread over the cities by a multiplicative hash.
        const quint32 city = options.cityRuns ? quint32(quint64(r) * quint64(cities.size()) / n)
                                              : ((r * 2654435761u) >> 12) % quint32(cities.size());
        towns->appendString(cities[qsizetype(city)]);
        references->appendString(QStringLiteral("R-%1").arg(10000 + r * 37 % 90000));
        comments->appendString(notes[qsizetype(r % quint32(notes.size()))]);
        amounts->appendDouble(r % 11 == 3 ? -double((r * 13) % 200) - 0.5 : double((r * 97) % 2500) / 4.0);
        paid->appendDouble(r % 3 == 0 ? 0 : 1);
        scores->appendDouble(double((r * 7 + r / 4) % 6));
        quantities->appendDouble(double(1 + (r * 5) % 12));
        discounts->appendDouble(r % 4 == 0 ? std::nan("") : double(r % 20));
        dates->appendTimeInterval(start + double((r * 3) % 300) * 86400.0);
    }

    const auto add = [&](quint32 type, const QString &title, std::unique_ptr<QVContaining> cells,
                         float width) {
        QVList::ColumnRecord record;
        record.columnType = type;
        list->addColumnFromDictionary(record);
        record.column->setTitre(title);
        record.column->changeContenu(std::move(cells));
        const quint32 index = list->indexOfColumnWithIdentifier(record.column->identifier());
        list->setWidthOfColumnAtIndex(width, index);
        return index;
    };
    const quint32 name = add(QVColumn::Text, u"Nom"_qs, std::move(names), 120);
    const quint32 town = add(QVColumn::Text, u"Ville"_qs, std::move(towns), 100);
    add(QVColumn::Text, u"Référence"_qs, std::move(references), 80);
    const quint32 amount = add(QVColumn::Number, u"Montant"_qs, std::move(amounts), 90);
    add(QVColumn::Date, u"Date"_qs, std::move(dates), 90);
    const quint32 check = add(QVColumn::Number, u"Payé"_qs, std::move(paid), 50);
    const quint32 score = add(QVColumn::Number, u"Note"_qs, std::move(scores), 80);
    const quint32 quantity = add(QVColumn::Number, u"Quantité"_qs, std::move(quantities), 70);
    const quint32 discount = add(QVColumn::Number, u"Remise"_qs, std::move(discounts), 60);
    add(QVColumn::Text, u"Commentaire"_qs, std::move(comments), 160);

    const auto numberFormat = [](const QString &format) {
        auto formatter = std::make_shared<QVNumberFormatter>();
        formatter->setFormat(format);
        return formatter;
    };
    auto money = numberFormat(u"#,##0.00;0.00;-#,##0.00"_qs);
    money->setDecimalSeparator(u","_qs);
    money->setThousandSeparator(u" "_qs);
    money->setNegativeColor(QVColorAdditions::qvColorValueFromColor(QColor(200, 30, 30)));
    list->setFormatterOfColumnAtIndex(money, amount);
    list->setFormatterOfColumnAtIndex(numberFormat(u"CheckBox, regular"_qs), check);
    list->setAlignmentOfColumnAtIndex(2, check);
    list->setFormatterOfColumnAtIndex(numberFormat(u"Score, 5"_qs), score);
    list->setFormatterOfColumnAtIndex(numberFormat(u"0"_qs), quantity);
    // The same separators as the amounts: a French list reads "9,0".
    auto rate = numberFormat(u"0.0"_qs);
    rate->setDecimalSeparator(u","_qs);
    list->setFormatterOfColumnAtIndex(rate, discount);
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalTitle, town);
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, amount);
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalCount, quantity);
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalLabel, name);
    if (options.lockedName)
        list->setLockStateOfColumnAtIndex(1, name);

    // A plain style of the defaults, with the test font and the looks the
    // grid draws: coloured subtotal and total rows over reliefs.
    list->setCurrentStyle(std::make_shared<QVStyle>());
    using A = QVStyleAttributes;
    const auto set = [&](QLatin1StringView key, const QVariant &value) {
        list->setCurrentStyleAttribute(QString(key), value);
    };
    set(A::kTextFont, font(12));
    set(A::kColumnHeaderText, true);
    set(A::kColumnHeaderTextFont, font(11, true));
    set(A::kTextEase, qint64(5));
    set(A::kSousTotalBackground, true);
    set(A::kSousTotalBackgroundColor, color(222, 231, 243));
    set(A::kSousTotalText, true);
    set(A::kSousTotalTextFont, font(12, true));
    set(A::kSousTotalTextEase, qint64(6));
    set(A::kSousTotalLine, true);
    set(A::kSousTotalLineColor, color(120, 140, 170));
    set(A::kTotalBackground, true);
    set(A::kTotalBackgroundColor, color(200, 214, 234));
    set(A::kTotalText, true);
    set(A::kTotalTextFont, font(12, true));
    set(A::kTotalTextEase, qint64(8));
    set(A::kTotalLineThickness, qint64(2));
    if (options.reliefs) {
        set(A::kSousTotalRelief, qint64(0x10001));
        set(A::kTotalRelief, qint64(0x20001));
    }

    if (options.breaks) {
        auto sort = QVSortPattern::sortPatternWithName(u"Par ville"_qs);
        sort->addColumnWithIdentifierInSortOrderInSortRank(list->identifierOfColumnAtIndex(town), -1, 1);
        sort->setBreakMaskOfColumnAtIndex(1, 0);
        sort->adjustColumnsSortedNumber();
        list->setCurrentSort(sort);
    }

    auto document = std::make_unique<QVListDocument>(list);
    document->updateTableView(true);
    return document;
}

// The layout, the data source and the pair of tables of a document.
inline void attachTables(Grid &grid)
{
    grid.layout = std::make_unique<QVListTableLayout>(grid.document->list());
    grid.source = std::make_unique<QVListTableDataSource>(grid.document->list(), *grid.layout);
    grid.pair = std::make_unique<QVTablePair>();
    grid.pair->setDataSource(grid.source.get());
    grid.rebuild();
}

inline Grid makeGrid(const Options &options = {})
{
    Grid grid;
    grid.document = makeDocument(options);
    attachTables(grid);
    return grid;
}

} // namespace GridTest
