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
// The sheet edits a QVTextImportOptions and nothing else. It is given the
// parser of the whole file, read before it shows: the fields it offers are
// those of every line (a longer line far down still has its columns), and
// the first line to import may be any line; the preview shows the first
// ones. The import then takes the parser over (takeParser), so that the
// file is read once. Profiles of its choices are saved, applied, deleted
// and reset here.

#include "io/QVTextImportOptions.h"
#include "io/sheets/QVMappingTemplates.h"
#include "io/sheets/QVNestedPresenter.h"

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QVList;
class QVNumberFormatMenu;
class QVProfileBar;
class QVSheetPresenter;
class QVTextFieldsModel;
class QVTextPreviewModel;

class QVTextMappingSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kObjectName = "QVTextMappingSheet";
    // Rows of the preview, and its columns: the first fields that are on.
    static constexpr int kPreviewRows = 40;
    static constexpr int kPreviewColumns = 100;
    // The most fields a line may hold for the sheet to map them, as many as
    // the columns of the widest spreadsheets: a file with a wider line is
    // refused before the sheet shows (refusalOf).
    static constexpr quint32 kMostFields = 16384;
    // Why the file cannot be mapped: a line wider than kMostFields, told
    // with the bound; nothing when it can. `fileName` names the file.
    static std::optional<QVError> refusalOf(const QVFileParser &parser, const QString &fileName);

    // `parser` reads the whole file; `target` is the open list of an import
    // (its editable columns are offered), null for a new list. `guessed`,
    // for a new list, are the options guessedFromFile() gives, when they
    // were worked out already (away from the window's thread: they read
    // every line).
    QVTextMappingSheet(std::unique_ptr<QVFileParser> parser, const QString &fileName, const QVList *target,
                       QWidget *parent = nullptr, std::optional<QVTextImportOptions> guessed = std::nullopt);
    // What the sheet starts with for a new list: the reading guessed from
    // the file, and each field's type from all its values.
    static QVTextImportOptions guessedFromFile(const QVFileParser &parser);
    ~QVTextMappingSheet() override;

    const QVTextImportOptions &options() const { return mOptions; }
    bool importsIntoList() const { return mTarget != nullptr; }
    const QVFileParser &previewParser() const { return *mParser; }
    // The parser, reading the file as the options say, for the import; the
    // sheet is not to be used afterwards.
    std::unique_ptr<QVFileParser> takeParser();
    // Where the sheet asks its questions (the window's presenter).
    void setPresenter(QVSheetPresenter *presenter);

    // What the controls do, for the controls and for tests.
    void setEncoding(quint32 encoding);
    // A separator of one character (tab, ";", ",", or another: "|", ":"...).
    void setSeparator(const QString &separator);
    // "Autre": the separator typed in the separator's field.
    void chooseOtherSeparator();
    void setQuote(const QString &quote);
    void setLineStart(quint32 line);
    void setFirstLineTitles(bool titles);
    // The decimal separator the numbers are read with
    // (QVTextImportOptions::NumberFormat), or one of the user's formats.
    void setNumberFormat(int format);
    void setNumberFormatter(QVNumberFormatterConstPtr formatter);
    void setDateOrder(int order);
    void setFieldOn(int row, bool on);
    void setFieldType(int row, quint32 type);
    void setFieldTitle(int row, const QString &title);
    // Import: the list column a field fills (empty: none).
    void setFieldTarget(int row, const QString &identifier);
    // The click on the header of the check boxes: every field on, or off.
    void switchAllFields();
    // The line browser: the line whose fields the table shows (1-based),
    // from the first line imported to the last and round; a field the line
    // lacks shows "Sans valeur".
    quint32 shownLine() const { return mShownLine; }
    void showNextLine();
    void showPreviousLine();
    // A field dragged among the fields that are on (new columns only).
    bool dropField(int row, int dropRow);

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
    // The profile in force (empty: none), and whether a choice changed since
    // it was applied or saved.
    const QString &profileInForce() const { return mProfileInForce; }
    bool profileChanged() const { return mProfileChanged; }
    QVProfileBar *profileBar() const { return mProfiles; }

    // The preview's table, its note on the guesses and how many of its
    // cells are marked.
    QTableView *previewTable() const { return mPreviewTable; }
    QTableView *fieldsTable() const { return mFieldsTable; }
    const QVTextPreviewModel &previewModel() const { return *mPreviewModel; }
    QString guessNote() const;
    // The file does not look like text: the sheet says so above its choices.
    bool warnsNotText() const;
    // Dates written with two-digit years (over the first kCountedLines data
    // lines): what the sheet tells of them, and the choice to read those
    // that fall after today a century back.
    const QVTextImportOptions::TwoDigitYears &twoDigitYears() const { return mTwoDigitYears; }
    QString twoDigitYearsNote() const;
    void setTwoDigitYearsBack(bool back);
    int unreadablePreviewCells() const { return mUnreadable; }
    int ambiguousPreviewDates() const { return mAmbiguous; }
    // Cells of the preview that would be read as another value.
    int replacedPreviewCells() const { return mReplaced; }
    // The values longer than a cell holds, which the import cuts: how many
    // and where the first stand, as the sheet tells them under the preview
    // and before importing (empty when there are none).
    const QVTextImportOptions::LongValues &longValues() const { return mLongValues; }
    QString longValuesNote() const;

    // OK: when values would be lost (their columns' types do not read them)
    // the user is told how many first, and may go back.
    void accept() override;
    // Lines over which OK counts the values that would be lost.
    static constexpr quint32 kCountedLines = 20000;

