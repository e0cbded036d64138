/*
 * Sets up a new list and manages its columns, which are held twice: in mColumns by title and in
 * mKeyColumns by identifier. Adding or deleting a column here updates both. A visible index is
 * first turned into an identifier by the current presentation, then into a column through the
 * hash. The two dictionary calls also change the presentation and rewrite their record, so that
 * one record can serve undo and redo in turn.
 */
#include "model/QVList.h"

#include "platform/QVBundle.h"
#include "values/QVValueConversion.h"

#include <algorithm>

QVList::QVList()
    : mCurrentPattern(std::make_shared<QVPattern>()),
      mCurrentSearch(QVSearchPattern::searchPatternWithName(localizedSans())),
      mCurrentSort(QVSortPattern::sortPatternWithName(localizedSans())),
      mCurrentBreaks(std::make_shared<QVBreaks>())
{
    // These calls work on members, so they wait until the presentation, sort, search and breaks
    // above exist.
    setCurrentLabel(QVLabel::defaultLabel());
    setCurrentSheet(QVSheet::defaultSheet());
    initStylesAndTasks();
}

QVList::~QVList() = default;

QString QVList::localizedSans()
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QStringLiteral("Sans"), QString());
}

void QVList::setCurrentPattern(QVPatternPtr pattern)
{
    // Null becomes a new presentation because the column lookups call mCurrentPattern without a
    // check.
    mCurrentPattern = pattern ? std::move(pattern) : std::make_shared<QVPattern>();
}

void QVList::setCurrentSort(QVSortPatternPtr sort)
{
    mCurrentSort = sort ? std::move(sort) : QVSortPattern::sortPatternWithName(localizedSans());
}

// --- columns

void QVList::updateKeyColumns()
{
    // Needed after setColumns, which leaves the hash as it was. If two columns share an identifier
    // the later one stays, and isConsistent then fails on the sizes.
    mKeyColumns.clear();
    for (const QVColumnPtr &column : mColumns)
        mKeyColumns.insert(column->identifier(), column);
}

void QVList::sortColumnsByTitle()
{
    std::stable_sort(mColumns.begin(), mColumns.end(),
                     [](const QVColumnPtr &a, const QVColumnPtr &b) { return a->compareWithName(*b) < 0; });
}

void QVList::insertColumn(const QVColumnPtr &column)
{
    // The column must already have its identifier, which becomes its key in the hash.
    mColumns.push_back(column);
    sortColumnsByTitle();
    mKeyColumns.insert(column->identifier(), column);
}

QString QVList::columnIdentifierWithNumber(quint32 number)
{
    return QStringLiteral("Rang %1").arg(number);
}

qint32 QVList::numberOfColumnIdentifier(const QString &identifier)
{
    // "Rang 12" passes " 12", space included, to the conversion; a text shorter than four
    // characters passes nothing.
    return QVValueConversion::textIntValue(
        QStringView(identifier).mid(std::min<qsizetype>(4, identifier.size())));
}

