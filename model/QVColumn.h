#pragma once
// One column of a list: title, permanent identifier, type, one value per
// stored row, and a sorted index of its stored rows that every change keeps
// up to date, so that sorting, searching and breaks never sort from scratch.
//
// The index holds one entry per stored row: (row << 1) | tie, read in
// ascending value order (QVColumnOrder: texts in the running language's
// collation, kept with the index and followed when the language changes,
// the index then sorted again when first read); the tie bit says the entry's value
// equals the next entry's, and the last entry never has it. An inverse table
// gives each stored row's position in the index in constant time; it is made
// when first asked for (a cell edit, a search by range), not with the index,
// so that a list read or imported whole does not carry it until it is used.
//
// A changed or added cell moves its row by bisection and one shift of the
// entries between its old and new place. Building the index of many values
// at once (a new column, imports, type conversions, a rebuild) sorts once.
// A formula that rewrites many cells at a time (a running sum below an
// edited cell) leaves the index to be sorted when something first reads it:
// every reader goes through index() or the members below, which sort first.
// Either way equal values keep their rows in stored order, so that the same
// values always give the same index, whatever edits (and undos) led to them.

#include "model/QVColumnFormatters.h"
#include "model/QVColumnFormula.h"
#include "model/QVIndexMethods.h"
#include "platform/QVCoding.h"
#include "values/QVContaining.h"
#include "values/QVIntegerArray.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class QVColumnPattern;
class QVDateArray;
class QVDoubleArray;
class QVNumberFormatter;
class QVProgress;
class QVStringArray;
class QVTextCollation;
class QV_DateSearch;

class QVColumn : public QVCoding
{
public:
    enum Type : quint32
    {
        Text = 0,
        Number = 16,
        Date = 32
    };
    static bool isValidType(quint32 type) { return type == Text || type == Number || type == Date; }

    // Archive keys.
    static constexpr QLatin1StringView kTitleKey{"QVColumn_Title"};
    static constexpr QLatin1StringView kIdentifierKey{"QVColumn_Identifier"};
    static constexpr QLatin1StringView kContentKey{"QVColumn_Content"};
    static constexpr QLatin1StringView kIndexKey{"QVColumn_Index"};
    static constexpr QLatin1StringView kNumberKey{"QVColumn_Number"};
    static constexpr QLatin1StringView kTypeKey{"QVColumn_Type"};
    static constexpr QLatin1StringView kContentTypeKey{"QVColumn_Content_Type"};
    static constexpr QLatin1StringView kRelationKey{"QVColumn_Relation"};
    static constexpr QLatin1StringView kTotalKey{"QVColumn_Total"};
    static constexpr QLatin1StringView kPatternKey{"QVColumn_Pattern"};

    // A text column of one empty row (the archive's factory uses it too).
    QVColumn();
    ~QVColumn() override;
    QVColumn(const QVColumn &) = delete;
    QVColumn &operator=(const QVColumn &) = delete;

    // A column of `length` empty values of the type, titled by the type, with
    // a new own column pattern and no identifier; nothing for another type.
    static std::shared_ptr<QVColumn> columnOfDataType(quint32 type, quint32 length);

    // --- identity
    QString titre() const { return mTitre; }
    // Keeps the title case-folded too, for the comparisons of compareWithName.
    void setTitre(const QString &title);
    QString identifier() const { return mIdentifier; }
    // Gives the identifier to the own column pattern too.
    void setIdentifier(const QString &identifier);
    quint32 type() const { return mType; }
    quint32 contentType() const { return mContentType; }
    void setContentType(quint32 contentType) { mContentType = contentType; }
    quint32 nombre() const { return mNombre; }
    bool isEqual(const QVColumn &other) const { return mIdentifier == other.mIdentifier; }
    // Titles in the running language's collation (case ignored).
    int compareWithName(const QVColumn &other) const;

    const QVContaining *contenu() const { return mContenu.get(); }
    // Sorted first when a bulk change left it to be made.
    const QVIntegerArray &index() const { return readyIndex(); }
    // Replace without rebuilding anything; the caller keeps them in step
    // (same count, an index that is a permutation of the rows).
    void setContenu(std::unique_ptr<QVContaining> contents);
    void setIndex(const QVIntegerArray &index);

