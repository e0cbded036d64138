#pragma once
// The root object of a document and of a template: the whole data model of
// one list. It owns every column, the displayed rows, the current
// presentation and sort, label and sheet designs, comment, note and the
// per-document preferences.
//
// Vocabulary:
// - a stored row is a row of data, the same location 0..n-1 in every column;
// - the displayed rows are what the table shows, in display order: an entry
//   e >= 0 is stored row e, an entry -n is break line n of the breaks;
// - a visible index is a position in the current presentation's order.
//
// The class is split by concern: QVList.cpp (fields, columns), QVListRows.cpp
// (rows and values at displayed rows), QVListPattern.cpp (presentations and
// per-column settings), QVListPreferences.cpp (preferences, comment, sample
// rows), QVListSort.cpp (sorting), QVListDesigns.cpp (labels and sheets),
// QVListSearch.cpp (searches), QVListQuickSearch.cpp (quick search),
// QVListBreaks.cpp (break rows),
// QVListStyle.cpp (styles), QVListStyleAttributes.cpp (style attributes and
// their resolution), QVListTask.cpp (tasks).
//
// Positions and indexes are the caller's responsibility, as in the table:
// lookups that find nothing answer nothing or kQVNotFound, and operations
// given a position out of range change nothing.

#include "model/QVBreaks.h"
#include "model/QVColumn.h"
#include "model/QVColumnPattern.h"
#include "model/QVIdentifier.h"
#include "model/QVLabel.h"
#include "model/QVPattern.h"
#include "model/QVQuickSearchItem.h"
#include "model/QVSearchPattern.h"
#include "model/QVSheet.h"
#include "model/QVSortPattern.h"
#include "model/QVStyleBackgroundImage.h"
#include "model/QVStyleStore.h"
#include "model/QVTaskFolder.h"
#include "platform/QVCoding.h"
#include "platform/QVFoundationValues.h"
#include "values/QVIntegerArray.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class QVProgress;

class QVList : public QVCoding
{
public:
    // The type tag and version the archive writes.
    static constexpr quint32 kFileType = 0x51524C31; // "QRL1"
    static constexpr quint32 kFileVersion = 2;

    // Preference keys.
    static constexpr QLatin1StringView kWindowFrameKey{"Window Frame"};
    static constexpr QLatin1StringView kSplitViewVerticalKey{"SplitView Vertical"};
    static constexpr QLatin1StringView kSplitViewVerticalSBCKey{"SplitView Vertical SBC"};
    static constexpr QLatin1StringView kSplitViewSourceKey{"SplitView Source"};
    static constexpr QLatin1StringView kSplitViewSourceSBCKey{"SplitView Source SBC"};
    static constexpr QLatin1StringView kSplitViewHorizontalKey{"SplitView Horizontal"};
    static constexpr QLatin1StringView kOutlineViewSortOrderTaskKey{"OutlineView Sort Order Task"};

    // The text a break row shows in place of a cell.
    static constexpr QLatin1StringView kBreakRowText{"rupture"};

    // An undoable cell edit: applying it with cellValueFromDictionary swaps
    // the cell's value with `value`, so that applying it again undoes it.
    struct CellEditRecord
    {
        QVariant value;
        QVColumnPtr column;
        quint32 location = 0; // the stored row
        QVIdentifierPtr identifier;
    };

    // An undoable column addition or deletion: each of addColumnFromDictionary
    // and deleteColumnFromDictionary turns the record into the other's.
    struct ColumnRecord
    {
        QVColumnPtr column;
        // Visible index -> column pattern, where the column shows.
        std::optional<QVPattern::PatternsByPosition> currentPatterns;
        // Where a new column goes (the end when absent).
        std::optional<quint32> location;
        // The type of a new column.
        quint32 columnType = 0;
    };

    // No columns, no rows, a new presentation, a sort named "Sans", the
    // default label and sheet designs; no preference dictionary yet.
    QVList();
    ~QVList();
    QVList(const QVList &) = delete;
    QVList &operator=(const QVList &) = delete;

    // --- fields
    quint32 fileType() const { return mFileType; }
    void setFileType(quint32 type) { mFileType = type; }
    // The version read from the archive; 0 for a list made new.
    quint32 fileVersion() const { return mFileVersion; }
    void setFileVersion(quint32 version) { mFileVersion = version; }
    bool isListDirty() const { return mListDirty; }
    void setListDirty(bool dirty) { mListDirty = dirty; }
    quint32 listDisplayType() const { return mListDisplayType; }
    void setListDisplayType(quint32 type) { mListDisplayType = type; }
    quint32 listDisplayMode() const { return mListDisplayMode; }
    void setListDisplayMode(quint32 mode) { mListDisplayMode = mode; }
    quint32 editorIdentifier() const { return mEditorIdentifier; }
    void setEditorIdentifier(quint32 identifier) { mEditorIdentifier = identifier; }
    QString taskEditorTabViewItemIdentifier() const { return mTaskEditorTabViewItemIdentifier; }
    void setTaskEditorTabViewItemIdentifier(const QString &identifier)
    {
        mTaskEditorTabViewItemIdentifier = identifier;
    }
    QString noteEditorTabViewItemIdentifier() const { return mNoteEditorTabViewItemIdentifier; }
    void setNoteEditorTabViewItemIdentifier(const QString &identifier)
    {
        mNoteEditorTabViewItemIdentifier = identifier;
    }

