/*
 * Makes list columns, changes their cells and rows, and archives them. The cells sit in one value
 * array, and adoptContents() refreshes the typed pointers and the count that the other methods
 * rely on. A single change stores the cell first, then moves that row's entry in the sorted index
 * with placeRowInIndex(); a whole new array goes through attachContents(), which rebuilds the
 * index. During a bulk fill, or while the index waits to be sorted, only the cells change. Reading
 * an archive adopts its cells and keeps its index only if that names each row once.
 */
#include "model/QVColumn.h"

#include "model/QVColumnOrder.h"
#include "model/QVColumnPattern.h"
#include "model/QVListArchiveContext.h"
#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"
#include "values/QVTextCollation.h"
#include "values/QVTextFolding.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

// Registered while the program's statics are initialized, under the same name archiveClassName()
// returns, so that an archive can find the class by name.
const QVRegisterClass<QVColumn> registerColumn(QStringLiteral("QVColumn"),
                                               {QStringLiteral("QVColumn"), QStringLiteral("NSObject")});

QString titleForType(quint32 type)
{
    // The keys are the French titles, looked up for the running language; a type that is neither
    // Number nor Date gets the text title.
    const char *key = type == QVColumn::Number ? "Nombres" : (type == QVColumn::Date ? "Dates" : "Textes");
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromLatin1(key), QString());
}

} // namespace

// A value array read from a file or handed in whole is only used through
// pointers of the column's type: anything else is refused.
bool QVColumn::contentsFitType(const QVContaining *contents, quint32 type)
{
    // A null array fits no type, since dynamic_cast of a null pointer gives null.
    switch (type) {
    case QVColumn::Text:
        return dynamic_cast<const QVStringArray *>(contents) != nullptr;
    case QVColumn::Number:
        return dynamic_cast<const QVDoubleArray *>(contents) != nullptr;
    case QVColumn::Date:
        return dynamic_cast<const QVDateArray *>(contents) != nullptr;
    default:
        return false;
    }
}

QVColumn::QVColumn()
{
    setType(Text);
    attachContents(emptyContentsOfType(Text, 1));
    setTitre(titleForType(Text));
    mColumnPattern = QVColumnPattern::patternOfDataType(Text, QString());
}

QVColumn::~QVColumn() = default;

std::shared_ptr<QVColumn> QVColumn::columnOfDataType(quint32 type, quint32 length)
{
    // The check comes before anything is made: type 7, for example, gives a null pointer, not a
    // text column.
    if (!isValidType(type))
        return nullptr;
    auto column = std::make_shared<QVColumn>();
    // The constructor has already made a text column of one row, so type, cells, title and pattern
    // are all replaced here. The type is set ahead of the cells because attachContents() builds
    // the index at once and the two must agree by then.
    column->setType(type);
    column->attachContents(emptyContentsOfType(type, length));
    column->setTitre(titleForType(type));
    column->mColumnPattern = QVColumnPattern::patternOfDataType(type, QString());
    return column;
}

void QVColumn::setType(quint32 type)
{
    mType = type;
}

std::unique_ptr<QVContaining> QVColumn::emptyContentsOfType(quint32 type, quint32 length)
{
    switch (type) {
    case Number:
        // NaN is the empty value of a number cell, which keeps an unfilled cell distinct from a
        // stored 0.
        return QVDoubleArray::arrayWithLength(length, std::numeric_limits<double>::quiet_NaN());
    case Date:
        return QVDateArray::arrayWithLength(length);
    default:
        return QVStringArray::arrayWithLength(length);
    }
}

void QVColumn::adoptContents(std::shared_ptr<QVContaining> contents)
{
    mContenu = std::move(contents);
    // These are plain pointers into mContenu and must be refreshed whenever it is replaced, or
    // they would point into the former array. For an array that fits the column's type, the one
    // matching pointer is set and the other two are null. `contents` must not be null, as its
    // count is read below.
    mStrings = dynamic_cast<QVStringArray *>(mContenu.get());
    mDoubles = dynamic_cast<QVDoubleArray *>(mContenu.get());
    mDates = dynamic_cast<QVDateArray *>(mContenu.get());
    mNombre = mContenu->numberOfItems();
}

void QVColumn::attachContents(std::shared_ptr<QVContaining> contents)
{
    adoptContents(std::move(contents));
    rebuildIndex();
}