    const QVColumnFormulaPtr &relation() const { return mRelation; }
    void setRelation(QVColumnFormulaPtr relation) { mRelation = std::move(relation); }
    // The state of the formula, 0 without one.
    qint32 relationType() const { return mRelation ? mRelation->relationType() : 0; }
    const QVariant &total() const { return mTotal; }
    void setTotal(const QVariant &total) { mTotal = total; }
    const std::shared_ptr<QVColumnPattern> &columnPattern() const { return mColumnPattern; }
    void setColumnPattern(std::shared_ptr<QVColumnPattern> pattern) { mColumnPattern = std::move(pattern); }

    // "" for text, NaN for numbers, the null date for dates; invalid otherwise.
    static QVariant defaultValueForType(quint32 type);
    QVariant emptyValue() const;
    static QVFormatterPtr defaultFormatterForType(quint32 type)
    {
        return QVColumnFormatters::defaultFormatterForType(type);
    }

    // --- values (l is a stored row)
    QVariant objectValueAtLocation(quint32 l) const { return mContenu->objectValueAtLocation(l); }
    // Stores the value (nothing or a value of another type: the empty value)
    // and moves the row to its place in the index.
    void setObjectValueAtLocation(const QVariant &value, quint32 l);
    void setStringValueAtLocation(const QString &text, quint32 l);
    QString stringValueAtLocationFormatter(quint32 l, const QVFormatter *formatter) const
    {
        return mContenu->stringValueAtLocationFormatter(l, formatter);
    }
    // Whether some row holds data: a number neither NaN nor 0, a date not
    // null, a text not blank.
    bool containsData() const;

    // --- rows
    // Appends a row of the empty value, or of the value (nothing: the empty
    // value), and places it in the index.
    void addRow();
    void addRow(const QVariant &value);
    void deleteRowAtLocation(quint32 l);
    void removeAllRows();
    // Many rows at once, in one pass over the cells and the index whatever
    // their count (QVColumnRows.cpp). `rows` are stored rows, ascending,
    // without repeats. Taking answers the rows' values, in that order, as an
    // array of the column's kind; putting back places the values (null: the
    // empty value) so that they end at `rows`, the other rows keeping their
    // order. Rows past the end are not taken.
    std::unique_ptr<QVContaining> takeRowsAtLocations(const std::vector<quint32> &rows);
    void insertRowsAtLocations(const std::vector<quint32> &rows, const QVContaining *values);

    // Many cells written at once (QVColumnCells.cpp), for the commands over
    // many cells (clear, cut, paste, replace) and their undo. `rows` are
    // stored rows, ascending, without repeats; `values` an array of the
    // column's kind, one value a row, in that order. The column ends as if
    // each value were stored with setObjectValueAtLocation, in one pass over
    // the cells and one over the index (merged for few rows, sorted again
    // for many), not a shift of the cells and of the index per row.
    //
    // The column's cells and index, whole.
    struct Cells
    {
        std::shared_ptr<QVContaining> contents;
        QVIntegerArray index;
        // The collation a text index is in.
        const QVTextCollation *collation = nullptr;
    };
    // `count` empty values of the column's kind.
    std::unique_ptr<QVContaining> emptyValues(quint32 count) const
    {
        return emptyContentsOfType(mType, count);
    }
    // Whether the cell holds the empty value (for a date, a null or
    // unreadable instant: what the order counts as empty).
    bool isEmptyAtLocation(quint32 l) const;
    // The values, each as setObjectValueAtLocation would store it.
    std::unique_ptr<QVContaining> contentsOfValues(const std::vector<QVariant> &values) const;
    // `count` times the value, read once.
    std::unique_ptr<QVContaining> contentsOfValue(const QVariant &value, quint32 count) const;
    // The cells of the rows, in that order.
    std::unique_ptr<QVContaining> valuesAtLocations(const std::vector<quint32> &rows) const;
    // The cells and index the column would have with the values written;
    // the column is only read, so that a long command works them out on
    // another thread while the window goes on painting it.
    Cells cellsWithValuesAtLocations(const std::vector<quint32> &rows, const QVContaining &values) const;
    // Installs cells of as many rows as the column has (a kind other than
    // the column's, or another count, is refused: false); the column's own
    // come back in `cells`.
    bool exchangeCells(Cells &cells);
    // Writes the values, and gives back in `values` what the cells held:
    // applied twice, the column is as it was. With `prepared` (the
    // cellsWithValuesAtLocations of the same writes), installs it; a few
    // rows are written one by one.
    void exchangeValuesAtLocations(const std::vector<quint32> &rows, std::unique_ptr<QVContaining> &values,
                                   Cells *prepared = nullptr);
    // Whether exchangeValuesAtLocations writes so many rows one by one
    // (nothing to work out ahead).
    bool writesOneByOne(std::size_t rows) const;

