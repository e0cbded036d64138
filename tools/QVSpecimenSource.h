#pragma once
// The specimen list the list-style editor shows a style on: a short order
// book of a small wine merchant, with one column of each kind (text,
// number, date, check box, score, formula), a locked first column, two
// break levels (regions, each closed by a subtotal and an empty line;
// towns, each closed by a subtotal and a running sum), and a total row.
// Made with the program's own list code; make_specimen writes its archive
// into the bundle, and the tests compare the bundle's file with it.

#include "formula/QVListFormulaColumns.h"
#include "formula/QVRecomputation.h"
#include "formula/QVRelation.h"
#include "model/QVList.h"
#include "model/QVListArchive.h"
#include "model/QVSortPattern.h"
#include "model/QVStyle.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"

#include <QDate>
#include <QTimeZone>

#include <array>
#include <limits>
#include <memory>

namespace QVSpecimenSource {

struct Order
{
    const char16_t *name;
    const char16_t *region;
    const char16_t *town;
    double amount; // NaN: not given yet
    int day;       // day of 2025 from 1 January
    bool paid;
    int score;
    int bottles;
};

inline const std::array<Order, 16> &orders()
{
    static const std::array<Order, 16> rows{{
        {u"Auberge du Lac", u"Alpes", u"Annecy", 1240.50, 12, true, 4, 60},
        {u"Café des Arts", u"Alpes", u"Annecy", 385.00, 40, false, 3, 18},
        {u"Le Belvédère", u"Alpes", u"Annecy", 912.30, 47, true, 5, 36},
        {u"Les Marmottes", u"Alpes", u"Chamonix", 2105.00, 20, true, 5, 96},
        {u"Refuge du Col", u"Alpes", u"Chamonix", std::numeric_limits<double>::quiet_NaN(), 68, false, 2, 12},
        {u"Brasserie Martin", u"Bourgogne", u"Beaune", 640.00, 15, true, 4, 24},
        {u"Cave Martinet", u"Bourgogne", u"Beaune", 1780.25, 33, true, 5, 72},
        {u"Hôtel de la Poste", u"Bourgogne", u"Beaune", 455.90, 61, false, 3, 18},
        {u"Le Clos Saint-Jean", u"Bourgogne", u"Dijon", 2290.00, 9, true, 5, 120},
        {u"Bistrot des Halles", u"Bourgogne", u"Dijon", 318.40, 52, true, 2, 12},
        {u"Chez Marty", u"Bourgogne", u"Dijon", 870.00, 75, false, 4, 30},
        {u"La Criée", u"Bretagne", u"Rennes", 1105.00, 18, true, 4, 48},
        {u"Le Phare", u"Bretagne", u"Rennes", 560.75, 44, true, 3, 24},
        {u"Crêperie Bleue", u"Bretagne", u"Saint-Malo", 210.00, 26, false, 2, 6},
        {u"L'Écume", u"Bretagne", u"Saint-Malo", 1492.60, 57, true, 5, 60},
        {u"Les Remparts", u"Bretagne", u"Saint-Malo", 734.20, 80, true, 4, 30},
    }};
    return rows;
}

inline std::shared_ptr<QVNumberFormatter> numberFormat(const QString &format)
{
    auto formatter = std::make_shared<QVNumberFormatter>();
    formatter->setFormat(format);
    return formatter;
}

// The specimen, its rows in stored order (sorted, broken and totalled when
// shown: the editor works out its rows itself).
inline std::shared_ptr<QVList> makeSpecimen()
{
    auto list = std::make_shared<QVList>();
    const auto &rows = orders();
    const quint32 n = quint32(rows.size());
    list->setNumberOfRecordedRows(n);
    QVIntegerArray all(n);
    for (quint32 r = 0; r < n; ++r)
        all.setIntAtLocation(qint32(r), r);
    list->setCurrentRows(all);
    list->setNumberOfDisplayedRows(n);

    auto names = std::make_unique<QVStringArray>(), regions = std::make_unique<QVStringArray>(),
         towns = std::make_unique<QVStringArray>();
    auto amounts = std::make_unique<QVDoubleArray>(), paid = std::make_unique<QVDoubleArray>(),
         scores = std::make_unique<QVDoubleArray>(), bottles = std::make_unique<QVDoubleArray>(),
         totals = std::make_unique<QVDoubleArray>();
    auto dates = std::make_unique<QVDateArray>();
    for (const Order &order : rows) {
        names->appendString(QString::fromUtf16(order.name));
        regions->appendString(QString::fromUtf16(order.region));
        towns->appendString(QString::fromUtf16(order.town));
        amounts->appendDouble(order.amount);
        // Noon in Greenwich: the same calendar day wherever the specimen opens.
        dates->appendTimeInterval(QVDateArray::timeIntervalFromDateTime(
            QDateTime(QDate(2025, 1, 1).addDays(order.day - 1), QTime(12, 0), Qt::UTC)));
        paid->appendDouble(order.paid ? 1 : 0);
        scores->appendDouble(order.score);
        bottles->appendDouble(order.bottles);
        totals->appendDouble(0);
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
    const quint32 name = add(QVColumn::Text, u"Client"_qs, std::move(names), 150);
    const quint32 region = add(QVColumn::Text, u"Région"_qs, std::move(regions), 90);
    const quint32 town = add(QVColumn::Text, u"Ville"_qs, std::move(towns), 90);
    const quint32 date = add(QVColumn::Date, u"Commande"_qs, std::move(dates), 85);
    const quint32 amount = add(QVColumn::Number, u"Montant HT"_qs, std::move(amounts), 95);
    const quint32 withTax = add(QVColumn::Number, u"Montant TTC"_qs, std::move(totals), 95);
    const quint32 count = add(QVColumn::Number, u"Bouteilles"_qs, std::move(bottles), 75);
    const quint32 check = add(QVColumn::Number, u"Payé"_qs, std::move(paid), 45);
    const quint32 score = add(QVColumn::Number, u"Accueil"_qs, std::move(scores), 80);

    auto money = numberFormat(u"#,##0.00 €;0.00 €;-#,##0.00 €"_qs);
    money->setDecimalSeparator(u","_qs);
    money->setThousandSeparator(u"\u202f"_qs);
    list->setFormatterOfColumnAtIndex(money, amount);
    auto moneyCopy = numberFormat(money->format());
    moneyCopy->setDecimalSeparator(u","_qs);
    moneyCopy->setThousandSeparator(u"\u202f"_qs);
    list->setFormatterOfColumnAtIndex(moneyCopy, withTax);
    list->setFormatterOfColumnAtIndex(numberFormat(u"0"_qs), count);
    list->setFormatterOfColumnAtIndex(numberFormat(u"CheckBox, regular"_qs), check);
    list->setAlignmentOfColumnAtIndex(2, check);
    list->setFormatterOfColumnAtIndex(numberFormat(u"Score, 5"_qs), score);
    list->setAlignmentOfColumnAtIndex(2, date);

    // The price with tax, computed from the price before it (no decimal
    // point: the formula reads the same in every language).
    const QVColumnPtr taxColumn = list->columnAtIndex(withTax);
    auto relation = std::make_shared<QVRelation>();
    relation->setFormule(QLatin1Char('[') + list->columnAtIndex(amount)->identifier() + u"]*6/5"_qs);
    relation->compileExpressionInColumn(*list, taxColumn);
    taxColumn->setRelation(relation);
    // Its values are stored, as a document stores them.
    QVRecomputation::evaluateRelationInRange(*list, QVListFormulaColumns(*list), *relation, 0, qint32(n));

    list->setLockStateOfColumnAtIndex(1, name);
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalLabel, name);
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalTitle, town);
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, amount);
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, withTax);
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalCount, count);
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalAverage, score);

    // Regions, then towns: a subtotal and an empty line after each region,
    // a subtotal and a running sum after each town.
    auto sort = QVSortPattern::sortPatternWithName(u"Par région et ville"_qs);
    sort->addColumnWithIdentifierInSortOrderInSortRank(list->identifierOfColumnAtIndex(region), -1, 1);
    sort->addColumnWithIdentifierInSortOrderInSortRank(list->identifierOfColumnAtIndex(town), -1, 2);
    sort->setBreakMaskOfColumnAtIndex(1 | 4, 0);
    sort->setBreakMaskOfColumnAtIndex(1 | 2, 1);
    sort->adjustColumnsSortedNumber();
    list->setCurrentSort(sort);
    // The all-rows task sorts nothing: opened as a document, the specimen
    // shows its sort as a change of that task, which Enregistrer keeps as a
    // task and Rétablir takes away.
    list->setCurrentSortDirty(true);
    list->setCurrentTaskDirty(true);
    list->setCurrentStyle(std::make_shared<QVStyle>());
    return list;
}

inline QByteArray archiveOfSpecimen()
{
    return archivedDataWithList(*makeSpecimen(), QVListArchiveKind::Document);
}

} // namespace QVSpecimenSource
