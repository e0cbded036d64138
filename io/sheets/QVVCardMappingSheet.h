#pragma once
// The field-mapping sheet of a vCard file: how names are made (their parts,
// the formatted name, or one then the other), which fields become columns,
// and whether each category of the cards gets a task of its own. It edits
// the parser's treatments and a mapping; buildList makes the new list.
//
// The treatments of e-mail addresses, telephones and faxes (by type, all in
// one column, or the first only) and of addresses (by type or the first
// only, street lines split or not) start as the last import left them (the
// user defaults). Profiles keep the treatments and which fields are
// imported, matched by field code so that a profile fits a file whose fields
// come in another order.

#include "io/QVFileParserVCF.h"
#include "io/QVImportMapping.h"
#include "platform/QVError.h"

#include <QDialog>
#include <QVariantMap>

#include <memory>

class QCheckBox;
class QComboBox;
class QTableWidget;
class QVList;

class QVVCardMappingSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kObjectName = "QVVCardMappingSheet";

    QVVCardMappingSheet(std::unique_ptr<QVFileParserVCF> parser, const QString &fileName,
                        QWidget *parent = nullptr);
    ~QVVCardMappingSheet() override;

    const QVFileParserVCF &parser() const { return *mParser; }
    const QVImportMapping &mapping() const { return mMapping; }

    // 0 the name's parts, 1 the name then the formatted name, 2 the
    // formatted name then the name.
    void setNameTreatment(quint32 treatment);
    void setFieldOn(int row, bool on);
    // 0 by type, 1 all in one column, 2 the first only.
    void setMailTreatment(quint32 treatment);
    void setTelTreatment(quint32 treatment);
    void setFaxTreatment(quint32 treatment);
    // 0 by type, 2 the first only; street lines in columns of their own.
    void setAddressTreatment(quint32 mode, bool splitStreet);
    // One task per category; offered when the cards have categories.
    void setCategoryTasks(bool tasks);
    bool categoryTasks() const { return mCategoryTasks; }
    // The treatments kept for the next vCard import (on OK).
    void rememberTreatments() const;

    // Profiles, under their own key.
    static constexpr const char *kProfilesKey = "QVList_Open_File_Parser_VCF_Profils_Archived";
    QVariantMap profile() const;
    void saveProfile(const QString &name);
    bool applyProfile(const QString &name);
    void deleteProfile(const QString &name);

    // The list of the cards as the sheet says; nothing with the error.
    std::unique_ptr<QVList> buildList(QVError *error = nullptr) const;

private:
    void rebuildFields();
    void reloadFields();
    void reloadTreatments();
    void treatmentsChanged();
    void buildTreatments(class QFormLayout *form);
    void buildProfiles(class QBoxLayout *layout);
    void reloadProfiles(const QString &current = QString());
    static void readRememberedTreatments(QVFileParserVCF &parser);

    std::unique_ptr<QVFileParserVCF> mParser;
    QVImportMapping mMapping;
    bool mCategoryTasks = false;
    QComboBox *mName = nullptr;
    QComboBox *mMail = nullptr;
    QComboBox *mTel = nullptr;
    QComboBox *mFax = nullptr;
    QComboBox *mAddress = nullptr;
    QCheckBox *mSplitStreet = nullptr;
    class QVProfileBar *mProfiles = nullptr;
    bool mReloading = false;
    QCheckBox *mTasks = nullptr;
    QTableWidget *mFieldsTable = nullptr;
};