void QVColumn::setIdentifier(const QString &identifier)
{
    mIdentifier = identifier;
    // Only the pattern held at this moment receives the identifier; setColumnPattern() does not
    // pass it on to one installed later.
    if (mColumnPattern)
        mColumnPattern->setIdentifier(identifier);
}

void QVColumn::setTitre(const QString &title)
{
    mTitre = title;
    mFoldedTitre = title.toCaseFolded();
}

int QVColumn::compareWithName(const QVColumn &other) const
{
    const int result = QVTextCollation::running().compare(mTitre, other.mTitre);
    if (result != 0)
        return result;
    // Titles the collation finds equal are told apart by their case-folded forms, so 0 means the
    // two differ at most in case. The result is brought to -1, 0 or 1.
    const int folded = mFoldedTitre.compare(other.mFoldedTitre);
    return folded < 0 ? -1 : (folded > 0 ? 1 : 0);
}

void QVColumn::setContenu(std::unique_ptr<QVContaining> contents)
{
    // A null array is ignored. The array must already be of the column's kind; changeContenu() is
    // the entry that checks this and sorts.
    if (contents)
        adoptContents(std::move(contents));
}

void QVColumn::setIndex(const QVIntegerArray &index)
{
    mSortedIndex.setIntegers(index.integers());
    forgetPositions();
    // Cleared last, with release order: a reader that sees the flag down through the acquire load
    // in readyIndex() also sees the new entries.
    mIndexDeferred.store(false, std::memory_order_release);
}

QVariant QVColumn::defaultValueForType(quint32 type)
{
    switch (type) {
    case Text:
        return QString();
    case Number:
        return std::numeric_limits<double>::quiet_NaN();
    case Date:
        return QVDateArray::nullDate();
    default:
        return QVariant();
    }
}

QVariant QVColumn::emptyValue() const
{
    if (mType == Number || mType == Date)
        return defaultValueForType(mType);
    // Any type other than numbers and dates gets a string, where defaultValueForType() would give
    // an invalid variant for an unknown type.
    return QString();
}

QVariant QVColumn::normalizedValue(const QVariant &value) const
{
    switch (mType) {
    case Number:
        // Numeric variants pass unchanged and the value array does the conversion. Text is not
        // parsed here: the string "12" stored in a number column becomes NaN. Text to be read as a
        // value goes through setStringValueAtLocation().
        if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float ||
            value.metaType().id() == QMetaType::Int || value.metaType().id() == QMetaType::LongLong ||
            value.metaType().id() == QMetaType::UInt || value.metaType().id() == QMetaType::ULongLong ||
            value.metaType().id() == QMetaType::Bool)
            return value;
        return emptyValue();
    case Date:
        if (value.metaType() == QMetaType::fromType<QDateTime>() && value.toDateTime().isValid())
            return value;
        return emptyValue();
    default:
        if (value.metaType().id() == QMetaType::QString)
            return value;
        return emptyValue();
    }
}

void QVColumn::setObjectValueAtLocation(const QVariant &value, quint32 l)
{
    if (l >= mNombre)
        return;
    // The cell is written before the entry moves, because placing the row compares its new value
    // with the others. positions()[l] is where the entry still stands under the old value.
    mContenu->setObjectValueAtLocation(normalizedValue(value), l);
    if (indexFollowsCells())
        placeRowInIndex(l, positions()[l]);
}

void QVColumn::setStringValueAtLocation(const QString &text, quint32 l)
{
    if (l >= mNombre)
        return;
    mContenu->setStringValueAtLocation(text, l);
    if (indexFollowsCells())
        placeRowInIndex(l, positions()[l]);
}

bool QVColumn::containsData() const
{
    switch (mType) {
    case Number:
        for (quint32 l = 0; l < mNombre; ++l) {
            const double value = mDoubles->doubleAtLocation(l);
            // A column filled with zeros counts as holding no data, just like one filled with NaN.
            if (!std::isnan(value) && value != 0.0)
                return true;
        }
        return false;
    case Date:
        for (quint32 l = 0; l < mNombre; ++l)
            if (QVColumnOrder::dateKey(mDates->timeIntervalAtLocation(l)) != 0)
                return true;
        return false;
    case Text:
        for (quint32 l = 0; l < mNombre; ++l)
            if (!QVStringAdditions::trimBlanks(mStrings->stringViewAtLocation(l)).isEmpty())
                return true;
        return false;
    default:
        return false;
    }
}

void QVColumn::addRow()
{
    addRow(QVariant());
}