    const QVPatternPtr &currentPattern() const { return mCurrentPattern; }
    void setCurrentPattern(QVPatternPtr pattern);
    bool isCurrentPatternDirty() const { return mCurrentPatternDirty; }
    void setCurrentPatternDirty(bool dirty) { mCurrentPatternDirty = dirty; }
    const QVSortPatternPtr &currentSort() const { return mCurrentSort; }
    void setCurrentSort(QVSortPatternPtr sort);
    bool isCurrentSortDirty() const { return mCurrentSortDirty; }
    void setCurrentSortDirty(bool dirty) { mCurrentSortDirty = dirty; }
    bool isCurrentSearchDirty() const { return mCurrentSearchDirty; }
    void setCurrentSearchDirty(bool dirty) { mCurrentSearchDirty = dirty; }
    bool isCurrentTaskDirty() const { return mCurrentTaskDirty; }
    void setCurrentTaskDirty(bool dirty) { mCurrentTaskDirty = dirty; }
    bool isCurrentStyleDirty() const { return mCurrentStyleDirty; }
    void setCurrentStyleDirty(bool dirty) { mCurrentStyleDirty = dirty; }

    // The task editor's sort and search tables: kept and saved, not read here.
    qint32 editorSortSortOrder() const { return mEditorSortSortOrder; }
    void setEditorSortSortOrder(qint32 order) { mEditorSortSortOrder = order; }
    qint32 editorSortSortColumn() const { return mEditorSortSortColumn; }
    void setEditorSortSortColumn(qint32 column) { mEditorSortSortColumn = column; }
    const QVariantList &editorSortSortColumns() const { return mEditorSortSortColumns; }
    void setEditorSortSortColumns(const QVariantList &columns) { mEditorSortSortColumns = columns; }
    qint32 editorSearchSortOrder() const { return mEditorSearchSortOrder; }
    void setEditorSearchSortOrder(qint32 order) { mEditorSearchSortOrder = order; }
    qint32 editorSearchSortColumn() const { return mEditorSearchSortColumn; }
    void setEditorSearchSortColumn(qint32 column) { mEditorSearchSortColumn = column; }
    const QVariantList &editorSearchSortColumns() const { return mEditorSearchSortColumns; }
    void setEditorSearchSortColumns(const QVariantList &columns) { mEditorSearchSortColumns = columns; }

    bool breaksHidden() const { return mBreaksHidden; }
    void setBreaksHidden(bool hidden) { mBreaksHidden = hidden; }
    bool hasComputedBreaks() const { return mHasComputedBreaks; }
    void setHasComputedBreaks(bool computed) { mHasComputedBreaks = computed; }
    bool hasManualBreaks() const { return mHasManualBreaks; }
    void setHasManualBreaks(bool manual) { mHasManualBreaks = manual; }
    bool datasHidden() const { return mDatasHidden; }
    void setDatasHidden(bool hidden) { mDatasHidden = hidden; }

    QString quickSearchFilterString() const { return mQuickSearchFilterString; }
    void setQuickSearchFilterString(const QString &text) { mQuickSearchFilterString = text; }
    const QStringList &quickSearchRecentSearches() const { return mQuickSearchRecentSearches; }
    void setQuickSearchRecentSearches(const QStringList &searches) { mQuickSearchRecentSearches = searches; }

    // --- columns and identifiers
    // Every column, visible or hidden, in title order.
    const std::vector<QVColumnPtr> &columns() const { return mColumns; }
    void setColumns(std::vector<QVColumnPtr> columns) { mColumns = std::move(columns); }
    const QHash<QString, QVColumnPtr> &keyColumns() const { return mKeyColumns; }
    void setKeyColumns(QHash<QString, QVColumnPtr> keyColumns) { mKeyColumns = std::move(keyColumns); }
    void updateKeyColumns();

    QVColumnPtr columnWithIdentifier(const QString &identifier) const
    {
        return mKeyColumns.value(identifier);
    }
    QVColumnPtr columnAtIndex(quint32 visibleIndex) const;
    QString identifierOfColumnAtIndex(quint32 visibleIndex) const;
    quint32 indexOfColumnWithIdentifier(const QString &identifier) const;
    bool isColumnWithIdentifierVisible(const QString &identifier) const;
    bool isColumnVisible(const QVColumn &column) const
    {
        return isColumnWithIdentifierVisible(column.identifier());
    }
    QVIdentifierPtr identifierForVisibleColumnAtIndex(quint32 visibleIndex) const;
    QStringList identifiersOfColumns() const;
    QStringList namesOfColumns() const;
    std::vector<QVColumnPtr> columnsWithTitle(const QString &title) const;
    quint32 numberOfColumns() const { return quint32(mColumns.size()); }
    quint32 numberOfVisibleColumns() const { return mCurrentPattern->count(); }

    QString titleOfColumnWithIdentifier(const QString &identifier) const;
    QString titleOfColumnAtIndex(quint32 visibleIndex) const;
    void setTitleOfColumnAtIndex(const QString &title, quint32 visibleIndex);
    // The column's type; kQVNotFound without such a column.
    quint32 typeOfColumnWithIdentifier(const QString &identifier) const;
    quint32 typeOfColumnAtIndex(quint32 visibleIndex) const;

    // A new column of empty values with the next identifier; nothing for an
    // unknown type. The presentation is not touched.
    QVColumnPtr addColumnOfDataType(quint32 type);
    // Columns of empty values of the types, titled by `titles` in turn,
    // each given the next identifier in turn, as addColumnOfDataType makes
    // them one at a time; a null column for an unknown type, which is not
    // added. The columns are sorted by title once, after the last.
    std::vector<QVColumnPtr> addColumnsOfDataTypes(const QList<quint32> &types, const QStringList &titles);
    // Gives the column the next identifier and adds it.
    void addColumn(const QVColumnPtr &column);
    // The undoable pair of the column commands; false when nothing was done.
    bool addColumnFromDictionary(ColumnRecord &record);
    bool deleteColumnFromDictionary(ColumnRecord &record);