    // Between these two, addRow only appends values; the index is built once
    // at the end. For imports and other fills of many rows.
    void beginAppendingRows();
    void endAppendingRows();
    // Room for the rows being sorted by index builds made one after another
    // on one thread (an import builds an index per column): the pages of
    // room already written cost far less to write again than fresh ones.
    // Grows to the longest column sorted in it; given back when destroyed.
    class SortingRoom
    {
    public:
        SortingRoom() = default;
        ~SortingRoom();
        SortingRoom(const SortingRoom &) = delete;
        SortingRoom &operator=(const SortingRoom &) = delete;

    private:
        friend class QVColumn;
        // Made or grown for `bytes`.
        void reserve(std::size_t bytes);
        void *mItems = nullptr;
        std::size_t mBytes = 0;
    };
    // endAppendingRows, its sort made in `room`.
    void endAppendingRowsInRoom(SortingRoom &room);
    // Ends the fill without sorting: the index is made when first read.
    // Changes of rows and cells until then only change the cells.
    void endAppendingRowsDeferringIndex();
    // Whether the index waits to be made (for tests).
    bool isIndexDeferred() const { return mIndexDeferred.load(std::memory_order_acquire); }
    bool isAppendingRows() const { return mAppending; }
    // The cells of a number column, to write in place between
    // beginAppendingRows and endAppendingRows (which rebuilds the index from
    // them): nombre() doubles. Null outside such a fill or for another type.
    double *mutableNumbersForBulkWrite();

    // The index position of the row, -1 when there is no such row.
    qint32 locationOfRowInIndex(quint32 l) const
    {
        if (mAppending)
            return -1;
        const std::vector<qint32> &positions = readyPositions();
        return l < positions.size() ? positions[l] : -1;
    }

    // Rebuilds the whole index from the values.
    void sortContenu();
    // The same, texts in the folded order alone, without the collation, as
    // indexes were sorted before they followed the language: for measuring
    // the one against the other. The index is sorted again when next read.
    void sortContenuInFoldedOrder();
    // The collation the index of a text column is in (nothing before the
    // first sort).
    const QVTextCollation *collation() const { return mCollation; }
    // Takes a value array of nombre() values and rebuilds the index from it.
    void changeContenu(std::unique_ptr<QVContaining> contents);

    // --- sorting primitives
    // The index entries with their tie bits, reversed when descending: the
    // rows of equal values then still come in stored order, and a tie bit
    // says the entry equals the one before it.
    QVIntegerArray getMainIndexInAscendingOrder(bool ascending) const;
    // The same as plain stored rows.
    QVIntegerArray getSortedRowsInAscendingOrder(bool ascending) const;
    // Refines the tie runs of `working` (a main index in the main key's
    // direction) by this column's order; true when no tie is left. A step
    // of `progress` per entry of `working` passed; once it is cancelled the
    // refining stops part way (true).
    bool refineSortMainOrderIsAscendingOrderIsAscending(QVIntegerArray &working, bool mainAscending,
                                                        bool ascending, QVProgress *progress = nullptr) const;
    // Each stored row's rank: the number of distinct smaller values.
    std::vector<quint32> ranksOfRows() const;

