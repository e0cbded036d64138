/*
 * Gives formula nodes their shared behaviour: evaluation entry points, plus the walks that find
 * what a tree depends on. An entry point packs its arguments into an Evaluation and passes it to
 * the virtual numberValue, textValue or dateValue, whose defaults here answer nothing. The
 * dependency walks recurse through memberCount and member, then go from column identifiers to the
 * compiled trees of those columns by way of the list. One visited list is shared by a whole walk,
 * so a column reached by two paths is followed once. The running row number must be set on the
 * root before a row is evaluated.
 */
#include "formula/QVExpression.h"

#include "formula/QVExpressionSupport.h"

#include <algorithm>

using namespace QVExpressionSupport;

// The masks split the word without loss: 0x20011 gives family 0x20000 and code 0x11.
QVExpression::QVExpression(quint32 word)
    : mOperator(word), mOperatorFamily(word & 0xFFFF0000u), mOperatorCode(word & 0xFFFFu)
{
}

QVExpression::~QVExpression() = default;

QVExpression::Evaluation QVExpression::rowEvaluation(qint32 displayedRow, const QVFormulaColumns &list,
                                                     int column) const
{
    // The row number is taken from the node that was called, so a pass has to evaluate through the
    // same root it set the number on. Members receive it inside the Evaluation, not from their own
    // field.
    return Evaluation{list, column, displayedRow, mEvaluationRowNumber, false};
}

double QVExpression::evaluateNumberRowInListInColumn(qint32 displayedRow, const QVFormulaColumns &list,
                                                     int column) const
{
    return numberValue(rowEvaluation(displayedRow, list, column));
}

QVFormulaText QVExpression::evaluateTextRowInListInColumn(qint32 displayedRow, const QVFormulaColumns &list,
                                                          int column) const
{
    return textValue(rowEvaluation(displayedRow, list, column));
}

QVFormulaDate QVExpression::evaluateDateRowInListInColumn(qint32 displayedRow, const QVFormulaColumns &list,
                                                          int column) const
{
    return dateValue(rowEvaluation(displayedRow, list, column));
}

double QVExpression::evaluateNumberTotal(const QVFormulaColumns &list) const
{
    // Row, row number and column are placeholders here; the last field, total, tells the leaves
    // not to read them.
    return numberValue(Evaluation{list, QVFormulaColumns::kNoColumn, 0, 0, true});
}

QVFormulaText QVExpression::evaluateTextTotal(const QVFormulaColumns &list) const
{
    return textValue(Evaluation{list, QVFormulaColumns::kNoColumn, 0, 0, true});
}

QVFormulaDate QVExpression::evaluateDateTotal(const QVFormulaColumns &list) const
{
    return dateValue(Evaluation{list, QVFormulaColumns::kNoColumn, 0, 0, true});
}

namespace {

// The column type selects which one of the three values is used, so callers pass a dummy for the
// other two. Absence is replaced here because a stored text or date cell has no "nothing" state of
// its own.
QVariant storedValue(quint32 columnType, double number, const QVFormulaText &text, const QVFormulaDate &date)
{
    switch (columnType) {
    case QVFormulaColumns::NumberColumn:
        return number;
    case QVFormulaColumns::TextColumn:
        return text.value_or(QStringLiteral(""));
    case QVFormulaColumns::DateColumn:
        return date ? *date : nullDate();
    default:
        return QVariant();
    }
}

} // namespace

QVariant QVExpression::evaluateRowInListInColumn(qint32 displayedRow, const QVFormulaColumns &list,
                                                 int column) const
{
    // The column's own type picks the evaluation, so a text column runs textValue even if the root
    // could also answer a number. With an unknown type nothing is evaluated.
    const quint32 type = list.typeOfColumn(column);
    const Evaluation evaluation = rowEvaluation(displayedRow, list, column);
    switch (type) {
    case QVFormulaColumns::NumberColumn:
        return storedValue(type, numberValue(evaluation), {}, {});
    case QVFormulaColumns::TextColumn:
        return storedValue(type, 0, textValue(evaluation), {});
    case QVFormulaColumns::DateColumn:
        return storedValue(type, 0, {}, dateValue(evaluation));
    default:
        return QVariant();
    }
}