    quint32 nextColumnIdentifier() const { return mNextColumnIdentifier; }
    void setNextColumnIdentifier(quint32 next) { mNextColumnIdentifier = next; }
    static QString columnIdentifierWithNumber(quint32 number);
    // The number after "Rang " (0 when there is none).
    static qint32 numberOfColumnIdentifier(const QString &identifier);
    // Identifiers by number: -1, 0 or 1.
    static int compareColumnIdentifiers(const QString &a, const QString &b);

    // --- rows
    quint32 numberOfRecordedRows() const { return mNumberOfRecordedRows; }
    void setNumberOfRecordedRows(quint32 count) { mNumberOfRecordedRows = count; }
    quint32 numberOfDisplayedRows() const { return mNumberOfDisplayedRows; }
    void setNumberOfDisplayedRows(quint32 count) { mNumberOfDisplayedRows = count; }
    const QVIntegerArray &currentRows() const { return mCurrentRows; }
    // Nothing gives an empty array.
    void setCurrentRows(const QVIntegerArray &rows);
    void setCurrentRows(QVIntegerArray &&rows);
    void setCurrentRows(std::nullopt_t);
    const std::optional<QVIntegerArray> &currentRowsBeforeHideDatas() const
    {
        return mCurrentRowsBeforeHideDatas;
    }
    void setCurrentRowsBeforeHideDatas(std::optional<QVIntegerArray> rows)
    {
        mCurrentRowsBeforeHideDatas = std::move(rows);
    }
    const std::optional<QVIntegerArray> &currentRowsBeforeHideBreaks() const
    {
        return mCurrentRowsBeforeHideBreaks;
    }
    void setCurrentRowsBeforeHideBreaks(std::optional<QVIntegerArray> rows)
    {
        mCurrentRowsBeforeHideBreaks = std::move(rows);
    }
    // Gives the rows kept by the hide modes for `datas` and `breaks`, and
    // keeps theirs in their place.
    void exchangeCurrentRowsBeforeHide(std::optional<QVIntegerArray> &datas, std::optional<QVIntegerArray> &breaks)
    {
        mCurrentRowsBeforeHideDatas.swap(datas);
        mCurrentRowsBeforeHideBreaks.swap(breaks);
    }

    // A new stored row of empty values, shown at displayed position p.
    void addRow(quint32 p);
    // The same without touching the columns: the caller appends one value
    // to every column itself.
    void addRowWithoutColumns(quint32 p);
    // `count` such rows shown after the displayed rows, as many
    // addRowWithoutColumns at the end would, in one step.
    void addRowsWithoutColumns(quint32 count);
    void addBreakRow(quint32 p, qint32 entry);
    // Removes stored row r everywhere; displayed entries above it move down
    // by one so that they name the same data. A negative r changes nothing.
    void deleteRecordedRow(qint32 r);
    // The stored row shown at p; nothing for a break row.
    void deleteDisplayedRow(quint32 p);
    void deleteBreakRow(quint32 p);
    void removeAllRows();

    // Many stored rows at once, in one pass over each column and over the
    // displayed rows whatever their count. `rows` are stored rows, ascending,
    // without repeats. Taking them out removes their displayed entries and
    // renumbers the others so that they name the same data, and answers
    // their values column by column (in the order of the rows). Putting them
    // back places them so that they end at `rows` (the numbering they had),
    // with the values kept for each column and empty values in the others;
    // displayed entries are renumbered, and the rows put back are not shown.
    struct StoredRowsValues
    {
        std::vector<std::pair<QVColumnPtr, std::shared_ptr<QVContaining>>> columns;
    };
    StoredRowsValues deleteRecordedRows(const std::vector<quint32> &rows);
    void insertRecordedRows(const std::vector<quint32> &rows, const StoredRowsValues &values);
    // `count` new stored rows of empty values, stored last and shown from
    // displayed position p on (the end when p is past it).
    void addRows(quint32 p, quint32 count);

    // The entry at p; the first displayed position of stored row r (-1 when
    // it is not displayed).
    qint32 whereIsRecordedDisplayedRow(quint32 p) const;
    qint32 whereIsDisplayedRecordedRow(qint32 r) const;
    // Identifier -> value of every column at stored row r.
    QVariantMap columnsValuesForRow(quint32 r) const;
    void setColumnsValuesForRow(const QVariantMap &values, quint32 r);

    // --- formulas of columns
    QVColumnFormulaPtr relationOfColumnAtIndex(quint32 visibleIndex) const;
    QVColumnFormulaPtr relationOfColumnWithIdentifier(const QString &identifier) const;
    qint32 relationTypeOfColumnAtIndex(quint32 visibleIndex) const;
    // Gives the visible column the formula; without a formula (or one that
    // did not compile) the column's displayed stored rows become empty.
    void setRelationOfColumnAtIndex(const QVColumnFormulaPtr &relation, quint32 visibleIndex);

    // --- values at displayed rows (p is a displayed position)
    // A break row answers its break line's value: shown (by the column
    // pattern's total type) for an identifier, as stored for a column.
    QVariant objectValueForIdentifierRow(const QVIdentifier &identifier, quint32 p) const;
    QVariant objectValueForColumnRow(const QVColumn &column, quint32 p) const;
    // The value at the nearest stored row displayed above p; nothing at a
    // break row or when there is none.
    QVariant objectValueForColumnPreviousRow(const QVColumn &column, quint32 p) const;
    void setObjectValueForColumnRow(const QVariant &value, QVColumn &column, quint32 p);
    // "rupture" for a break row, else the visible column's text.
    QString stringForRowColumn(quint32 p, quint32 visibleIndex) const;
    // Null for a break row or when no stored row is displayed above.
    QString stringForPreviousRowColumn(quint32 p, quint32 visibleIndex) const;
    // Every visible column's text, tab-separated, ended by "\n".
    QString stringForRow(quint32 p) const;
    bool shouldEditForIdentifierRow(const QVIdentifier &identifier, quint32 p) const;
    QVariant totalForIdentifier(const QVIdentifier &identifier) const;