void QVColumn::addRow(const QVariant &value)
{
    mContenu->appendItem(normalizedValue(value));
    ++mNombre;
    if (!indexFollowsCells())
        return;
    // The new entry goes in last and untied, then moves to its place from there. For a third row,
    // row is 2, the entry is 4 and its starting position is 2.
    const quint32 row = mNombre - 1;
    // The table, when made, first has the row where the index has it: last.
    if (mPositionsMade.load(std::memory_order_relaxed))
        mPositions.push_back(qint32(row));
    mSortedIndex.appendInt(qint32(row << 1));
    placeRowInIndex(row, qint32(row));
}

void QVColumn::deleteRowAtLocation(quint32 l)
{
    if (l >= mNombre)
        return;
    // The cells and the count change even when the index does not follow; it is then sorted later
    // from the cells that remain.
    mContenu->deleteRowAtLocation(l);
    --mNombre;
    if (!indexFollowsCells())
        return;
    // One pass: drop the row's entry, renumber the rows after it, and keep
    // the tie bit of the entry before it honest.
    qint32 *entries = indexEntries();
    const quint32 count = mSortedIndex.numberOfItems();
    quint32 out = 0;
    for (quint32 k = 0; k < count; ++k) {
        const qint32 entry = entries[k];
        const quint32 row = quint32(entry) >> 1;
        if (row == l) {
            // An entry without a tie bit ends its run of equal values, so the entry before it has
            // nothing equal after it any more. With values 5, 5, 7 the entries are 1, 2, 4;
            // deleting row 1 clears the first to 0 and renumbers the last to 2, giving 0, 2. If
            // the dropped entry is tied, the one before it equals the next one too and keeps its
            // bit.
            if (!(entry & 1) && out > 0)
                entries[out - 1] &= ~1;
            continue;
        }
        // The row sits above the tie bit, so subtracting 2 lowers it by one and leaves the bit
        // alone.
        entries[out++] = row > l ? entry - 2 : entry;
    }
    mSortedIndex.setLength(out);
    forgetPositions();
}

void QVColumn::removeAllRows()
{
    attachContents(emptyContentsOfType(mType, 0));
}

void QVColumn::beginAppendingRows()
{
    // From here indexFollowsCells() is false and locationOfRowInIndex() answers -1, until one of
    // the ending calls.
    mAppending = true;
}

void QVColumn::endAppendingRows()
{
    // Without an open fill this does nothing, so an unmatched call costs no sort.
    if (!mAppending)
        return;
    mAppending = false;
    rebuildIndex();
}

void QVColumn::endAppendingRowsInRoom(SortingRoom &room)
{
    if (!mAppending)
        return;
    mAppending = false;
    rebuildIndex(&room);
}

double *QVColumn::mutableNumbersForBulkWrite()
{
    // A column without rows also gives null, as it has no first cell to point to.
    if (!mAppending || mType != Number || !mDoubles || mNombre == 0)
        return nullptr;
    return static_cast<double *>(mDoubles->pointerToLocation(0));
}

void QVColumn::sortContenu()
{
    rebuildIndex();
}

void QVColumn::changeContenu(std::unique_ptr<QVContaining> contents)
{
    // A refused array leaves the column as it was, and the caller is not told.
    if (!contents || !contentsFitType(contents.get(), mType))
        return;
    attachContents(std::move(contents));
}

// --- archive

void QVColumn::encodeWithCoder(QVKeyedArchiver &coder) const
{
    coder.encodeObjectForKey(QVariant(mTitre), kTitleKey);
    coder.encodeObjectForKey(mIdentifier.isNull() ? QVariant() : QVariant(mIdentifier), kIdentifierKey);
    // When the context asks for the model alone, cells, index and count are left out;
    // initWithCoder() then makes a column of no rows from such an archive.
    if (!qvListArchivedDataForModel(coder.context())) {
        // The archiver keeps the column alive while it writes, so its
        // members can be handed over without an owner of their own.
        coder.encodeObjectForKey(QVCodingPtr(mContenu), kContentKey);
        // The pointer is built with an empty owner, so releasing it never deletes the member.
        // readyIndex() sorts a waiting index first, so the entries written are in order.
        coder.encodeObjectForKey(QVCodingPtr(QVCodingPtr(), const_cast<QVIntegerArray *>(&readyIndex())),
                                 kIndexKey);
        coder.encodeIntForKey(qint32(mNombre), kNumberKey);
    }
    coder.encodeIntForKey(qint32(mType), kTypeKey);
    coder.encodeIntForKey(qint32(mContentType), kContentTypeKey);
    coder.encodeObjectForKey(mRelation ? QVCodingPtr(mRelation) : QVCodingPtr(), kRelationKey);
    coder.encodeObjectForKey(mTotal, kTotalKey);
    coder.encodeObjectForKey(mColumnPattern ? QVCodingPtr(mColumnPattern) : QVCodingPtr(), kPatternKey);
}

