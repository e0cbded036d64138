#pragma once
// The field-mapping sheet of a vCard file: how names are made (their parts,
// the formatted name, or one then the other), how e-mail addresses,
// telephones, faxes and addresses are cut, which fields become columns,
// and whether each category of the cards gets a task of its own. It edits
// an options value (io/QVVCardMappingOptions) and nothing else; the parser
// it is given is read again under the treatments chosen, for the fields
// and samples it shows. Profiles are saved and applied through the
// options' profile form.

#include "io/QVVCardMappingOptions.h"

#include <QDialog>

#include <memory>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QTableWidget;
class QVFileParserVCF;
class QVProfileBar;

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

private:
    void optionsChanged();
    void reloadFields();
    void reloadTreatments();
    void buildTreatments(QFormLayout *form);
    void buildProfiles(QBoxLayout *layout);
    void reloadProfiles(const QString &current = QString());
    void saveProfile(const QString &name);
    void applyProfile(const QString &name);
    void deleteProfile(const QString &name);

    std::shared_ptr<QVFileParserVCF> mParser;
    QVVCardMappingOptions mOptions;
    QComboBox *mName = nullptr;
    QComboBox *mMail = nullptr;
    QComboBox *mTel = nullptr;
    QComboBox *mFax = nullptr;
    QComboBox *mAddress = nullptr;
    QCheckBox *mSplitStreet = nullptr;
    QVProfileBar *mProfiles = nullptr;
    bool mReloading = false;
    QCheckBox *mTasks = nullptr;
    QTableWidget *mFieldsTable = nullptr;
};