    // Nothing for a break row or when the cell already holds the value
    // (nothing counts as the empty value).
    std::optional<CellEditRecord> prepareToSetObjectValueForIdentifierRow(const QVariant &value,
                                                                          const QVIdentifierPtr &identifier,
                                                                          quint32 p) const;
    void cellValueFromDictionary(CellEditRecord &record);
    // The displayed position of the record's row and the visible index of its
    // column, kQVNotFound for either when not shown.
    void cellLocationFromDictionary(const CellEditRecord &record, quint32 *row, quint32 *column) const;

    // --- the current presentation and per-column settings
    QVColumnPatternPtr columnPatternAtIndex(quint32 visibleIndex) const
    {
        return mCurrentPattern->columnPatternAtIndex(visibleIndex);
    }
    QVColumnPatternPtr columnPatternWithIdentifier(const QString &identifier) const
    {
        return mCurrentPattern->columnPatternWithIdentifier(identifier);
    }
    QVColumnPatternPtr hiddenColumnPatternWithIdentifier(const QString &identifier) const
    {
        return mCurrentPattern->hiddenColumnPatternWithIdentifier(identifier);
    }
    void insertColumnPatternAtIndex(QVColumnPatternPtr pattern, quint32 visibleIndex);
    void removeColumnPatternAtIndex(quint32 visibleIndex);
    void moveColumnFromTo(quint32 from, quint32 to);
    QVFontValue headerFontOfVisibleColumns() const { return mCurrentPattern->currentHeaderFont(); }
    void setHeaderFontOfVisibleColumns(const QVFontValue &font)
    {
        mCurrentPattern->setCurrentHeaderFont(font);
    }
    // The columns the presentation does not show, by identifier number.
    std::vector<QVColumnPtr> maskedColumns() const;
    // A copy of the best known pattern of the column.
    QVColumnPatternPtr defaultPatternForColumnWithIdentifier(const QString &identifier) const;
    // A presentation of every column, by identifier number.
    QVPatternPtr emptyPattern() const;
    void resizeColumnWithIdentifierWidth(const QVIdentifier &identifier, float width);

    // Getters read the presentation's pattern at the visible index (0
    // without one); setters write it and the shown column's own pattern.
    quint32 totalTypeOfColumnAtIndex(quint32 visibleIndex) const;
    void setTotalTypeOfColumnAtIndex(quint32 totalType, quint32 visibleIndex);
    quint32 continuousSpellCheckingOfColumnAtIndex(quint32 visibleIndex) const;
    void setContinuousSpellCheckingOfColumnAtIndex(quint32 checking, quint32 visibleIndex);
    quint32 dataEntryAssistOfColumnAtIndex(quint32 visibleIndex) const;
    void setDataEntryAssistOfColumnAtIndex(quint32 assist, quint32 visibleIndex);
    quint32 lockStateOfColumnAtIndex(quint32 visibleIndex) const;
    void setLockStateOfColumnAtIndex(quint32 state, quint32 visibleIndex);
    quint32 headerAlignmentOfColumnAtIndex(quint32 visibleIndex) const;
    void setHeaderAlignmentOfColumnAtIndex(quint32 alignment, quint32 visibleIndex);
    quint32 alignmentOfColumnAtIndex(quint32 visibleIndex) const;
    void setAlignmentOfColumnAtIndex(quint32 alignment, quint32 visibleIndex);
    float widthOfColumnAtIndex(quint32 visibleIndex) const;
    // At least 40, and 70 for a score column.
    void setWidthOfColumnAtIndex(float width, quint32 visibleIndex);
    QVFormatterPtr formatterOfColumnAtIndex(quint32 visibleIndex) const;
    void setFormatterOfColumnAtIndex(const QVFormatterPtr &formatter, quint32 visibleIndex);
    QVFormatterPtr formatterOfColumnAtIndexInColumnType(quint32 visibleIndex, quint32 type) const;
    // Nothing when the column is hidden.
    QVFormatterPtr formatterOfColumnWithIdentifierInColumnType(const QString &identifier, quint32 type) const;
    // Converts the visible column; both patterns take the new formatter (the
    // type's default when none) and the alignment (4: the type's default).
    // With `former`, the column's cells and index before go there whole
    // (QVColumn::changeType). With `prepared` (QVColumn::convertedCells of
    // the same change), those cells are installed instead of converting.
    void setTypeOfColumnAtIndex(quint32 type, quint32 visibleIndex, const QVFormatter *oldFormatter,
                                const QVFormatterPtr &newFormatter, std::unique_ptr<QVContaining> contents,
                                quint32 alignment, QVColumn::Cells *former = nullptr,
                                QVColumn::Cells *prepared = nullptr);
    // The current sort's entry for the visible column (0 without one).
    qint32 sortOrderOfColumnAtIndex(quint32 visibleIndex) const;
    quint32 sortRankOfColumnAtIndex(quint32 visibleIndex) const;
    quint32 breakMaskOfColumnAtIndex(quint32 visibleIndex) const;

    // --- preferences, comment, note, passwords
    // Absent on a list made new until the first setting.
    const std::optional<QVariantMap> &preferences() const { return mPreferences; }
    void setPreferences(const std::optional<QVariantMap> &preferences);
    int intPreferencesForKeyInDefaultValue(const QString &key, int defaultValue) const;
    void setIntPreferencesForKey(int value, const QString &key);
    float floatPreferencesForKeyInDefaultValue(const QString &key, float defaultValue) const;
    void setFloatPreferencesForKey(float value, const QString &key);
    // The window's saved-frame text; an empty one removes the key.
    void saveWindowFrame(const QString &frame);
    // The frame text a document window takes: the stored one, else the user
    // default of the document's path, else the untitled one; empty: keep
    // the window's frame.
    QString loadWindowFrame(const QString &documentPath) const;