int QVList::compareColumnIdentifiers(const QString &a, const QString &b)
{
    // Comparing numbers puts "Rang 9" before "Rang 10", which a comparison of texts would reverse.
    const qint32 x = numberOfColumnIdentifier(a);
    const qint32 y = numberOfColumnIdentifier(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

void QVList::giveNextIdentifier(QVColumn &column)
{
    // Deleting a column does not lower the counter, so its identifier is still unused when an undo
    // brings the column back.
    column.setIdentifier(columnIdentifierWithNumber(mNextColumnIdentifier));
    ++mNextColumnIdentifier;
}

QVColumnPtr QVList::columnAtIndex(quint32 visibleIndex) const
{
    return columnWithIdentifier(identifierOfColumnAtIndex(visibleIndex));
}

QString QVList::identifierOfColumnAtIndex(quint32 visibleIndex) const
{
    return mCurrentPattern->identifierOfColumnPatternAtIndex(visibleIndex);
}

quint32 QVList::indexOfColumnWithIdentifier(const QString &identifier) const
{
    return mCurrentPattern->indexOfColumnWithIdentifier(identifier);
}

bool QVList::isColumnWithIdentifierVisible(const QString &identifier) const
{
    return indexOfColumnWithIdentifier(identifier) != kQVNotFound;
}

QVIdentifierPtr QVList::identifierForVisibleColumnAtIndex(quint32 visibleIndex) const
{
    const QVColumnPatternPtr pattern = columnPatternAtIndex(visibleIndex);
    if (!pattern)
        return nullptr;
    // The presentation may name a column the list lacks; the identity then has a pattern but null
    // data.
    return QVIdentifier::identifierWithPatternAndData(pattern, columnWithIdentifier(pattern->identifier()));
}

QStringList QVList::identifiersOfColumns() const
{
    QStringList identifiers;
    for (const QVColumnPtr &column : mColumns)
        identifiers.append(column->identifier());
    return identifiers;
}

QStringList QVList::namesOfColumns() const
{
    QStringList names;
    for (const QVColumnPtr &column : mColumns)
        names.append(column->titre());
    return names;
}

std::vector<QVColumnPtr> QVList::columnsWithTitle(const QString &title) const
{
    std::vector<QVColumnPtr> found;
    for (const QVColumnPtr &column : mColumns)
        if (column->titre().compare(title, Qt::CaseInsensitive) == 0)
            found.push_back(column);
    return found;
}

QString QVList::titleOfColumnWithIdentifier(const QString &identifier) const
{
    const QVColumnPtr column = columnWithIdentifier(identifier);
    return column ? column->titre() : QString();
}

QString QVList::titleOfColumnAtIndex(quint32 visibleIndex) const
{
    const QVColumnPtr column = columnAtIndex(visibleIndex);
    return column ? column->titre() : QString();
}

void QVList::setTitleOfColumnAtIndex(const QString &title, quint32 visibleIndex)
{
    const QVColumnPtr column = columnAtIndex(visibleIndex);
    if (!column)
        return;
    // A new title can move the column within mColumns, so positions held in that vector may go
    // stale. The hash needs no change, as identifiers stay the same.
    column->setTitre(title);
    sortColumnsByTitle();
}

quint32 QVList::typeOfColumnWithIdentifier(const QString &identifier) const
{
    const QVColumnPtr column = columnWithIdentifier(identifier);
    return column ? column->type() : kQVNotFound;
}

quint32 QVList::typeOfColumnAtIndex(quint32 visibleIndex) const
{
    return typeOfColumnWithIdentifier(identifierOfColumnAtIndex(visibleIndex));
}

QVColumnPtr QVList::addColumnOfDataType(quint32 type)
{
    // The column starts with as many values as there are stored rows, which isConsistent demands.
    // An unknown type returns before an identifier is used up.
    QVColumnPtr column = QVColumn::columnOfDataType(type, mNumberOfRecordedRows);
    if (!column)
        return nullptr;
    giveNextIdentifier(*column);
    insertColumn(column);
    return column;
}

std::vector<QVColumnPtr> QVList::addColumnsOfDataTypes(const QList<quint32> &types, const QStringList &titles)
{
    std::vector<QVColumnPtr> added;
    added.reserve(size_t(types.size()));
    mColumns.reserve(mColumns.size() + size_t(types.size()));
    for (qsizetype k = 0; k < types.size(); ++k) {
        QVColumnPtr column = QVColumn::columnOfDataType(types[k], mNumberOfRecordedRows);
        if (column) {
            giveNextIdentifier(*column);
            if (k < titles.size())
                column->setTitre(titles[k]);
            mColumns.push_back(column);
            mKeyColumns.insert(column->identifier(), column);
        }
        // A null goes in as well, so that added[k] always answers types[k].
        added.push_back(std::move(column));
    }
    // The stable sort keeps columns of equal titles in the order they came,
    // as sorting after each one would.
    sortColumnsByTitle();
    return added;
}

void QVList::addColumn(const QVColumnPtr &column)
{
    if (!column)
        return;
    // Any identifier the column had is replaced, and its number of values is not adjusted here.
    giveNextIdentifier(*column);
    insertColumn(column);
}

bool QVList::addColumnFromDictionary(ColumnRecord &record)
{
    // Without a location a new column goes last: with three visible columns, at index 3.
    const quint32 location = record.location.value_or(mCurrentPattern->count());
    // A column already in the record is one being put back and keeps its identifier; only a column
    // made here takes the next number.
    QVColumnPtr column = record.column;
    if (!column) {
        column = QVColumn::columnOfDataType(record.columnType, mNumberOfRecordedRows);
        if (!column)
            return false;
        giveNextIdentifier(*column);
    }
    insertColumn(column);
    QVPattern::PatternsByPosition patterns;
    if (record.currentPatterns)
        patterns = *record.currentPatterns;
    else
        patterns.insert(location, QVColumnPattern::patternOfDataType(column->type(), column->identifier()));
    mCurrentPattern->insertPatternsFromDictionary(patterns);
    // Keeping this same object in the record lets a later deletion find it by pointer, and a
    // further addition restore it with its cells.
    record.column = column;
    record.location.reset();
    record.currentPatterns.reset();
    record.columnType = 0;
    return true;
}

bool QVList::deleteColumnFromDictionary(ColumnRecord &record)
{
    const QVColumnPtr column = record.column;
    if (!column)
        return false;
    const auto it = std::find(mColumns.begin(), mColumns.end(), column);
    if (it != mColumns.end())
        mColumns.erase(it);
    mKeyColumns.remove(column->identifier());
    QVPattern::PatternsByPosition removed =
        mCurrentPattern->getAndRemovePatternsWithIdentifier(column->identifier());
    if (removed.isEmpty())
        record.currentPatterns.reset();
    else
        record.currentPatterns = std::move(removed);
    record.columnType = 0;
    record.location.reset();
    return true;
}

bool QVList::isConsistent() const
{
    // Checked first, because the last loop reads mCurrentRows up to the displayed count.
    if (mCurrentRows.numberOfItems() != mNumberOfDisplayedRows)
        return false;
    // Equal sizes, with each column found under its own identifier below, rule out shared
    // identifiers and leftover keys.
    if (quint32(mKeyColumns.size()) != mColumns.size())
        return false;
    for (const QVColumnPtr &column : mColumns) {
        if (mKeyColumns.value(column->identifier()) != column)
            return false;
        if (column->nombre() != mNumberOfRecordedRows || !column->isIndexConsistent())
            return false;
    }
    // A stored row may be shown once or not at all. With three stored rows, entries 2, -1, 0 pass;
    // 2, 0, 2 fail on the repeat, and an entry 3 is out of range. Break lines are negative and are
    // not checked.
    std::vector<bool> shown(mNumberOfRecordedRows, false);
    for (quint32 p = 0; p < mNumberOfDisplayedRows; ++p) {
        const qint32 entry = mCurrentRows.intAtLocation(p);
        if (entry >= 0) {
            if (quint32(entry) >= mNumberOfRecordedRows || shown[entry])
                return false;
            shown[entry] = true;
        }
    }
    return true;
}
