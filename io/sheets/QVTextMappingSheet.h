#pragma once
// The field-mapping sheet of a delimited text file: how the file is read
// (encoding, separator, quote), where its data starts, how its numbers and
// dates read, and what becomes of each field: a new typed column of a new
// list, a column of one of the user's templates that the new list starts
// from, or a column of the open list an import appends to. A live preview
// shows the first rows as they will be imported: a cell that will not read
// as its column's type is marked, and so is a date that reads differently in
// another order. The guessed separator and quote are told plainly above the
// preview, since a wrong guess is what makes a file import badly.
//
// The sheet edits a QVTextImportOptions and nothing else; it reads only the
// head of the file (the parser it is given). Profiles of its choices are
// saved, applied, deleted and reset here.

#include "io/QVTextImportOptions.h"
#include "io/sheets/QVMappingTemplates.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableView;
class QVList;
class QVTextFieldsModel;
class QVTextPreviewModel;

class QVTextMappingSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kObjectName = "QVTextMappingSheet";
    // Rows of the preview.
    static constexpr int kPreviewRows = 40;

    // `preview` reads the file's head; `target` is the open list of an
    // import (its editable columns are offered), null for a new list.
    QVTextMappingSheet(std::unique_ptr<QVFileParser> preview, const QString &fileName, const QVList *target,
                       QWidget *parent = nullptr);
    ~QVTextMappingSheet() override;

    const QVTextImportOptions &options() const { return mOptions; }
    bool importsIntoList() const { return mTarget != nullptr; }
    const QVFileParser &previewParser() const { return *mPreview; }

    // What the controls do, for the controls and for tests.
    void setEncoding(quint32 encoding);
    void setSeparator(const QString &separator);
    void setQuote(const QString &quote);
    void setLineStart(quint32 line);
    void setFirstLineTitles(bool titles);
    void setNumberFormat(int format);
    void setDateOrder(int order);
    void setFieldOn(int row, bool on);
    void setFieldType(int row, quint32 type);
    void setFieldTitle(int row, const QString &title);
    // Import: the list column a field fills (empty: none).
    void setFieldTarget(int row, const QString &identifier);

    // New list: the personal templates offered (QVMappingTemplates, read
    // when the sheet opens), and the one whose columns the fields fill, by
    // its index among them (-1: new columns). False, with the choice left
    // as it was, for a template whose list cannot be read.
    const QList<QVMappingTemplates::Template> &templates() const { return mTemplates; }
    int templateIndex() const { return mTemplate; }
    bool setTemplate(int index);
    // The chosen template's list read anew, the new document's own; nothing
    // without a template, or with the error.
    std::shared_ptr<QVList> templateDocumentList(QVError *error = nullptr) const;

    // Profiles, under the sheet's own key.
    const char *profilesKey() const;
    void saveProfile(const QString &name);
    bool applyProfile(const QString &name);
    void deleteProfile(const QString &name);
    // Back to what was guessed from the file.
    void resetToGuesses();

    // The preview's table, its note on the guesses and how many of its
    // cells are marked.
    QTableView *previewTable() const { return mPreviewTable; }
    const QVTextPreviewModel &previewModel() const { return *mPreviewModel; }
    QString guessNote() const;
    // The file does not look like text: the sheet says so above its choices.
    bool warnsNotText() const;
    int unreadablePreviewCells() const { return mUnreadable; }
    int ambiguousPreviewDates() const { return mAmbiguous; }

private:
    void buildInterface();
    void rebuildFields();
    void reloadControls();
    void reloadFields();
    void reloadPreview();
    void reloadProfiles();
    QStringList targetIdentifiers() const;
    // The list whose columns the fields fill: the open list of an import,
    // else the chosen template's; null for new columns.
    const QVList *columnsTarget() const { return mTarget ? mTarget : mTemplateList.get(); }
    void buildTemplateChoice(class QBoxLayout *layout);
    void reloadTemplateChoice();
    // Profiles name the chosen template by its file; applying one chooses
    // it again (new columns when it is gone).
    void noteTemplateInProfile(QVariantMap &profile) const;
    void chooseTemplateOfProfile(const QVariantMap &profile);

    std::unique_ptr<QVFileParser> mPreview;
    QVTextImportOptions mOptions;
    QVTextImportOptions mGuesses;
    const QVList *mTarget = nullptr;
    QList<QVMappingTemplates::Template> mTemplates;
    int mTemplate = -1;
    std::shared_ptr<const QVList> mTemplateList;
    QComboBox *mTemplateChoice = nullptr;
    bool mReloading = false;
    int mUnreadable = 0;
    int mAmbiguous = 0;

    QComboBox *mEncoding = nullptr;
    QComboBox *mSeparator = nullptr;
    QComboBox *mQuote = nullptr;
    QSpinBox *mLineStart = nullptr;
    QCheckBox *mTitles = nullptr;
    QComboBox *mNumberFormat = nullptr;
    QComboBox *mDateOrder = nullptr;
    class QVProfileBar *mProfiles = nullptr;
    QString mProfileInForce;
    QTableView *mFieldsTable = nullptr;
    QVTextFieldsModel *mFieldsModel = nullptr;
    QTableView *mPreviewTable = nullptr;
    QVTextPreviewModel *mPreviewModel = nullptr;
    QLabel *mNotTextLabel = nullptr;
    QLabel *mGuessLabel = nullptr;
    QLabel *mMarksLabel = nullptr;
};