    const std::optional<QVAttributedString> &comment() const { return mComment; }
    void setComment(const std::optional<QVAttributedString> &comment) { mComment = comment; }
    const std::optional<QVAttributedString> &note() const { return mNote; }
    void setNote(const std::optional<QVAttributedString> &note) { mNote = note; }
    QString password() const { return mPassword; }
    void setPassword(const QString &password) { mPassword = password; }
    const std::optional<QVAttributedString> &modelComment() const { return mModelComment; }
    void setModelComment(const std::optional<QVAttributedString> &comment) { mModelComment = comment; }
    QString modelPassword() const { return mModelPassword; }
    void setModelPassword(const QString &password) { mModelPassword = password; }

    // Adds n rows; kind 1 fills them with the sample texts of the string
    // table, any other kind leaves them empty.
    void populateWithTypeInLines(quint32 kind, quint32 lines);

    // --- label and record-sheet designs (QVListDesigns.cpp)
    // The list's own designs (origin: the list) and its copies of the
    // favourites it uses, sorted by name. A favourite enters while it is
    // current or a task records it, and leaves when neither holds.
    const std::vector<QVLabelPtr> &labels() const { return mLabels; }
    // The reader's: the designs as they stand.
    void setLabels(std::vector<QVLabelPtr> labels) { mLabels = std::move(labels); }
    // The list's own copy of the current design.
    const QVLabelPtr &currentLabel() const { return mCurrentLabel; }
    // A mutable copy of the design becomes current (the same object again
    // changes nothing); null leaves the list without one. A favourite made
    // current enters the list's designs; the favourite it replaces leaves
    // them unless a task records it.
    void setCurrentLabel(const QVLabelPtr &label);
    // The same, but null changes nothing.
    void useCurrentLabel(const QVLabelPtr &label);
    bool isCurrentLabelDirty() const { return mCurrentLabelDirty; }
    void setCurrentLabelDirty(bool dirty) { mCurrentLabelDirty = dirty; }
    // Names the current design and keeps a copy of it: into the built-ins
    // (kSaveToBuiltIns), into the favourites and the list
    // (kSaveToFavorites), or into the list alone. False when a store's file
    // could not be written (the store's lastError says why); the list's
    // part is done in any case.
    bool saveCurrentLabelWithNameInFlags(const QString &name, quint32 flags);
    QVLabelPtr labelWithName(const QString &name) const;
    // A null identifier finds nothing.
    QVLabelPtr labelWithNameInLabelID(const QString &name, const QString &identifier) const;
    // Replaces the design of the same name, else appends and sorts by name.
    void addLabel(const QVLabelPtr &label);
    // The same by name and identifier: two designs of one name may stay.
    void addLabelWithID(const QVLabelPtr &label);
    void removeLabelWithName(const QString &name);
    void removeLabelWithNameInLabelID(const QString &name, const QString &identifier);
    // The names of the list's own designs, its copies of favourites left out.
    QStringList labelsNames() const;
    // The list's designs and the favourites together, by name: a favourite
    // the list holds unchanged stands once, marked a favourite; a list
    // design that differs from the favourite of its name stands as a
    // customised copy beside it.
    std::vector<QVLabelPtr> allLabels() const;

    const std::vector<QVSheetPtr> &sheets() const { return mSheets; }
    void setSheets(std::vector<QVSheetPtr> sheets) { mSheets = std::move(sheets); }
    const QVSheetPtr &currentSheet() const { return mCurrentSheet; }
    void setCurrentSheet(const QVSheetPtr &sheet);
    void useCurrentSheet(const QVSheetPtr &sheet);
    bool isCurrentSheetDirty() const { return mCurrentSheetDirty; }
    void setCurrentSheetDirty(bool dirty) { mCurrentSheetDirty = dirty; }
    bool saveCurrentSheetWithNameInFlags(const QString &name, quint32 flags);
    QVSheetPtr sheetWithName(const QString &name) const;
    QVSheetPtr sheetWithNameInSheetID(const QString &name, const QString &identifier) const;
    void addSheet(const QVSheetPtr &sheet);
    void addSheetWithID(const QVSheetPtr &sheet);
    void removeSheetWithName(const QString &name);
    void removeSheetWithNameInSheetID(const QString &name, const QString &identifier);
    QStringList sheetsNames() const;
    std::vector<QVSheetPtr> allSheets() const;

    // --- styles (QVListStyle.cpp)
    // The list's own styles, sorted by name; a favourite that the current
    // style or a task uses is carried here too.
    const QVStyleArray &styles() const { return mStyles; }
    void setStyles(QVStyleArray styles) { mStyles = std::move(styles); }
    QVStylePtr styleWithName(const QString &name) const;
    // A null identifier finds by name alone.
    QVStylePtr styleWithNameInStyleID(const QString &name, const QString &identifier) const;
    void addStyle(const QVStylePtr &style);
    // The style replaced must have the same name and identifier.
    void addStyleWithID(const QVStylePtr &style);
    void removeStyleWithName(const QString &name);
    void removeStyleWithNameInStyleID(const QString &name, const QString &identifier);
    // The names of the styles that are not favourites.
    QStringList stylesNames() const;
    const QVStylePtr &currentStyle() const { return mCurrentStyle; }
    // A copy of the style becomes current; see QVListStyle.cpp.
    void setCurrentStyle(const QVStylePtr &style);
    void useCurrentStyle(const QVStylePtr &style);
    // Flags: QVStyle::kSaveToFavorites, kSaveToBuiltIns, or 0 for the
    // document. False when the favourites could not be written.
    bool saveCurrentStyleWithNameInFlags(const QString &name, quint32 flags);
    // The list's styles merged with the favourites.
    QVStyleArray allStyles() const;