void QVColumn::initWithCoder(QVKeyedUnarchiver &coder)
{
    setTitre(coder.decodeStringForKey(kTitleKey));
    mIdentifier = coder.decodeStringForKey(kIdentifierKey);
    const QVariant contents = coder.decodeObjectForKey(kContentKey);
    const QVariant index = coder.decodeObjectForKey(kIndexKey);
    coder.decodeIntForKey(kNumberKey); // the count is the contents' own
    const quint32 type = quint32(coder.decodeIntForKey(kTypeKey));
    if (!isValidType(type))
        throw QVArchiveException(QVArchiveException::BadValue,
                                 QStringLiteral("QVColumn: unknown column type %1").arg(type));
    mType = type;
    mContentType = quint32(coder.decodeIntForKey(kContentTypeKey));

    std::shared_ptr<QVContaining> values = qvObjectFromVariant<QVContaining>(contents);
    if (contents.isValid() && !values)
        throw QVArchiveException(QVArchiveException::BadValue,
                                 QStringLiteral("QVColumn: the contents are not a value array"));
    // A Date column with an array of numbers is refused here, since it would leave mDates null for
    // the code that reads dates through it.
    if (values && !contentsFitType(values.get(), mType))
        throw QVArchiveException(QVArchiveException::BadValue,
                                 QStringLiteral("QVColumn: the contents do not fit the column type"));
    if (!values) {
        attachContents(emptyContentsOfType(mType, 0));
    } else {
        adoptContents(values);
        // The index is taken as written when it names every row once; one
        // that does not would send lookups outside the rows, so it is built
        // again from the values.
        const std::shared_ptr<QVIntegerArray> read = qvObjectFromVariant<QVIntegerArray>(index);
        // The count must match first: with as many entries as rows, all in range and none
        // repeated, no row can be missing. For three rows, 2, 5, 0 names rows 1, 2, 0 and passes;
        // 2, 3, 0 names row 1 twice and fails.
        bool usable = read && read->numberOfItems() == mNombre;
        if (usable) {
            // Taken over, not copied: the decoded array is this column's alone
            // (another reference to it would find it empty and be rebuilt).
            mSortedIndex = std::move(*read);
            read->setLength(0);
            // A bit a row is enough to see that it names each row once; the
            // inverse table is made when first asked for.
            std::vector<bool> named(mNombre, false);
            const qint32 *entries = mSortedIndex.constData();
            for (quint32 k = 0; k < mNombre && usable; ++k) {
                const qint32 entry = entries[k];
                const quint32 row = quint32(entry) >> 1;
                if (entry < 0 || row >= mNombre || named[row])
                    usable = false;
                else
                    named[row] = true;
            }
            // The last entry has no next one to equal, so a tie bit there is cleared: 5 becomes 4.
            if (usable && mNombre > 0 && (entries[mNombre - 1] & 1))
                mSortedIndex.setIntAtLocation(entries[mNombre - 1] & ~1, mNombre - 1);
            if (usable) {
                forgetPositions();
                // A text index was sorted in the collation of whoever wrote
                // it, or in the folded order alone by older writers: it is
                // sorted again, in the running language's, when first read.
                // Numbers and dates have one order everywhere.
                mIndexDeferred.store(mType == Text, std::memory_order_release);
            }
        }
        // Reached with no index, a wrong count or a bad entry; in the last case the rejected
        // entries are already in mSortedIndex and must be replaced.
        if (!usable)
            rebuildIndex();
    }

    const QVariant relation = coder.decodeObjectForKey(kRelationKey);
    // A formula of another class is read as no formula, whereas a pattern of another class, below,
    // refuses the whole column.
    mRelation = qvObjectFromVariant<QVColumnFormula>(relation);
    mTotal = coder.decodeObjectForKey(kTotalKey);
    const QVariant pattern = coder.decodeObjectForKey(kPatternKey);
    mColumnPattern = qvObjectFromVariant<QVColumnPattern>(pattern);
    if (pattern.isValid() && !mColumnPattern)
        throw QVArchiveException(QVArchiveException::BadValue,
                                 QStringLiteral("QVColumn: the column pattern is of another class"));
}
