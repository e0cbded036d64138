#pragma once
// The specimen list the list-style editor shows a style on: a short order
// book of a small wine merchant, with one column of each kind (text,
// number, date, check box, score, formula), a locked first column, two
// break levels (regions, each closed by a subtotal and an empty line;
// towns, each closed by a subtotal and a running sum), and a total row.
// It is written in each language of the program, with the customers,
// places and money of a merchant of that language: the French one at the
// bundle's top (which a language without its own falls back on), the
// others in their language's folder, and the United States' English in
// "English/en_US". Made with the program's own list code; make_specimen
// writes the archives into the bundle, and the tests compare the bundle's
// files with them.

#include "formula/QVListFormulaColumns.h"
#include "formula/QVRecomputation.h"
#include "formula/QVRelation.h"
#include "model/QVList.h"
#include "model/QVListArchive.h"
#include "model/QVSortPattern.h"
#include "model/QVStyle.h"
#include "platform/QVBundle.h"
#include "values/QVDateArray.h"
#include "values/QVDateFormatter.h"
#include "values/QVDoubleArray.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"

#include <QDate>
#include <QLocale>
#include <QTimeZone>

#include <array>
#include <limits>
#include <memory>

namespace QVSpecimenSource {

// The bundle's folders of specimens: the languages' and the region's.
inline constexpr std::array<const char *, 5> kFolders{"French", "English", "English/en_US", "German",
                                                      "Spanish"};

struct Order
{
    double amount; // NaN: not given yet
    int day;       // day of 2025 from 1 January
    bool paid;
    int score;
    int bottles;
};

// The figures of the sixteen orders, the same in every language.
inline const std::array<Order, 16> &orders()
{
    static const std::array<Order, 16> rows{{
        {1240.50, 12, true, 4, 60},
        {385.00, 40, false, 3, 18},
        {912.30, 47, true, 5, 36},
        {2105.00, 20, true, 5, 96},
        {std::numeric_limits<double>::quiet_NaN(), 68, false, 2, 12},
        {640.00, 15, true, 4, 24},
        {1780.25, 33, true, 5, 72},
        {455.90, 61, false, 3, 18},
        {2290.00, 9, true, 5, 120},
        {318.40, 52, true, 2, 12},
        {870.00, 75, false, 4, 30},
        {1105.00, 18, true, 4, 48},
        {560.75, 44, true, 3, 24},
        {210.00, 26, false, 2, 6},
        {1492.60, 57, true, 5, 60},
        {734.20, 80, true, 4, 30},
    }};
    return rows;
}

// What a merchant of one language writes: the customers of the sixteen
// orders, their three regions (five, six and five orders) and two towns in
// each (three and two, three and three, two and three orders), the
// columns' titles, the sort's name and the money's format.
struct Words
{
    std::array<const char16_t *, 16> customers;
    std::array<const char16_t *, 3> regions;
    std::array<const char16_t *, 6> towns;
    std::array<const char16_t *, 9> titles;
    const char16_t *sort;
    const char16_t *money;
    const char16_t *decimal;
    const char16_t *thousands;
    // The check box column, as wide as its title.
    float paidWidth = 45;
    // The dates as the language writes them with the month's name ("9 mars
    // 2025", "9. März 2025"); null for the region's own short dates.
    const char16_t *dates = nullptr;
};

inline Words wordsOf(const QString &folder)
{
    if (folder == QLatin1String("English"))
        return {{u"The Lakeside Inn", u"Arts Café", u"The Belvedere", u"The Old Boathouse", u"Clifftop Lodge",
                 u"Martin's Brasserie", u"Fell Wine Bar", u"The Post House Hotel", u"St John's Close",
                 u"Market Hall Bistro", u"Marty's", u"The Fish Market", u"The Pump Room",
                 u"Blue Pancake House", u"The Shambles Kitchen", u"The Ramparts"},
                {u"Cornwall", u"Lake District", u"Yorkshire"},
                {u"Falmouth", u"St Ives", u"Keswick", u"Windermere", u"Harrogate", u"York"},
                {u"Customer", u"Region", u"Town", u"Ordered", u"Net amount", u"With VAT", u"Bottles", u"Paid",
                 u"Welcome"},
                u"By region and town",
                u"£#,##0.00;£0.00;-£#,##0.00",
                u".",
                u","};
    if (folder == QLatin1String("English/en_US"))
        return {{u"Lakeside Tavern", u"Arts Café", u"The Overlook", u"Vineyard Grill", u"Ridge Lodge",
                 u"Martin's Brasserie", u"Cellar Door", u"Post Office Hotel", u"St. John's Yard",
                 u"Market Street Bistro", u"Marty's Diner", u"Fisherman's Wharf", u"The Lighthouse",
                 u"Blue Pancake House", u"Seafoam Bar", u"Old Town Kitchen"},
                {u"California", u"New York", u"Oregon"},
                {u"Napa", u"Sonoma", u"Brooklyn", u"Hudson", u"Portland", u"Salem"},
                {u"Customer", u"State", u"City", u"Ordered", u"Amount", u"With tax", u"Bottles", u"Paid",
                 u"Welcome"},
                u"By state and city",
                u"$#,##0.00;$0.00;-$#,##0.00",
                u".",
                u","};
    if (folder == QLatin1String("German"))
        return {{u"Gasthof am See", u"Café der Künste", u"Belvedere", u"Zum Murmeltier", u"Berghütte am Pass",
                 u"Brauerei Martin", u"Weinkeller Martinet", u"Hotel zur Post", u"Klosterhof St. Johann",
                 u"Bistro an der Markthalle", u"Bei Marty", u"Fischhalle", u"Zum Leuchtturm",
                 u"Blaue Pfannkuchen", u"Schaumkrone", u"An der Stadtmauer"},
                {u"Baden", u"Franken", u"Pfalz"},
                {u"Freiburg", u"Heidelberg", u"Bamberg", u"Würzburg", u"Deidesheim", u"Neustadt"},
                {u"Kunde", u"Region", u"Ort", u"Bestellung", u"Netto", u"Brutto", u"Flaschen", u"Bezahlt",
                 u"Empfang"},
                u"Nach Region und Ort",
                u"#,##0.00 €;0.00 €;-#,##0.00 €",
                u",",
                u".",
                65,
                u"%e. %b %Y"};
    if (folder == QLatin1String("Spanish"))
        return {{u"Posada del Lago", u"Café de las Artes", u"El Mirador", u"Las Marmotas",
                 u"Refugio del Puerto", u"Cervecería Martín", u"Bodega Martínez", u"Hotel de Correos",
                 u"Claustro San Juan", u"Bistró del Mercado", u"Casa Marta", u"La Lonja", u"El Faro",
                 u"Crepería Azul", u"La Espuma", u"Las Murallas"},
                {u"Andalucía", u"Galicia", u"La Rioja"},
                {u"Jerez", u"Sevilla", u"Cambados", u"Vigo", u"Haro", u"Logroño"},
                {u"Cliente", u"Región", u"Ciudad", u"Pedido", u"Importe", u"Con IVA", u"Botellas", u"Pagado",
                 u"Acogida"},
                u"Por región y ciudad",
                u"#,##0.00 €;0.00 €;-#,##0.00 €",
                u",",
                u".",
                60,
                u"%e %b %Y"};
    return {{u"Auberge du Lac", u"Café des Arts", u"Le Belvédère", u"Les Marmottes", u"Refuge du Col",
             u"Brasserie Martin", u"Cave Martinet", u"Hôtel de la Poste", u"Le Clos Saint-Jean",
             u"Bistrot des Halles", u"Chez Marty", u"La Criée", u"Le Phare", u"Crêperie Bleue", u"L'Écume",
             u"Les Remparts"},
            {u"Alpes", u"Bourgogne", u"Bretagne"},
            {u"Annecy", u"Chamonix", u"Beaune", u"Dijon", u"Rennes", u"Saint-Malo"},
            {u"Client", u"Région", u"Ville", u"Commande", u"Montant HT", u"Montant TTC", u"Bouteilles",
             u"Payé", u"Accueil"},
            u"Par région et ville",
            u"#,##0.00 €;0.00 €;-#,##0.00 €",
            u",",
            u"\u202f",
            45,
            u"%e %b %Y"};
}

// The region and the town of each order, as indexes into the words.
inline constexpr std::array<int, 16> kRegionOf{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
inline constexpr std::array<int, 16> kTownOf{0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5};

// The language of a folder of kFolders, and whether it is the United
// States' English.
inline QString languageOf(const QString &folder)
{
    return folder.section(u'/', 0, 0);
}

inline bool isAmerican(const QString &folder)
{
    return folder == QLatin1String("English/en_US");
}

// The bundle's folder of a specimen, from the bundle's top: the French one
// lies at the top itself.
inline QString folderOf(const QString &folder)
{
    return folder == QLatin1String("French") ? QString() : folder;
}

inline std::shared_ptr<QVNumberFormatter> numberFormat(const QString &format)
{
    auto formatter = std::make_shared<QVNumberFormatter>();
    formatter->setFormat(format);
    return formatter;
}

// The specimen, its rows in stored order (sorted, broken and totalled when
// shown: the editor works out its rows itself).
inline std::shared_ptr<QVList> makeSpecimen(const QString &folder = QStringLiteral("French"))
{
    // The list names its own parts (its presentation, its task) in the
    // bundle's language, which is the specimen's while it is made.
    QVBundle &bundle = QVBundle::mainBundle();
    const QString before = bundle.languageFolder();
    const QLocale locale;
    if (isAmerican(folder))
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    else if (languageOf(folder) == QLatin1String("English"))
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    bundle.setLanguageFolder(languageOf(folder));
    const Words words = wordsOf(folder);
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
    for (quint32 r = 0; r < n; ++r) {
        const Order &order = rows[r];
        names->appendString(QString::fromUtf16(words.customers[r]));
        regions->appendString(QString::fromUtf16(words.regions[size_t(kRegionOf[r])]));
        towns->appendString(QString::fromUtf16(words.towns[size_t(kTownOf[r])]));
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
    const auto title = [&words](int i) { return QString::fromUtf16(words.titles[size_t(i)]); };
    const quint32 name = add(QVColumn::Text, title(0), std::move(names), 150);
    const quint32 region = add(QVColumn::Text, title(1), std::move(regions), 90);
    const quint32 town = add(QVColumn::Text, title(2), std::move(towns), 90);
    const quint32 date = add(QVColumn::Date, title(3), std::move(dates), 85);
    const quint32 amount = add(QVColumn::Number, title(4), std::move(amounts), 95);
    const quint32 withTax = add(QVColumn::Number, title(5), std::move(totals), 95);
    const quint32 count = add(QVColumn::Number, title(6), std::move(bottles), 75);
    const quint32 check = add(QVColumn::Number, title(7), std::move(paid), words.paidWidth);
    const quint32 score = add(QVColumn::Number, title(8), std::move(scores), 80);

    for (const quint32 column : {amount, withTax}) {
        auto money = numberFormat(QString::fromUtf16(words.money));
        money->setDecimalSeparator(QString::fromUtf16(words.decimal));
        money->setThousandSeparator(QString::fromUtf16(words.thousands));
        list->setFormatterOfColumnAtIndex(money, column);
    }
    list->setFormatterOfColumnAtIndex(numberFormat(u"0"_qs), count);
    list->setFormatterOfColumnAtIndex(numberFormat(u"CheckBox, regular"_qs), check);
    list->setAlignmentOfColumnAtIndex(2, check);
    list->setFormatterOfColumnAtIndex(numberFormat(u"Score, 5"_qs), score);
    list->setAlignmentOfColumnAtIndex(2, date);
    if (words.dates)
        list->setFormatterOfColumnAtIndex(std::make_shared<QVDateFormatter>(QString::fromUtf16(words.dates), true),
                                          date);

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
    auto sort = QVSortPattern::sortPatternWithName(QString::fromUtf16(words.sort));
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
    bundle.setLanguageFolder(before);
    QLocale::setDefault(locale);
    return list;
}

inline QByteArray archiveOfSpecimen(const QString &folder = QStringLiteral("French"))
{
    return archivedDataWithList(*makeSpecimen(folder), QVListArchiveKind::Document);
}

} // namespace QVSpecimenSource