    // --- style attributes (QVListStyleAttributes.cpp)
    QVariant defaultStyleAttribute(const QString &key) const;
    // The current style's value, else the default.
    QVariant currentStyleAttribute(const QString &key) const;
    void setCurrentStyleAttribute(const QString &key, const QVariant &value);
    // Which background image the current style asks for; the window layer
    // loads it and keeps the scaled copies, emptied when the generation moves.
    const std::optional<QVStyleBackgroundImage> &currentStyleBackgroundImage() const
    {
        return mCurrentStyleBackgroundImage;
    }
    void setCurrentStyleBackgroundImage(const std::optional<QVStyleBackgroundImage> &image);
    quint64 currentStyleBackgroundImageGeneration() const { return mCurrentStyleBackgroundImageGeneration; }
    void adjustCurrentStyleBackgroundImage();

    std::optional<QVColorValue> unselectedBackgroundColor() const;
    std::optional<QVColorValue> selectedBackgroundColor() const;
    float unselectedBackgroundAlpha() const;
    float selectedBackgroundAlpha() const;
    float selectionLineThickness() const;
    quint32 selectionLineShadow() const;
    QVColorValue selectionLineColor() const;
    QVColorValue editionLineColor() const { return selectionLineColor(); }
    QVFontValue textFontDrawingFontOfSousTotal() const;
    QVFontValue textFontDrawingFontOfCumul() const;
    QVFontValue textFontDrawingFontOfTotal() const;

    // Per visible column: the column pattern's own values. Setters write the
    // presentation's pattern and the column's own pattern alike.
    QVariant currentPatternColumnAttribute(quint32 visibleIndex, const QString &key) const;
    void setCurrentPatternColumnAttribute(quint32 visibleIndex, const QString &key, const QVariant &value);
    qint64 alternativeOfColumnAtIndex(quint32 visibleIndex) const;
    void setAlternativeOfColumnAtIndex(qint64 alternative, quint32 visibleIndex);
    // Stored values: the column's own, else the style's (colours, fonts,
    // thickness) or off (switches).
    std::optional<QVFontValue> textFontOfColumnAtIndex(quint32 visibleIndex) const;
    bool textOfColumnAtIndex(quint32 visibleIndex) const;
    std::optional<QVColorValue> foregroundColorOfColumnAtIndex(quint32 visibleIndex) const;
    bool foregroundOfColumnAtIndex(quint32 visibleIndex) const;
    std::optional<QVColorValue> backgroundColorOfColumnAtIndex(quint32 visibleIndex) const; // own only
    bool backgroundOfColumnAtIndex(quint32 visibleIndex) const;
    std::optional<QVFontValue> textFontOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    bool textOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    std::optional<QVColorValue> foregroundColorOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    bool foregroundOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    std::optional<QVColorValue> backgroundColorOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    bool backgroundOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    std::optional<QVColorValue> lineColorOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    std::optional<double> lineThicknessOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    bool lineOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    // Setters keep switch and value together; nothing removes a value.
    void setTextFontOfColumnAtIndex(const std::optional<QVFontValue> &font, quint32 visibleIndex);
    void setTextOfColumnAtIndex(bool on, quint32 visibleIndex);
    void setForegroundColorOfColumnAtIndex(const std::optional<QVColorValue> &color, quint32 visibleIndex);
    void setForegroundOfColumnAtIndex(bool on, quint32 visibleIndex);
    void setBackgroundColorOfColumnAtIndex(const std::optional<QVColorValue> &color, quint32 visibleIndex);
    void setBackgroundOfColumnAtIndex(bool on, quint32 visibleIndex);
    void setTextFontOfColumnHeaderAtIndex(const std::optional<QVFontValue> &font, quint32 visibleIndex);
    void setTextOfColumnHeaderAtIndex(bool on, quint32 visibleIndex);
    void setForegroundColorOfColumnHeaderAtIndex(const std::optional<QVColorValue> &color,
                                                 quint32 visibleIndex);
    void setForegroundOfColumnHeaderAtIndex(bool on, quint32 visibleIndex);
    void setBackgroundColorOfColumnHeaderAtIndex(const std::optional<QVColorValue> &color,
                                                 quint32 visibleIndex);
    void setBackgroundOfColumnHeaderAtIndex(bool on, quint32 visibleIndex);
    void setLineColorOfColumnHeaderAtIndex(const std::optional<QVColorValue> &color, quint32 visibleIndex);
    void setLineThicknessOfColumnHeaderAtIndex(const std::optional<double> &thickness, quint32 visibleIndex);
    void setLineOfColumnHeaderAtIndex(bool on, quint32 visibleIndex);
    // What to draw with: the column's own look, else its alternative look in
    // the style, else the style's.
    QVFontValue textFontDrawingFontOfColumnAtIndex(quint32 visibleIndex) const;
    QVColorValue foregroundDrawingColorOfColumnAtIndex(quint32 visibleIndex) const;
    std::optional<QVColorValue> backgroundDrawingColorOfColumnAtIndexInDefault(quint32 visibleIndex,
                                                                               bool useDefault) const;
    // The same for the column pattern a table column carries.
    std::optional<QVColorValue> backgroundDrawingColorOfColumnInDefault(const QVColumnPattern *pattern,
                                                                        bool useDefault) const;
    bool textDrawingOfColumnAtIndex(quint32 visibleIndex) const;
    bool foregroundDrawingOfColumnAtIndex(quint32 visibleIndex) const;
    // Nothing when the column has no alternative and no switch of its own.
    std::optional<bool> backgroundDrawingOfColumnAtIndex(quint32 visibleIndex) const;
    std::optional<bool> backgroundDrawingOfColumn(const QVColumnPattern *pattern) const;
    // Whether the column's cells are painted in the colour the resolver
    // gives: its own switch on (its own colour comes first), else the
    // switch above.
    bool paintsBackgroundOfColumn(const QVColumnPattern *pattern) const;
    QVFontValue textFontDrawingFontOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    QVColorValue foregroundDrawingColorOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    std::optional<QVColorValue> backgroundDrawingColorOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    std::optional<QVColorValue> lineDrawingColorOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    std::optional<double> lineDrawingThicknessOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    bool lineDrawingOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    bool textDrawingOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    bool foregroundDrawingOfColumnHeaderAtIndex(quint32 visibleIndex) const;
    bool backgroundDrawingOfColumnHeaderAtIndex(quint32 visibleIndex) const;

