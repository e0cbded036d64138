/*
 * Builds an association's member list whose content depends on nothing but the row number.
 * member() turns a row number into a name and an address by picking from fixed tables;
 * makeMemberList() calls it for each row, derives the remaining values and packs them into column
 * arrays, which it hands to a list inside a document. Nothing is random, so a test can call
 * member(r) to learn what row r was built from. Titles, widths and the column indexes in the
 * builder share one order, so a change to one has to be carried to the others.
 */
#pragma once
// A French association's member list, made up for the tests: eleven
// columns (name, first name, street, postcode, town, telephone, e-mail, date
// of joining, subscription, office, remark), long streets and long town
// names as real lists hold, every line of an address at most 38 characters.

#include "../table/GridTestList.h"

#include <algorithm>

namespace MemberTest {

// Title k belongs to column k: makeMemberList() makes column 7 a date and column 8 a number, so
// inserting a title shifts those indexes too.
inline const QStringList &memberColumnTitles()
{
    static const QStringList titles{
        u"Nom"_qs,        u"Prénom"_qs,    u"Adresse"_qs,  u"Code postal"_qs,
        u"Ville"_qs,      u"Téléphone"_qs, u"Courriel"_qs, QStringLiteral("Date d'adhésion"),
        u"Cotisation"_qs, u"Fonction"_qs,  u"Remarque"_qs};
    return titles;
}

struct Member
{
    // The surname is in its natural case here; makeMemberList() stores it in capitals, so a
    // comparison with the list must do the same. The postcode is text, which keeps the leading
    // zero of 06230.
    QString surname, firstName, street, postcode, town;
};

// The row's address; at most 38 characters a line.
inline Member member(quint32 r)
{
    static const QStringList surnames{u"Martin"_qs,
                                      u"Bernard"_qs,
                                      u"Lefèvre-Dumoulin"_qs,
                                      u"Petit"_qs,
                                      u"Durand"_qs,
                                      u"de La Villemarqué"_qs,
                                      u"Moreau"_qs,
                                      u"Fournier"_qs,
                                      u"Giraud-Lacombe"_qs,
                                      u"Roux"_qs,
                                      u"Bonnefoy-Delacroix"_qs,
                                      u"Lambert"_qs,
                                      u"Fontaine"_qs,
                                      u"Chevallier-Saint-Aubin"_qs,
                                      u"Garnier"_qs,
                                      u"N'Diaye"_qs};
    // Joined by a space, the longest first name (15 characters) and the longest surname (22) come
    // to exactly the 38 allowed.
    static const QStringList firstNames{
        u"Marie-Christine"_qs, u"Jean"_qs, u"Anne-Sophie"_qs,     u"Luc"_qs, u"Élodie"_qs,
        u"Jean-Baptiste"_qs,   u"Zoé"_qs,  u"Pierre-Emmanuel"_qs, u"Inès"_qs};
    // The longest street has 29 characters; a three-digit number, a complement of four and the
    // comma with its space add 9, which again uses up the 38. A longer street would break the
    // limit.
    static const QStringList streets{u"rue du Général Leclerc"_qs,
                                     u"avenue du Maréchal de Lattre"_qs,
                                     u"chemin des Vignes"_qs,
                                     u"boulevard de la Libération"_qs,
                                     u"impasse des Trois Cheminées"_qs,
                                     u"rue Jean-Jacques Rousseau"_qs,
                                     u"allée des Marronniers"_qs,
                                     u"place de l'Hôtel de Ville"_qs,
                                     u"route des Crêtes du Salève"_qs,
                                     u"rue des Frères Lumière"_qs,
                                     u"quai du Président Paul Doumer"_qs};
    static const QStringList complements{u""_qs, u" bis"_qs, u""_qs, u" ter"_qs, u""_qs};
    static const QList<std::pair<QString, QString>> towns{{u"74000"_qs, u"Annecy"_qs},
                                                          {u"13210"_qs, u"Saint-Rémy-de-Provence"_qs},
                                                          {u"92100"_qs, u"Boulogne-Billancourt"_qs},
                                                          {u"51000"_qs, u"Châlons-en-Champagne"_qs},
                                                          {u"94190"_qs, u"Villeneuve-Saint-Georges"_qs},
                                                          {u"69003"_qs, u"Lyon"_qs},
                                                          {u"38500"_qs, u"Voiron"_qs},
                                                          {u"73000"_qs, u"Chambéry"_qs},
                                                          {u"74160"_qs, u"Saint-Julien-en-Genevois"_qs},
                                                          {u"06230"_qs, u"Saint-Jean-Cap-Ferrat"_qs},
                                                          {u"33000"_qs, u"Bordeaux"_qs}};
    Member m;
    // 7 shares no factor with the 16 surnames, so sixteen successive rows use each of them once.
    // Row 3 gives 21 % 16 = 5, "de La Villemarqué".
    m.surname = surnames[qsizetype((r * 7) % quint32(surnames.size()))];
    m.firstName = firstNames[qsizetype((r * 5 + r / 3) % quint32(firstNames.size()))];
    // 148 is 4 * 37, so the number cycles through 1, 38, 75 and 112. Row 1 gets 38 and complement
    // 1, hence "38 bis".
    const QString number = QString::number(1 + (r * 37) % 148) + complements[qsizetype(r % 5)];
    m.street = number + u", "_qs + streets[qsizetype((r * 3 + r / 11) % quint32(streets.size()))];
    // Postcode and town are picked as one pair so that they match. Row 1 gives 13 % 11 = 2, 92100
    // Boulogne-Billancourt.
    const auto &[postcode, town] = towns[qsizetype((r * 13 + r / 7) % quint32(towns.size()))];
    m.postcode = postcode;
    m.town = town;
    return m;
}

// The list of `rows` members in a headless document, rows in stored order.
inline std::unique_ptr<QVListDocument> makeMemberList(quint32 rows)
{
    GridTest::loadTestFonts();
    auto list = std::make_shared<QVList>();
    list->setNumberOfRecordedRows(rows);
    QVIntegerArray all(rows);
    // Each position refers to the stored row of the same number, so nothing is sorted or filtered.
    for (quint32 r = 0; r < rows; ++r)
        all.setIntAtLocation(qint32(r), r);
    list->setCurrentRows(all);
    list->setNumberOfDisplayedRows(rows);

    // One slot per column, so that an index here is the column's own. Slots 7 and 8 stay empty, as
    // the date and the fee have typed arrays.
    std::vector<std::unique_ptr<QVStringArray>> texts;
    for (int k = 0; k < 11; ++k)
        texts.push_back(std::make_unique<QVStringArray>());
    auto joined = std::make_unique<QVDateArray>();
    auto fees = std::make_unique<QVDoubleArray>();
    static const QStringList offices{u"Membre"_qs, u"Membre"_qs,     u"Trésorière adjointe"_qs,
                                     u"Membre"_qs, u"Secrétaire"_qs, u"Membre bienfaiteur"_qs};
    static const QStringList remarks{u""_qs, u"Règlement par chèque"_qs, u""_qs,
                                     u"Ne souhaite pas recevoir le bulletin"_qs,
                                     u"Bénévole aux vendanges"_qs};
    const double start = QVDateArray::timeIntervalFromDateTime(QDateTime(QDate(2012, 9, 1), QTime(0, 0)));
    // Each filled array gets one value per turn; skipping one would shift that column against the
    // others.
    for (quint32 r = 0; r < rows; ++r) {
        const Member m = member(r);
        texts[0]->appendString(m.surname.toUpper());
        texts[1]->appendString(m.firstName);
        texts[2]->appendString(m.street);
        texts[3]->appendString(m.postcode);
        texts[4]->appendString(m.town);
        // The padding to two digits keeps each number the same length: row 1 gives "02 17 31 43
        // 59".
        texts[5]->appendString(QStringLiteral("0%1 %2 %3 %4 %5")
                                   .arg(1 + r % 7)
                                   .arg((r * 17) % 100, 2, 10, QLatin1Char('0'))
                                   .arg((r * 31) % 100, 2, 10, QLatin1Char('0'))
                                   .arg((r * 43) % 100, 2, 10, QLatin1Char('0'))
                                   .arg((r * 59) % 100, 2, 10, QLatin1Char('0')));
        QString mail = (m.firstName.left(1) + u'.' + m.surname).toLower();
        mail.remove(u' ').remove(u'\'');
        texts[6]->appendString(mail + u"@exemple.fr"_qs);
        // Whole days, in seconds, after 1 September 2012: row 1 joins 97 days later, on 7
        // December. 97 and 4000 share no factor, so dates repeat only after 4000 rows.
        joined->appendTimeInterval(start + double((r * 97) % 4000) * 86400.0);
        fees->appendDouble(r % 9 == 0 ? 50.0 : 25.0);
        texts[9]->appendString(offices[qsizetype(r % quint32(offices.size()))]);
        texts[10]->appendString(remarks[qsizetype(r % quint32(remarks.size()))]);
    }

    const QStringList &titles = memberColumnTitles();
    const QList<float> widths{110, 100, 210, 70, 150, 100, 190, 90, 70, 120, 200};
    for (int k = 0; k < 11; ++k) {
        // addColumnFromDictionary() fills in record.column, which the lines below need. Each array
        // is moved into its column, so it can't be read afterwards.
        QVList::ColumnRecord record;
        record.columnType = k == 7 ? QVColumn::Date : k == 8 ? QVColumn::Number : QVColumn::Text;
        list->addColumnFromDictionary(record);
        record.column->setTitre(titles[k]);
        if (k == 7)
            record.column->changeContenu(std::move(joined));
        else if (k == 8)
            record.column->changeContenu(std::move(fees));
        else
            record.column->changeContenu(std::move(texts[size_t(k)]));
        // The width is set by the column's index in the list, looked up from its identifier
        // instead of being taken to be k.
        list->setWidthOfColumnAtIndex(widths[k],
                                      list->indexOfColumnWithIdentifier(record.column->identifier()));
    }
    list->setCurrentStyle(std::make_shared<QVStyle>());
    list->setCurrentStyleAttribute(QString(QVStyleAttributes::kTextFont), GridTest::font(12));
    list->setCurrentStyleAttribute(QString(QVStyleAttributes::kColumnHeaderText), true);
    list->setCurrentStyleAttribute(QString(QVStyleAttributes::kColumnHeaderTextFont),
                                   GridTest::font(11, true));
    auto document = std::make_unique<QVListDocument>(list);
    document->updateTableView(true);
    return document;
}

} // namespace MemberTest
