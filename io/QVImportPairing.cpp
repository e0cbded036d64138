#include "io/QVImportPairing.h"

#include "model/QVList.h"
#include "values/QVLocalization.h"

#include <algorithm>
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

bool QVImportPairing::keepsValue(const QVImportMapping &mapping, const QString &value, quint32 type)
{
    if (type == QVColumn::Text || value.trimmed().isEmpty())
        return true;
    if (type == QVColumn::Date)
        return mapping.fieldIsDateSample(value);
    return mapping.readValue(value, type).has_value();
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
            compared.append(c);
    return compared;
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
    const auto take = [&](qsizetype f, qsizetype c) {
        paired[f] = columns[c].identifier;
        free[size_t(c)] = false;
    };

    // 1. By code.
    for (qsizetype f = 0; f < fields.size(); ++f) {
        if (fields[f].code == 0)
            continue;
        for (qsizetype c = 0; c < columns.size(); ++c)
            if (free[size_t(c)] && columns[c].contentType == fields[f].code && keepsMost(f, c)) {
                take(f, c);
                break;
            }
    }
    // 2. By title.
    QStringList columnTitles;
    columnTitles.reserve(columns.size());
    for (const Column &column : columns)
        columnTitles.append(comparedTitle(column.title));
    for (qsizetype f = 0; f < fields.size(); ++f) {
        if (!paired[f].isEmpty())
            continue;
        const QString title = comparedTitle(fields[f].title);
        if (title.isEmpty())
            continue;
        for (qsizetype c = 0; c < columns.size(); ++c)
            if (free[size_t(c)] && columnTitles[c] == title && keepsMost(f, c)) {
                take(f, c);
                break;
            }
    }
    // 3. By kind.
    for (qsizetype f = 0; f < fields.size(); ++f) {
        if (!paired[f].isEmpty() || fields[f].type == QVColumn::Text)
            continue;
        for (qsizetype c = 0; c < columns.size(); ++c)
            if (free[size_t(c)] && columns[c].type == fields[f].type && keepsMost(f, c)) {
                take(f, c);
                break;
            }
    }
    // 4. By place, never back: the fields keep the columns' order.
    qsizetype next = 0;
    for (qsizetype f = 0; f < fields.size() && next < columns.size(); ++f) {
        if (!paired[f].isEmpty())
            continue;
        for (qsizetype c = next; c < columns.size(); ++c)
            if (free[size_t(c)] && keepsMost(f, c)) {
                take(f, c);
                next = c + 1;
                break;
            }
    }
    return paired;
}
