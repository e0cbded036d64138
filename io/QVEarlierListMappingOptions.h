#pragma once
// What the mapping sheet of an import of an earlier product's list into the
// open list edits: for each column of the earlier list (the source), the
// column of the open list it fills (one without formula, each filled by one
// source column at most) or none; and the titles a profile gives back to
// list columns. Columns of the same title are paired at first, then the
// others by place, each to the next list column left whose type keeps its
// values (QVImportPairing). The document imports with columns() and renames with newTitles(), in one
// undoable step; the options keep the titles they need, not the lists.
//
// The sheet has a row per column of the open list (its formula columns
// counted): row k stands for the earlier list's column k. So an earlier
// list's columns past the open list's count have no row and are left out
// (told as such), and rows past the earlier list's columns import nothing.
//
// Profiles keep, for each source column (by its title), the list column it
// went to and that column's title then. Applying one may give list columns
// the titles they had when it was saved: the options only note those
// titles, so that a cancelled sheet changes nothing. The profiles are
// stored as they are, in one dictionary of the user defaults.

#include "io/QVImportMapping.h"

#include <QHash>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <memory>

class QVColumn;
class QVFormatter;
class QVList;

class QVEarlierListMappingOptions
{
public:
    QVEarlierListMappingOptions() = default;
    QVEarlierListMappingOptions(const QVList &source, const QVList &target);

    int sourceCount() const { return int(mSourceIdentifiers.size()); }
    // The sheet's rows: one per column of the open list.
    int rowCount() const { return mRowCount; }
    // Whether source column `row` has a row, and may be imported.
    bool hasRow(int row) const { return row >= 0 && row < std::min(mRowCount, sourceCount()); }
    // The list columns no source column fills, in the order shown: the
    // rows past the earlier list's columns show them, off.
    QStringList freeTargets() const;
    const QStringList &sourceTitles() const { return mSourceTitles; }
    // The earlier list's columns: the shown ones, then the hidden ones.
    const QStringList &sourceIdentifiers() const { return mSourceIdentifiers; }
    // The list columns that can be filled, in the order shown.
    const QStringList &targetIdentifiers() const { return mTargetIdentifiers; }
    // A list column's title, as a profile renames it.
    QString titleOfTarget(const QString &identifier) const;
    // A list column's type.
    quint32 typeOfTarget(const QString &identifier) const { return mTargetTypes.value(identifier); }

    // The list column source column `row` fills; empty: none. A list
    // column taken by another source column is taken from it, which gets
    // the column `row` filled before (or none). False for a source column
    // without a row or a column that cannot be filled.
    bool setDestination(int row, const QString &identifier);
    QString destination(int row) const { return mDestinations.value(row); }
    // Source column identifiers to list column identifiers.
    QHash<QString, QString> columns() const;
    // Titles of the source columns that go nowhere (on one line).
    QStringList unmappedColumns() const;
    // List column identifiers to the titles a profile gives them.
    const QHash<QString, QString> &newTitles() const { return mNewTitles; }

    // How values of another type are read from their text: the running
    // locale's number format and date order.
    static QVImportMapping valueMapping();
    // The text a cell of the earlier list becomes in a text column, which
    // the sheet shows beside the column: a text as it is stored; a number in
    // the default format of numbers (`numbers`, made once by
    // textNumberFormatter()); a date in the import's date format; and
    // nothing for a cell its own column shows blank (a zero the earlier
    // product hides), so that a blank cell stays blank.
    static QString textOfSourceValue(const QVColumn &column, quint32 row, const QVFormatter *numbers,
                                     const QVImportMapping &reading);
    static std::shared_ptr<QVFormatter> textNumberFormatter();
    // Rows of a source column whose values the pairing by place reads.
    static constexpr quint32 kPairingRows = 2000;

    // --- the profile form, and its store in the user defaults
    static constexpr const char *kProfilesKey = "QVList_Import_Corvanel3_File_Parser_Profils";
    static constexpr const char *kSourceTitleKey = "QVColumn_Source";
    static constexpr const char *kTitleKey = "QVColumn_Titre";
    QVariantMap profile() const;
    // Source columns are found by title, list columns by identifier; what
    // the list no longer has is left as it was.
    void applyProfile(const QVariantMap &profile);

    bool operator==(const QVEarlierListMappingOptions &) const = default;

private:
    bool assignDestination(int row, const QString &identifier, bool exchange);

    QStringList mSourceIdentifiers;
    QStringList mSourceTitles;
    QStringList mTargetIdentifiers;
    QHash<QString, QString> mTargetTitles;
    QHash<QString, quint32> mTargetTypes;
    QStringList mDestinations; // per source column
    int mRowCount = 0;
    QHash<QString, QString> mNewTitles;
};