    // --- tasks (QVListTask.cpp)
    const QVTaskFolderPtr &taskFolder() const { return mTaskFolder; }
    // Nothing gives a new empty root.
    void setTaskFolder(QVTaskFolderPtr folder);
    // With update, the current task first takes the list's current
    // components and their modified flags (the objects themselves).
    const QVTaskPtr &currentTask(bool update);
    // The current task as it stands, without updating it.
    const QVTaskPtr &currentTask() const { return mCurrentTask; }
    void setCurrentTask(QVTaskPtr task) { mCurrentTask = std::move(task); }
    void useCurrentTask(const QVTaskPtr &task);
    // A copy of the task becomes current; the components its flags and
    // `flags` both name are applied. The task itself is not changed.
    void useCurrentTaskWithFlags(const QVTaskPtr &task, quint32 flags);
    // Records the current state under the name: the only way the tasks of
    // the folder change.
    void saveCurrentTaskWithNameInFlags(const QString &name, quint32 flags);
    void renameTaskWithName(const QVTaskPtr &task, const QString &name);
    void addTask(const QVTaskPtr &task) { mTaskFolder->addTask(task); }
    void removeTaskWithName(const QString &name) { mTaskFolder->removeTaskWithName(name); }
    QVTaskPtr taskWithName(const QString &name) const { return mTaskFolder->taskWithName(name); }
    QVTaskPtr taskWithID(const QString &identifier) const { return mTaskFolder->taskWithID(identifier); }
    QStringList tasksNames() const { return mTaskFolder->tasksNames(); }
    std::vector<QVTaskPtr> tasks() const { return mTaskFolder->tasks(); }
    QVTaskPtr taskWithStyleNameInStyleID(const QString &name, const QString &identifier) const
    {
        return mTaskFolder->taskWithStyleNameInStyleID(name, identifier);
    }
    QVTaskPtr taskWithLabelNameInLabelID(const QString &name, const QString &identifier) const
    {
        return mTaskFolder->taskWithLabelNameInLabelID(name, identifier);
    }
    QVTaskPtr taskWithSheetNameInSheetID(const QString &name, const QString &identifier) const
    {
        return mTaskFolder->taskWithSheetNameInSheetID(name, identifier);
    }
    // Search and sort reset, the presentation kept.
    QVTaskPtr emptyTask();
    // A copy that hides the column patterns of columns the list lacks.
    QVPatternPtr consolidatedPattern(const QVPattern &pattern) const;

    // --- sorting
    // Every stored row once, in the order of the sort: the main key's index,
    // its tie runs refined by the further keys' ranks. Without a usable key,
    // the stored rows in storage order.
    // `progress` counts the passes of the further keys; once it is cancelled
    // the order is left part way.
    QVIntegerArray sortListUsingPattern(const QVSortPattern *pattern, QVProgress *progress = nullptr) const;
    // The sort a click on the visible column's header makes.
    QVSortPatternPtr sortPatternUsingColumnInCompleCurrentPatten(quint32 visibleIndex, bool complete) const;
    // A copy whose entries naming missing columns are unsorted.
    QVSortPatternPtr consolidatedSortPattern(const QVSortPattern &pattern) const;
    void expandSortPattern(QVSortPattern &pattern) const;
    // One unsorted entry per column, in title order, named "Sans".
    QVSortPatternPtr emptySortPattern();

    // --- searching (QVListSearch.cpp)
    // A new list holds a search named "Sans" without entries; nothing installs "Sans" again.
    const QVSearchPatternPtr &currentSearch() const { return mCurrentSearch; }
    void setCurrentSearch(QVSearchPatternPtr search);
    // Shortens `rows` (stored rows) in place to those that satisfy every
    // active entry, keeping their order. The search itself is not changed:
    // its criteria are converted on a copy. Entries of columns the list no
    // longer has are ignored.
    // `progress` counts the rows passed; once it is cancelled the rows are
    // left part way.
    void searchInRowsUsingSearchPattern(QVIntegerArray &rows, const QVSearchPattern *search,
                                        QVProgress *progress = nullptr) const;
    void expandSearchPattern(QVSearchPattern &search) const;
    // One inactive entry per column, in title order, named "Sans".
    QVSearchPatternPtr emptySearchPattern();

    // --- quick search (QVListQuickSearch.cpp)
    // Shorten `rows` in place to the rows the words find, keeping their
    // order, and answer them: in cells, every word in one and the same cell;
    // in lines, each word in some cell of the row. Only columns the current
    // presentation shows are searched, and never a formula column that reads
    // the previous row or the running row number.
    // `progress` counts the rows passed; once it is cancelled the rows are
    // left part way.
    QVIntegerArray &quickSearchInCellsInRows(QVQuickSearchItems &words, QVIntegerArray &rows,
                                             QVProgress *progress = nullptr) const;
    QVIntegerArray &quickSearchInLinesInRows(QVQuickSearchItems &words, QVIntegerArray &rows,
                                             QVProgress *progress = nullptr) const;

