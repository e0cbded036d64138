#pragma once
// The field-mapping sheet of a vCard file: how names are made (their parts,
// the formatted name, or one then the other), how e-mail addresses,
// telephones, faxes and addresses are cut, which fields become columns of
// the new list, under which title and of which type, or which columns of
// one of the user's templates they fill, how numbers read, and whether each
// category of the cards gets a task of its own. A card browser shows the
// cards one by one beside the fields. It edits an options value
// (io/QVVCardMappingOptions) and nothing else; the parser it is given is
// read again under the treatments chosen, for the fields and samples it
// shows. Profiles are saved, applied by field code, deleted and reset here.

#include "io/QVVCardMappingOptions.h"
#include "io/sheets/QVMappingTemplates.h"
#include "io/sheets/QVNestedPresenter.h"

#include <QDialog>

#include <memory>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QTableView;
class QToolButton;
class QVFileParserVCF;
class QVMappingTemplateMenu;
class QVNumberFormatMenu;
class QVProfileBar;
class QVTextFieldsModel;

class QVVCardMappingSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kObjectName = "QVVCardMappingSheet";

    // The parser is read with the options' treatments at once.
    QVVCardMappingSheet(std::shared_ptr<QVFileParserVCF> parser, const QVVCardMappingOptions &options,
                        const QString &fileName, QWidget *parent = nullptr);
    ~QVVCardMappingSheet() override;

    const QVVCardMappingOptions &options() const { return mOptions; }
    // The options shown and edited from now on; the parser is read again.
    void setOptions(const QVVCardMappingOptions &options);
    void setPresenter(QVSheetPresenter *presenter);

    // The encoding the cards are read in: the one found in the file, or
    // one chosen (nothing changes for an encoding the file does not decode
    // in); the cards are read again, the fields keeping what the user chose.
    quint32 encoding() const;
    bool setEncoding(quint32 encoding);

    // What the table's cells do, for the cells and for tests.
    void setFieldOn(int row, bool on);
    void setFieldTitle(int row, const QString &title);
    void setFieldType(int row, quint32 type);
    // Template mode: the template column a field fills (empty: none).
    void setFieldTarget(int row, const QString &identifier);
    void setNumberFormatter(QVNumberFormatterConstPtr formatter);

    // The personal templates offered, and the one whose columns the fields
    // fill (-1: new columns, "Balises vCard"); false for a template whose
    // list cannot be read.
    const QList<QVMappingTemplates::Template> &templates() const { return mTemplates; }
    int templateIndex() const { return mTemplate; }
    bool setTemplate(int index);
    std::shared_ptr<QVList> templateDocumentList(QVError *error = nullptr) const;

    // The card browser: the card shown (1-based), round the cards.
    int shownCard() const { return mShownCard; }
    void showNextCard();
    void showPreviousCard();
    QString shownCardText() const;

    // Profiles.
    void saveProfile(const QString &name);
    bool applyProfile(const QString &name);
    void deleteProfile(const QString &name);
    // Back to the treatments stored for the next import, the first card,
    // new columns and no profile.
    void reset();
    const QString &profileInForce() const { return mProfileInForce; }
    bool profileChanged() const { return mProfileChanged; }
    QVProfileBar *profileBar() const { return mProfiles; }
    QTableView *fieldsTable() const { return mFieldsTable; }

    // OK: when values would be lost (their columns' types do not read them)
    // the user is told how many first, and may go back.
    void accept() override;

signals:
    // "Définir…" in the number-format menu: the preferences' number formats.
    void defineNumberFormatRequested();

private:
    void optionsChanged();
    void changed();
    void reloadFields();
    void reloadTreatments();
    void buildTreatments(QFormLayout *form);
    void buildProfiles(QBoxLayout *layout);
    void reloadProfiles();
    QList<QVVCardMappingOptions::TemplateColumn> templateColumns() const;
    QVSheetPresenter &presenter() { return mPresenter.over(this); }

    std::shared_ptr<QVFileParserVCF> mParser;
    QVVCardMappingOptions mOptions;
    QList<QVMappingTemplates::Template> mTemplates;
    int mTemplate = -1;
    std::shared_ptr<const QVList> mTemplateList;
    int mShownCard = 1;
    QString mProfileInForce;
    bool mProfileChanged = false;
    bool mResetEnabled = false;
    QVNestedPresenter mPresenter;
    QComboBox *mEncoding = nullptr;
    QComboBox *mName = nullptr;
    QComboBox *mMail = nullptr;
    QComboBox *mTel = nullptr;
    QComboBox *mFax = nullptr;
    QComboBox *mAddress = nullptr;
    QCheckBox *mSplitStreet = nullptr;
    QVMappingTemplateMenu *mTemplateChoice = nullptr;
    QVNumberFormatMenu *mNumberFormat = nullptr;
    QVProfileBar *mProfiles = nullptr;
    bool mReloading = false;
    bool mAskingToLose = false;
    QCheckBox *mTasks = nullptr;
    QToolButton *mPreviousCard = nullptr;
    QToolButton *mNextCard = nullptr;
    QLabel *mCardText = nullptr;
    QTableView *mFieldsTable = nullptr;
    QVTextFieldsModel *mFieldsModel = nullptr;
};