    // --- searching primitives
    // The index positions of the values equal to `value` (nothing: the empty
    // value); when none is equal, length 0 at the place it would go.
    QVRange findValueInIndex(const QVariant &value) const;
    // The index positions of the texts whose letters begin with those of
    // `text`, as the collation reads letters: case and accents ignored
    // (Pérez and Penalva begin with "pé"), a letter of the language's own
    // kept apart (Peña does not begin with "pen" in Spanish). Text columns
    // only: nothing for other columns and for a null text.
    QVRange findBeginsWithInIndex(const QString &text) const;
    // From range.location, the consecutive index entries whose texts begin
    // with `text` as above (none when the entry there does not); the
    // range's length is not read.
    QVRange findBeginsWithFromRange(const QString &text, QVRange range) const;
    // Keep, in order, the stored rows whose index position lies inside the
    // range (or outside it); the array shrinks to them; answers their count.
    quint32 keepRowsInsideRange(QVIntegerArray &rows, bool inside, QVRange range) const;
    // Date columns: the rows whose date the criterion accepts under the rule;
    // an empty cell only under 2 (different).
    quint32 keepRowsWithObjectInSearchMask(QVIntegerArray &rows, const QV_DateSearch *criterion,
                                           int searchMask) const;
    // Date columns: 7 keeps the rows between the two criteria (rules 6 and
    // 4), 8 the rows outside (empty cells too); any other code keeps nothing.
    quint32 keepRowsWithObjectMinMaxInSearchMask(QVIntegerArray &rows, const QV_DateSearch *minimum,
                                                 const QV_DateSearch *maximum, int searchMask) const;
    // Text columns: the rows whose text contains `text` (or does not), case ignored.
    quint32 keepRowsWithSubstringInside(QVIntegerArray &rows, const QString &text, bool inside) const;

    // --- type change
    // Whether the first `lines` rows (all when 0) convert to `newType`
    // without losing data. From text to number, collects into `durations`
    // the duration formats that read every examined text. The texts read
    // advance `progress`; once it is cancelled the answer means nothing.
    bool canChangeTypeWithoutLoss(quint32 newType, quint32 lines,
                                  QList<std::shared_ptr<const QVNumberFormatter>> *durations = nullptr,
                                  QVProgress *progress = nullptr) const;
    // Converts to `newType`; with `contents` given, takes them instead (the
    // undo of a conversion). Texts that cannot be read become empty values.
    // With `former`, the cells and index the column had are handed over
    // whole instead of dropped, for exchangeTypedCells to bring back.
    void changeType(quint32 newType, const QVFormatter *oldFormatter, const QVFormatter *newFormatter,
                    std::unique_ptr<QVContaining> contents = nullptr, Cells *former = nullptr);
    // The cells and index the column would have converted to `newType` by
    // changeType; the column is only read, so that a long change works them
    // out on another thread while the window goes on painting it. Nothing
    // (no contents) for the column's own type or once `progress` is
    // cancelled.
    Cells convertedCells(quint32 newType, const QVFormatter *oldFormatter, const QVFormatter *newFormatter,
                         QVProgress *progress = nullptr) const;
    // Installs cells of `type` (another type's, or the column's own) with
    // their index, as many as the column has rows: the column takes both,
    // and gives back its own type, cells and index in their place. Nothing
    // is read, converted or sorted: the undo and redo of a type change.
    // False, and nothing changed, when the cells do not fit.
    bool exchangeTypedCells(quint32 &type, Cells &cells);

    // --- checks, for tests and after reading
    // Whether the index is a permutation in value order with exact tie bits
    // and the inverse table matches it.
    bool isIndexConsistent() const;
    // -1, 0 or 1: the values of two stored rows in the column's order.
    int compareRows(quint32 a, quint32 b) const;

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVColumn"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    // A value being placed or searched for, in the form compared.
    struct Probe
    {
        std::uint64_t key = 0; // numbers and dates
        QString owned;         // a text value searched for
        QStringView text;      // texts: owned, or a cell (cells do not move while a row is placed)
    };

    // A column of cells being worked out beside this one (its type and the
    // cells, without title, pattern nor index), whose index members then
    // sort or merge.
    struct ShadowTag
    {
    };
    QVColumn(ShadowTag, quint32 type, std::shared_ptr<QVContaining> contents);
    // Rows put in or written among so many more rows are merged into the
    // index; beyond, the index is sorted again.
    static constexpr quint32 kRowsMergedPerRebuild = 64;
    // The index made of `kept` (entries of the column's rows other than
    // `fresh`, in order, with exact tie bits among them) and the rows of
    // `fresh`, each placed by its value.
    void mergeFreshRows(const std::vector<qint32> &kept, std::vector<quint32> fresh);

