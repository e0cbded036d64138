#pragma once
// The mapping sheet of an import of an earlier product's list into the open
// list: each column of the earlier list goes into a column of the open list
// (one without formula) or is left out. Columns of the same title are paired
// at first. The sheet tells which source columns go nowhere, so that the
// user knows what will be left out.
//
// Profiles keep, for each source column (by its title), the list column it
// went to and that column's title then. Applying one may give list columns
// the titles they had when it was saved: the sheet only notes those titles,
// and the document renames the columns when the import is confirmed, in
// the same undoable step; a cancelled sheet changes nothing.

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QVariantMap>

class QLabel;
class QTableWidget;
class QVList;
class QVProfileBar;

class QVEarlierListMappingSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kObjectName = "QVEarlierListMappingSheet";
    static constexpr const char *kProfilesKey = "QVList_Import_Corvanel3_File_Parser_Profils";

    QVEarlierListMappingSheet(const QVList &source, const QVList &target, const QString &fileName,
                              QWidget *parent = nullptr);
    ~QVEarlierListMappingSheet() override;

    // The list column source column `row` fills; empty: none.
    void setDestination(int row, const QString &identifier);
    QString destination(int row) const { return mDestinations.value(row); }
    // Source column identifiers to list column identifiers.
    QHash<QString, QString> columns() const;
    // Titles of the source columns that go nowhere.
    QStringList unmappedColumns() const;
    // List column identifiers to the titles a profile gives them.
    const QHash<QString, QString> &newTitles() const { return mNewTitles; }

    QVariantMap profile() const;
    void saveProfile(const QString &name);
    bool applyProfile(const QString &name);
    void deleteProfile(const QString &name);

private:
    void reload();
    void reloadProfiles(const QString &current = QString());
    QString titleOfTarget(const QString &identifier) const;

    const QVList &mSource;
    const QVList &mTarget;
    QStringList mSourceIdentifiers;
    QStringList mTargetIdentifiers; // columns without formula, in display order
    QStringList mDestinations;      // per source column
    QHash<QString, QString> mNewTitles;
    QTableWidget *mTable = nullptr;
    QLabel *mUnmapped = nullptr;
    QVProfileBar *mProfiles = nullptr;
};
