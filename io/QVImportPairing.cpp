#include "io/QVImportPairing.h"

#include "io/QVFileParserVCF.h"
#include "model/QVList.h"
#include "values/QVLocalization.h"

#include <algorithm>
#include <functional>
#include <vector>

QList<QVImportPairing::Column> QVImportPairing::columnsOf(const QVList &list, const QStringList &identifiers)
{
    QList<Column> columns;
    columns.reserve(identifiers.size());
    for (const QString &identifier : identifiers) {
        Column &column = columns.emplace_back();
        column.identifier = identifier;
        if (const QVColumnPtr found = list.columnWithIdentifier(identifier)) {
            column.title = found->titre();
            column.type = found->type();
            column.contentType = found->contentType();
        }
    }
    return columns;
}

QVImportPairing::Fate QVImportPairing::fateOfValue(const QVImportMapping &mapping, const QString &value,
                                                   quint32 type)
{
    if (type == QVColumn::Text || value.trimmed().isEmpty())
        return Fate::Kept;
    if (type == QVColumn::Date ? mapping.fieldIsDateSample(value) : mapping.fieldIsNumberSample(value))
        return Fate::Kept;
    return mapping.fieldReadsAsType(value, type) ? Fate::Replaced : Fate::Lost;
}

void QVImportPairing::Losses::add(Fate fate, qint32 field)
{
    if (fate == Fate::Kept)
        return;
    ++(fate == Fate::Lost ? lost : replaced);
    if (!fields.contains(field))
        fields.append(field);
}

qsizetype QVImportPairing::lostValues(const QVImportMapping &mapping, const QStringList &values, quint32 type)
{
    if (type == QVColumn::Text)
        return 0;
    return std::count_if(values.cbegin(), values.cend(),
                         [&](const QString &value) { return !keepsValue(mapping, value, type); });
}

bool QVImportPairing::keepsMostValues(const QVImportMapping &mapping, const QStringList &values, quint32 type)
{
    if (type == QVColumn::Text)
        return true;
    // Stops as soon as more than half are lost.
    qsizetype lost = 0;
    for (const QString &value : values)
        if (!keepsValue(mapping, value, type) && ++lost * 2 > values.size())
            return false;
    return true;
}

QString QVImportPairing::comparedTitle(const QString &title)
{
    const QString folded = QVLocalization::foldedText(title);
    QString compared;
    compared.reserve(folded.size());
    for (const QChar c : folded)
        if (c.isLetterOrNumber())
            compared.append(c.toLower());
    return compared;
}

QVImportPairing::Meaning QVImportPairing::meaningOfCode(quint32 code)
{
    switch (code & QVFileParserVCF::kKindMask) {
    case QVFileParserVCF::NameParts:
    case QVFileParserVCF::FormattedName:
    case QVFileParserVCF::NameThenFormattedName:
    case QVFileParserVCF::FormattedNameThenName:
        return Meaning::Name;
    case QVFileParserVCF::Organization:
        return Meaning::Organization;
    case QVFileParserVCF::EMail:
        return Meaning::EMail;
    case QVFileParserVCF::Telephone:
    case QVFileParserVCF::Fax:
        return Meaning::Phone;
    case QVFileParserVCF::WebAddress:
        return Meaning::Web;
    case QVFileParserVCF::Address:
        break;
    default:
        return Meaning::None;
    }
    // The part of the address, in the code's low byte.
    const quint32 part = code & 0xFF;
    if (part >= 0x10 && part <= 0x3F)
        return Meaning::Street;
    switch (part) {
    case 0x40:
        return Meaning::City;
    case 0x50:
        return Meaning::Region;
    case 0x60:
        return Meaning::PostalCode;
    case 0x70:
        return Meaning::Country;
    default:
        return Meaning::None;
    }
}