    void setType(quint32 type);
    // The values converted to `newType`, as changeType reads them; null
    // once `progress` is cancelled.
    std::unique_ptr<QVContaining> convertedContents(quint32 newType, const QVFormatter *oldFormatter,
                                                    const QVFormatter *newFormatter,
                                                    QVProgress *progress) const;
    // The cells, without touching the index.
    void adoptContents(std::shared_ptr<QVContaining> contents);
    void attachContents(std::shared_ptr<QVContaining> contents);
    static bool contentsFitType(const QVContaining *contents, quint32 type);
    static std::unique_ptr<QVContaining> emptyContentsOfType(quint32 type, quint32 length);
    QVariant normalizedValue(const QVariant &value) const;

    Probe probeOfRow(quint32 row) const;
    // Fills in place: a text probe views its own copy of the text.
    void probeOfValue(const QVariant &value, Probe &probe) const;
    int compareProbeWithRow(const Probe &probe, quint32 row) const;
    int compareProbeWithEntry(const Probe &probe, quint32 k) const
    {
        return compareProbeWithRow(probe, quint32(readyIndex().constData()[k]) >> 1);
    }
    std::uint64_t keyOfRow(quint32 row) const;

    qint32 *indexEntries()
    {
        readyIndex();
        return static_cast<qint32 *>(mSortedIndex.pointerToLocation(0));
    }
    // The index, sorted first when it was deferred. Const readers may ask
    // from several threads at once.
    const QVIntegerArray &readyIndex() const
    {
        if (mIndexDeferred.load(std::memory_order_acquire) || collationChanged()) [[unlikely]]
            makeDeferredIndex();
        return mSortedIndex;
    }
    void makeDeferredIndex() const;
    // Whether a text index is in another collation than the running
    // language's: it waits to be sorted again, as a deferred one does.
    bool collationChanged() const;
    // The collation the index is in, the running language's before any.
    const QVTextCollation &textCollation() const;
    // Whether changes of cells and rows must keep the index in step: not
    // while appending, nor while the index waits to be made from the cells.
    bool indexFollowsCells() const
    {
        return !mAppending && !mIndexDeferred.load(std::memory_order_relaxed) && !collationChanged();
    }
    void placeRowInIndex(quint32 row, qint32 b);
    void rebuildIndex(SortingRoom *room = nullptr);
    // With no collation, texts in the folded order alone.
    void sortIndexEntries(SortingRoom *room, const QVTextCollation *collation);
    // The inverse table, made from the index when it is not at hand. Const
    // readers may ask from several threads at once.
    const std::vector<qint32> &readyPositions() const;
    std::vector<qint32> &positions() { return const_cast<std::vector<qint32> &>(readyPositions()); }
    // The index changed as a whole: the inverse table is made again when asked for.
    void forgetPositions();

    QString mTitre;
    QString mFoldedTitre; // mTitre case-folded, made once per title
    QString mIdentifier;
    quint32 mType = Text;
    quint32 mContentType = 0;
    std::shared_ptr<QVContaining> mContenu; // owned alone; shared only with the archiver
    // Typed views of mContenu, for the comparisons.
    QVStringArray *mStrings = nullptr;
    QVDoubleArray *mDoubles = nullptr;
    QVDateArray *mDates = nullptr;
    QVIntegerArray mSortedIndex; // read through readyIndex()
    // The order of a text index (numbers and dates need none); the running
    // language's when the index was last sorted.
    const QVTextCollation *mCollation = nullptr;
    mutable std::atomic<bool> mIndexDeferred{false};
    mutable std::mutex mIndexMaking;
    mutable std::vector<qint32> mPositions; // stored row -> index position, once made
    mutable std::atomic<bool> mPositionsMade{false};
    mutable std::mutex mPositionsMaking;
    quint32 mNombre = 0;
    bool mAppending = false;
    QVColumnFormulaPtr mRelation;
    QVariant mTotal;
    std::shared_ptr<QVColumnPattern> mColumnPattern;
};

using QVColumnPtr = std::shared_ptr<QVColumn>;
