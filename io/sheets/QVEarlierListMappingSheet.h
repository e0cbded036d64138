#pragma once
// The mapping sheet of an import of an earlier product's list into the open
// list: each column of the earlier list goes into a column of the open list
// (one without formula) or is left out. It edits an options value
// (io/QVEarlierListMappingOptions) and nothing else, and tells which source
// columns go nowhere, so that the user knows what will be left out.
// Profiles are saved and applied through the options' profile form. A row
// browser shows the earlier list's column titles first, then its rows one
// by one, beside the columns they would fill.

#include "io/QVEarlierListMappingOptions.h"

#include <QDialog>

class QLabel;
class QTableWidget;
class QVList;
class QVProfileBar;
class QVSheetPresenter;
class QToolButton;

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
    void setPresenter(QVSheetPresenter *presenter);

    // The row browser: 0 shows the column titles, n the earlier list's
    // row n; next and previous go round the rows.
    int shownRow() const { return mShownRow; }
    void showNextRow();
    void showPreviousRow();
    QString shownRowText() const;
    // The text shown for source column `row`.
    QString shownValue(int row) const;

    // Whether the first row's value of source column `row` reads as the
    // type of the list column it fills (always, for a text column or none).
    bool sampleReads(int row) const;

    // Back to the columns paired by title, row 1 shown, no profile.
    void reset();

private:
    void reload();
    void changed();
    void reloadProfiles(const QString &current = QString());
    void saveProfile(const QString &name);
    void applyProfile(const QString &name);
    void deleteProfile(const QString &name);

    const QVList &mSource;
    QVEarlierListMappingOptions mOptions;
    QVEarlierListMappingOptions mDefaults;
    // How the import reads a value into a column of another type.
    QVImportMapping mReading;
    std::shared_ptr<QVFormatter> mNumberTexts;
    QTableWidget *mTable = nullptr;
    QLabel *mUnmapped = nullptr;
    QVProfileBar *mProfiles = nullptr;
    QString mProfileInForce;
    bool mProfileChanged = false;
    bool mResetEnabled = false;
    int mShownRow = 0;
    QLabel *mRowText = nullptr;
    QToolButton *mPrevious = nullptr;
    QToolButton *mNext = nullptr;
};