namespace {

// What a title says its column holds, by the words of the four languages;
// the e-mail address first ("Adresse e-mail"), the postcode before the town
// ("Code postal").
QVImportPairing::Meaning meaningOfTitle(const QString &title)
{
    using Meaning = QVImportPairing::Meaning;
    const auto starts = [&title](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(),
                           [&title](const char *word) { return title.startsWith(QLatin1String(word)); });
    };
    const auto holds = [&title](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(),
                           [&title](const char *word) { return title.contains(QLatin1String(word)); });
    };
    const auto is = [&title](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(),
                           [&title](const char *word) { return title == QLatin1String(word); });
    };
    if (holds({"mail", "courriel", "correo"}))
        return Meaning::EMail;
    if (holds({"web", "homepage"}) || is({"url"}))
        return Meaning::Web;
    if (holds({"codepostal", "postcode", "postalcode", "codigopostal", "postleitzahl"}) ||
        starts({"zip", "npa"}) || is({"cp", "plz"}))
        return Meaning::PostalCode;
    if (starts({"tel", "fax", "handy"}) || holds({"phone", "portable", "mobile", "movil"}))
        return Meaning::Phone;
    if (starts({"pays", "country", "pais"}) || is({"land"}))
        return Meaning::Country;
    if (starts({"region", "province", "provincia", "bundesland", "departement"}))
        return Meaning::Region;
    if (starts({"ville", "town", "city", "ciudad", "localite", "localidad", "commune", "ortschaft", "stadt"}) ||
        is({"ort"}))
        return Meaning::City;
    if (starts({"adresse", "address", "rue", "street", "direccion", "calle"}) || holds({"strasse"}))
        return Meaning::Street;
    if (starts({"societe", "entreprise", "company", "organisation", "organization", "organizacion", "firma",
                "empresa", "compagnie"}))
        return Meaning::Organization;
    if (is({"nom", "name", "nombre", "nomcomplet", "fullname"}) ||
        starts({"prenom", "lastname", "firstname", "givenname", "familyname", "vorname", "nachname", "apellido"}))
        return Meaning::Name;
    return Meaning::None;
}

} // namespace

QVImportPairing::Meaning QVImportPairing::meaningOfColumn(const Column &column)
{
    // A number or date column holds what its type reads, whatever its title.
    if (column.type != QVColumn::Text)
        return Meaning::None;
    // A column an import of cards made for a field is for what that field holds.
    if (column.contentType != 0)
        if (const Meaning meaning = meaningOfCode(column.contentType); meaning != Meaning::None)
            return meaning;
    return meaningOfTitle(comparedTitle(column.title));
}

bool QVImportPairing::fitsMeaning(const QString &value, Meaning meaning)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return true;
    const auto any = [&text](auto test) { return std::any_of(text.cbegin(), text.cend(), test); };
    const auto all = [&text](auto test) { return std::all_of(text.cbegin(), text.cend(), test); };
    const bool blank = any([](QChar c) { return c.isSpace(); });
    const bool at = text.contains(u'@');
    switch (meaning) {
    case Meaning::None:
        return true;
    case Meaning::EMail:
        return at && !blank;
    case Meaning::Web:
        return !at && !blank && text.contains(u'.');
    case Meaning::Phone:
        return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }) >= 6 &&
               all([](QChar c) { return c.isDigit() || c.isSpace() || QStringView(u"+()-./").contains(c); });
    case Meaning::PostalCode:
        return text.size() <= 10 && any([](QChar c) { return c.isDigit(); }) &&
               all([](QChar c) { return c.isLetterOrNumber() || c.isSpace() || c == u'-'; });
    case Meaning::Name:
    case Meaning::Organization:
    case Meaning::City:
    case Meaning::Region:
    case Meaning::Country:
        return !at && any([](QChar c) { return c.isLetter(); });
    case Meaning::Street:
        return !at;
    }
    return true;
}

bool QVImportPairing::holdsField(Meaning meaning, const Field &field)
{
    if (meaning == Meaning::None)
        return true;
    // A card's field says what it holds.
    if (field.code != 0)
        return meaningOfCode(field.code) == meaning;
    // A line's field shows it: most of its values fit.
    qsizetype misfits = 0;
    for (const QString &value : field.values)
        if (!fitsMeaning(value, meaning) && ++misfits * 2 > field.values.size())
            return false;
    return true;
}