    // --- breaks (QVListBreaks.cpp)
    const QVBreaksPtr &currentBreaks() const { return mCurrentBreaks; }
    // Nothing installs a new empty QVBreaks.
    void setCurrentBreaks(QVBreaksPtr breaks);
    // Inserts the break rows of the current sort's break columns into the
    // displayed rows and installs the new breaks; true when a subtotal or
    // running-sum row was inserted. Empty rows or a sort without entries
    // change nothing.
    bool insertBreaks();
    // The same worked out over `dataRows` (data rows in displayed order),
    // reading the list only, so that it may run on another thread: the rows
    // with their break rows, the breaks and whether a subtotal or
    // running-sum row is among them; none for no rows or a sort without
    // entries (nothing is then inserted). Weeks begin on `weekFirstDay`
    // (the user defaults' day, read by the caller). Once `progress` is
    // cancelled, none.
    std::optional<QVBreaksLayout> breaksOverRows(const QVIntegerArray &dataRows, int weekFirstDay,
                                                 QVProgress *progress = nullptr) const;
    // Installs what breaksOverRows worked out; its answer.
    bool installBreaks(QVBreaksLayout layout);
    // Takes break line n out of the current breaks, with its displayed row;
    // the displayed entries of the lines after it are renumbered so that
    // they name the same lines.
    void deleteBreakLine(quint32 n);

    // --- archive (QVListArchive.cpp)
    // The list is the root object of document and template archives; the
    // archiver's context says whether a template (with or without its rows)
    // is written. Reading sets the byte-order and version values in the
    // unarchiver's context before any object inside the list is decoded,
    // repairs what must exist and throws QVArchiveException for a document
    // that cannot be repaired.
    QString archiveClassName() const override { return QStringLiteral("QVList"); }
    // Writing a list brings its tag, its version, its current task and its
    // passwords (hashed) up to date. Done first, on the thread that owns
    // the list, it leaves the writing itself a reader of the list only,
    // which another thread may then do.
    void prepareArchiving(bool forModel = false);
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;
    // Passwords are kept as "sha256:" + salt + ":" + hash (hex); a clear
    // password given to setPassword is hashed when the list is written.
    static bool isHashedPassword(const QString &stored);
    static QString hashedPassword(const QString &password);
    // Whether `candidate` is the password stored (hashed or, from an older
    // file, in the clear); an empty stored password matches only "".
    static bool passwordMatches(const QString &stored, const QString &candidate);

    // Checks of the invariants, for tests: counts, displayed entries, and
    // every column's index.
    bool isConsistent() const;

private:
    // Whether prepareArchiving would change nothing.
    bool isPreparedForArchiving(bool forModel) const;
    void validateArchivedRows();
    void sortColumnsByTitle();
    void insertColumn(const QVColumnPtr &column);
    void giveNextIdentifier(QVColumn &column);
    QVColumnPatternPtr ownPatternOfColumnAtIndex(quint32 visibleIndex) const;
    template <typename Setter> void setInBothPatterns(quint32 visibleIndex, Setter setter);
    static bool valuesEqual(const QVColumn &column, const QVariant &a, const QVariant &b);
    static QString localizedSans();

    quint32 mFileType = 0;
    quint32 mFileVersion = 0;
    bool mListDirty = false;
    quint32 mListDisplayType = 0;
    quint32 mListDisplayMode = 0;
    quint32 mEditorIdentifier = 0;
    QString mTaskEditorTabViewItemIdentifier;
    QString mNoteEditorTabViewItemIdentifier;
    std::vector<QVColumnPtr> mColumns;
    QHash<QString, QVColumnPtr> mKeyColumns;
    quint32 mNextColumnIdentifier = 1;
    bool mCurrentTaskDirty = false;
    bool mCurrentStyleDirty = false;
    QVPatternPtr mCurrentPattern;
    bool mCurrentPatternDirty = false;
    bool mCurrentSearchDirty = false;
    QVSearchPatternPtr mCurrentSearch;
    qint32 mEditorSearchSortOrder = 0;
    qint32 mEditorSearchSortColumn = 0;
    QVariantList mEditorSearchSortColumns;
    std::vector<QVLabelPtr> mLabels;
    QVLabelPtr mCurrentLabel;
    bool mCurrentLabelDirty = false;
    std::vector<QVSheetPtr> mSheets;
    QVSheetPtr mCurrentSheet;
    bool mCurrentSheetDirty = false;
    QVSortPatternPtr mCurrentSort;
    bool mCurrentSortDirty = false;
    qint32 mEditorSortSortOrder = 0;
    qint32 mEditorSortSortColumn = 0;
    QVariantList mEditorSortSortColumns;
    QVBreaksPtr mCurrentBreaks;
    bool mBreaksHidden = false;
    bool mHasComputedBreaks = false;
    bool mHasManualBreaks = false;
    bool mDatasHidden = false;
    QVIntegerArray mCurrentRows;
    quint32 mNumberOfRecordedRows = 0;
    quint32 mNumberOfDisplayedRows = 0;
    std::optional<QVIntegerArray> mCurrentRowsBeforeHideDatas;
    std::optional<QVIntegerArray> mCurrentRowsBeforeHideBreaks;
    std::optional<QVAttributedString> mComment;
    std::optional<QVAttributedString> mNote;
    QString mPassword;
    std::optional<QVAttributedString> mModelComment;
    QString mModelPassword;
    QString mQuickSearchFilterString;
    QStringList mQuickSearchRecentSearches;
    std::optional<QVariantMap> mPreferences;

    // Styles and tasks.
    void initStylesAndTasks();
    QVStyleArray mStyles;
    QVStylePtr mCurrentStyle;
    std::optional<QVStyleBackgroundImage> mCurrentStyleBackgroundImage;
    quint64 mCurrentStyleBackgroundImageGeneration = 0;
    QVTaskFolderPtr mTaskFolder;
    QVTaskPtr mCurrentTask;
};