QVariant QVExpression::evaluateTotalInListForType(const QVFormulaColumns &list, quint32 columnType) const
{
    switch (columnType) {
    case QVFormulaColumns::NumberColumn:
        return storedValue(columnType, evaluateNumberTotal(list), {}, {});
    case QVFormulaColumns::TextColumn:
        return storedValue(columnType, 0, evaluateTextTotal(list), {});
    case QVFormulaColumns::DateColumn:
        return storedValue(columnType, 0, {}, evaluateDateTotal(list));
    default:
        return QVariant();
    }
}

void QVExpression::numberBlock(const Block &block, double *out) const
{
    // Displayed rows and running numbers are separate because break rows take a displayed row
    // without advancing the number: with first 10 and rowNumbers {8, 9}, the calls are row 10 with
    // number 8 and row 11 with number 9. The number set on the root is not read here.
    for (qint32 k = 0; k < block.count; ++k)
        out[k] =
            numberValue(Evaluation{block.list, block.column, block.first + k, block.rowNumbers[k], false});
}

double QVExpression::numberValue(const Evaluation &) const
{
    return 0;
}

QVFormulaText QVExpression::textValue(const Evaluation &) const
{
    return std::nullopt;
}

QVFormulaDate QVExpression::dateValue(const Evaluation &) const
{
    return std::nullopt;
}

// Absent texts and dates stay absent as an invalid QVariant, unlike in storedValue. A number
// cannot be absent here: numberValue has already turned nothing into 0.
QVariant QVExpression::objectValue(const Evaluation &evaluation, ValueType type) const
{
    switch (type) {
    case NumberType:
        return numberValue(evaluation);
    case TextType:
        if (QVFormulaText text = textValue(evaluation))
            return *text;
        return QVariant();
    case DateType:
        if (QVFormulaDate date = dateValue(evaluation))
            return *date;
        return QVariant();
    }
    return QVariant();
}

qsizetype QVExpression::memberCount() const
{
    // Zero members makes a node a leaf. A class that overrides this must override member as well,
    // since the walks below skip null members silently.
    return 0;
}

const QVExpression *QVExpression::member(qsizetype) const
{
    return nullptr;
}

QString QVExpression::columnIdentifier() const
{
    return QString();
}

quint32 QVExpression::ownRelationFlags() const
{
    return 0;
}

// ---- what a tree depends on

quint32 QVExpression::relationFlags() const
{
    // Flags are bits joined by OR: a tree that reads the row number (2) and today's date (4)
    // answers 6, however often it reads them.
    quint32 flags = ownRelationFlags();
    for (qsizetype i = 0, n = memberCount(); i < n; ++i)
        if (const QVExpression *m = member(i))
            flags |= m->relationFlags();
    return flags;
}

quint32 QVExpression::relationFlagsFollowing(const QVFormulaColumns &list, QStringList &visited) const
{
    quint32 flags = relationFlags();
    for (const QString &identifier : columnsIdentifiers()) {
        // Formula columns never read one another in a cycle (the compiler
        // refuses one); the visited list keeps a damaged list from looping.
        if (visited.contains(identifier))
            continue;
        // Marked before the lookup, so an identifier the list does not know is also tried just
        // once.
        visited.append(identifier);
        const int column = list.columnWithIdentifier(identifier);
        if (column == QVFormulaColumns::kNoColumn)
            continue;
        if (const QVExpression *tree = list.compiledExpressionOfColumn(column))
            flags |= tree->relationFlagsFollowing(list, visited);
    }
    return flags;
}

