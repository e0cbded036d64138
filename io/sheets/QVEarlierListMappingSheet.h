#pragma once
// The mapping sheet of an import of an earlier product's list into the open
// list: each column of the earlier list goes into a column of the open list
// (one without formula) or is left out. It edits an options value
// (io/QVEarlierListMappingOptions) and nothing else, and tells which source
// columns go nowhere, so that the user knows what will be left out.
// Profiles are saved and applied through the options' profile form.

#include "io/QVEarlierListMappingOptions.h"

#include <QDialog>

class QLabel;
class QTableWidget;
class QVList;
class QVProfileBar;

class QVEarlierListMappingSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kObjectName = "QVEarlierListMappingSheet";

    // `source`, the earlier list, gives the examples shown; it must outlive
    // the sheet.
    QVEarlierListMappingSheet(const QVList &source, const QVEarlierListMappingOptions &options,
                              const QString &fileName, QWidget *parent = nullptr);
    ~QVEarlierListMappingSheet() override;

    const QVEarlierListMappingOptions &options() const { return mOptions; }
    void setOptions(const QVEarlierListMappingOptions &options);

private:
    void reload();
    void reloadProfiles(const QString &current = QString());
    void saveProfile(const QString &name);
    void applyProfile(const QString &name);
    void deleteProfile(const QString &name);

    const QVList &mSource;
    QVEarlierListMappingOptions mOptions;
    QTableWidget *mTable = nullptr;
    QLabel *mUnmapped = nullptr;
    QVProfileBar *mProfiles = nullptr;
};