QStringList QVImportPairing::pair(const QVImportMapping &mapping, const QList<Field> &fields,
                                  const QList<Column> &columns)
{
    QStringList paired(fields.size());
    std::vector<bool> free(size_t(columns.size()), true);
    // Whether a column keeps most values of a field hangs on its type only:
    // asked once per field and type.
    std::vector<quint32> types;
    std::vector<size_t> typeOfColumn;
    for (const Column &column : columns) {
        const auto found = std::find(types.cbegin(), types.cend(), column.type);
        typeOfColumn.push_back(size_t(found - types.cbegin()));
        if (found == types.cend())
            types.push_back(column.type);
    }
    std::vector<signed char> keeps(size_t(fields.size()) * types.size(), -1);
    const auto keepsMost = [&](qsizetype f, qsizetype c) {
        const size_t type = typeOfColumn[size_t(c)];
        signed char &known = keeps[size_t(f) * types.size() + type];
        if (known < 0)
            known = keepsMostValues(mapping, fields[f].values, types[type]) ? 1 : 0;
        return known == 1;
    };
    // What a column is for, and whether it holds a field's values: asked
    // once per field and column.
    std::vector<Meaning> meanings;
    meanings.reserve(size_t(columns.size()));
    for (const Column &column : columns)
        meanings.push_back(meaningOfColumn(column));
    std::vector<signed char> fits(size_t(fields.size()) * size_t(columns.size()), -1);
    const auto holds = [&](qsizetype f, qsizetype c) {
        if (!keepsMost(f, c))
            return false;
        signed char &known = fits[size_t(f) * size_t(columns.size()) + size_t(c)];
        if (known < 0)
            known = holdsField(meanings[size_t(c)], fields[f]) ? 1 : 0;
        return known == 1;
    };
    const auto take = [&](qsizetype f, qsizetype c) {
        paired[f] = columns[c].identifier;
        free[size_t(c)] = false;
    };
    // Each unpaired field, in order, takes the first free column that
    // `matches` and holds its values.
    const auto pass = [&](const std::function<bool(qsizetype, qsizetype)> &matches) {
        for (qsizetype f = 0; f < fields.size(); ++f) {
            if (!paired[f].isEmpty())
                continue;
            for (qsizetype c = 0; c < columns.size(); ++c)
                if (free[size_t(c)] && matches(f, c) && holds(f, c)) {
                    take(f, c);
                    break;
                }
        }
    };

    // 1. By code.
    pass([&](qsizetype f, qsizetype c) { return fields[f].code != 0 && columns[c].contentType == fields[f].code; });
    // 2. By title: the same, then one beginning the other, then one holding
    // the other. Titles of fewer than three letters match only whole.
    QStringList fieldTitles, columnTitles;
    for (const Field &field : fields)
        fieldTitles.append(comparedTitle(field.title));
    for (const Column &column : columns)
        columnTitles.append(comparedTitle(column.title));
    constexpr qsizetype kShortestPart = 3;
    const auto titled = [&](qsizetype f, qsizetype c) {
        return fieldTitles[f].size() >= kShortestPart && columnTitles[c].size() >= kShortestPart;
    };
    pass([&](qsizetype f, qsizetype c) { return !fieldTitles[f].isEmpty() && fieldTitles[f] == columnTitles[c]; });
    pass([&](qsizetype f, qsizetype c) {
        return titled(f, c) &&
               (fieldTitles[f].startsWith(columnTitles[c]) || columnTitles[c].startsWith(fieldTitles[f]));
    });
    pass([&](qsizetype f, qsizetype c) {
        return titled(f, c) && (fieldTitles[f].contains(columnTitles[c]) || columnTitles[c].contains(fieldTitles[f]));
    });
    // 3. A card's field by what it holds: its code tells it (an e-mail
    // address goes to the column of e-mail addresses, a birthday to the
    // first column of dates).
    pass([&](qsizetype f, qsizetype c) {
        if (fields[f].code == 0)
            return false;
        if (fields[f].type != QVColumn::Text)
            return columns[c].type == fields[f].type;
        return meaningOfCode(fields[f].code) != Meaning::None && meanings[size_t(c)] == meaningOfCode(fields[f].code);
    });
    // 4. By place: the fields keep the columns' order. Each field left, a
    // line's or a card's, goes to the next column left whose type keeps its
    // values, whatever its title: field k to the k-th column left, as the
    // user expects of columns laid out for the file. A field no later column
    // keeps goes to the first free one that does, even one passed before
    // (the titles took the columns out of the file's order, or a text field
    // came first): a date field left out while the column of dates stands
    // empty would be a loss the user has to find. The place the next
    // field looks from stays where it was.
    qsizetype next = 0;
    for (qsizetype f = 0; f < fields.size(); ++f) {
        if (!paired[f].isEmpty())
            continue;
        bool placed = false;
        for (qsizetype c = next; c < columns.size() && !placed; ++c)
            if (free[size_t(c)] && keepsMost(f, c)) {
                take(f, c);
                next = c + 1;
                placed = true;
            }
        for (qsizetype c = 0; c < std::min(next, columns.size()) && !placed; ++c)
            if (free[size_t(c)] && keepsMost(f, c)) {
                take(f, c);
                placed = true;
            }
    }
    return paired;
}