quint32 QVExpression::relationFlags(const QVFormulaColumns &list) const
{
    // The list starts empty for each question; reusing one would hide columns that an earlier walk
    // had followed.
    QStringList visited;
    return relationFlagsFollowing(list, visited);
}

bool QVExpression::crossReferenceToIdentifier(const QVFormulaColumns &list, const QString &identifier,
                                              QStringList &visited) const
{
    const QStringList identifiers = columnsIdentifiers();
    // The direct test comes before the visited test, so a match is found even when the identifier
    // was already marked. A branch that was followed without success need not be followed again.
    if (identifiers.contains(identifier))
        return true;
    for (const QString &other : identifiers) {
        if (visited.contains(other))
            continue;
        visited.append(other);
        const int column = list.columnWithIdentifier(other);
        if (column == QVFormulaColumns::kNoColumn)
            continue;
        const QVExpression *tree = list.compiledExpressionOfColumn(column);
        if (tree && tree->crossReferenceToIdentifier(list, identifier, visited))
            return true;
    }
    return false;
}

bool QVExpression::crossReferenceInColumn(const QVFormulaColumns &list, int column) const
{
    // Without a column there is no identifier to search for.
    if (column == QVFormulaColumns::kNoColumn)
        return false;
    QStringList visited;
    return crossReferenceToIdentifier(list, list.identifierOfColumn(column), visited);
}

QStringList QVExpression::columnsIdentifiers() const
{
    QStringList identifiers;
    const QString own = columnIdentifier();
    // Null, not empty, is what marks a node that is no column reference.
    if (!own.isNull())
        identifiers.append(own);
    for (qsizetype i = 0, n = memberCount(); i < n; ++i)
        if (const QVExpression *m = member(i))
            addColumnsIdentifiersInColumnIdentifiers(identifiers, m->columnsIdentifiers());
    return identifiers;
}

void QVExpression::addColumnsIdentifiersInColumnIdentifiers(QStringList &target, const QStringList &source)
{
    // Order of first appearance is kept: adding [Rang 1, Rang 2] to [Rang 2] gives [Rang 2, Rang
    // 1].
    for (const QString &identifier : source)
        if (!target.contains(identifier))
            target.append(identifier);
}

void QVExpression::collectLevelN(const QVFormulaColumns &list, QStringList &identifiers,
                                 QStringList &visited) const
{
    const QStringList direct = columnsIdentifiers();
    // Identifiers are added before they are looked up, so one that the list cannot resolve still
    // appears in the result although it is not followed.
    addColumnsIdentifiersInColumnIdentifiers(identifiers, direct);
    for (const QString &identifier : direct) {
        if (visited.contains(identifier))
            continue;
        visited.append(identifier);
        const int column = list.columnWithIdentifier(identifier);
        if (column == QVFormulaColumns::kNoColumn)
            continue;
        if (const QVExpression *tree = list.compiledExpressionOfColumn(column))
            tree->collectLevelN(list, identifiers, visited);
    }
}

namespace {

// The list's identifiers are "Rang " followed by a counter; they sort by it.
int identifierNumber(const QString &identifier)
{
    // "Rang 10" leaves " 10" after four characters, hence 10. Text that is no number gives 0 and
    // sorts ahead of the positive numbers.
    return QStringView(identifier).mid(4).trimmed().toInt();
}

} // namespace

std::optional<QStringList> QVExpression::columnsIdentifiersLevelN(const QVFormulaColumns &list) const
{
    QStringList identifiers;
    QStringList visited;
    collectLevelN(list, identifiers, visited);
    if (identifiers.isEmpty())
        return std::nullopt;
    // Compared as numbers, since as strings "Rang 10" would precede "Rang 2". The stable sort
    // keeps equal numbers in the order they were found.
    std::stable_sort(identifiers.begin(), identifiers.end(), [](const QString &a, const QString &b) {
        return identifierNumber(a) < identifierNumber(b);
    });
    return identifiers;
}