signals:
    // "Définir…" in the number-format menu: the preferences' number formats.
    void defineNumberFormatRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The wrapped notes (not text, the guesses, the marks) take the lines
    // their texts need at the sheet's width: the sheet's least height holds
    // them, and nothing is drawn over the tables.
    void fitWrappedNotes();
    void buildInterface();
    quint32 firstShownLine() const;
    void buildSeparatorChoice(class QHBoxLayout *row, QWidget *parent);
    void rebuildFields();
    // Selects the field at `row` and scrolls it into sight.
    void selectField(int row);
    // A choice changed: the profile in force no longer holds.
    void changed();
    void reloadControls();
    void reloadSeparator();
    void reloadFields();
    void reloadPreview();
    void reloadTwoDigitYears();
    void reloadProfiles();
    QStringList targetIdentifiers() const;
    // The list whose columns the fields fill: the open list of an import,
    // else the chosen template's; null for new columns.
    const QVList *columnsTarget() const { return mTarget ? mTarget : mTemplateList.get(); }
    void buildTemplateChoice(class QBoxLayout *layout);
    void reloadTemplateChoice();
    // Profiles name the chosen template by its file; applying one chooses
    // it again (new columns, and the user is told, when it is gone).
    void noteTemplateInProfile(QVariantMap &profile) const;
    void chooseTemplateOfProfile(const QVariantMap &profile);
    QVSheetPresenter &presenter();

    std::unique_ptr<QVFileParser> mParser;
    QVTextImportOptions mOptions;
    QVTextImportOptions mGuesses;
    const QVList *mTarget = nullptr;
    // The columns the user chose for fields, by field and in the order
    // chosen: the rows built again for another first line, encoding or
    // reading of numbers and dates keep them while the fields are the same
    // (another separator or quote makes other fields, and forgets them).
    QList<std::pair<qint32, QString>> mChosenColumns;
    QList<QVMappingTemplates::Template> mTemplates;
    int mTemplate = -1;
    std::shared_ptr<const QVList> mTemplateList;
    QComboBox *mTemplateChoice = nullptr;
    bool mReloading = false;
    bool mAskingToLose = false;
    int mUnreadable = 0;
    int mAmbiguous = 0;
    int mReplaced = 0;
    QVTextImportOptions::LongValues mLongValues;
    QVTextImportOptions::TwoDigitYears mTwoDigitYears;
    bool mTwoDigitYearsWhole = true;

    QComboBox *mEncoding = nullptr;
    QComboBox *mSeparator = nullptr;
    QLineEdit *mSeparatorText = nullptr;
    QComboBox *mQuote = nullptr;
    QSpinBox *mLineStart = nullptr;
    QCheckBox *mTitles = nullptr;
    // Whether a line titles new columns, as last chosen: the box shows it
    // again when a template's columns give way to new ones.
    bool mTitlesWanted = true;
    QVNumberFormatMenu *mNumberFormat = nullptr;
    QComboBox *mDateOrder = nullptr;
    QVProfileBar *mProfiles = nullptr;
    QString mProfileInForce;
    bool mProfileChanged = false;
    bool mResetEnabled = false;
    QVNestedPresenter mPresenter;
    quint32 mShownLine = 1;
    class QLabel *mLineText = nullptr;
    QTableView *mFieldsTable = nullptr;
    QVTextFieldsModel *mFieldsModel = nullptr;
    QTableView *mPreviewTable = nullptr;
    QVTextPreviewModel *mPreviewModel = nullptr;
    QLabel *mNotTextLabel = nullptr;
    QLabel *mGuessLabel = nullptr;
    QLabel *mMarksLabel = nullptr;
    QLabel *mYearsLabel = nullptr;
    QCheckBox *mYearsBack = nullptr;
    QPushButton *mOkButton = nullptr;
};
