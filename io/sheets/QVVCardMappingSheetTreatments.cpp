// The vCard sheet's treatments of e-mail addresses, telephones, faxes and
// addresses, the ones remembered from the last import, and its profiles.
#include "io/sheets/QVVCardMappingSheet.h"

#include "io/QVImportProfileKeys.h"
#include "io/QVTextImportOptions.h"
#include "io/sheets/QVProfileBar.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>

namespace {

using QVImportProfileKeys::kColumnsKey;
using QVImportProfileKeys::kOnKey;

// The user-defaults keys of the treatments kept from the last import, and
// their values before any.
struct RememberedTreatment
{
    const char *key;
    quint32 initial;
    quint32 (QVFileParserVCF::*get)() const;
    void (QVFileParserVCF::*set)(quint32);
};
const RememberedTreatment kRemembered[] = {
    {"VCF_VCF_NAME_TREATMENT", 0, &QVFileParserVCF::nameTreatment, &QVFileParserVCF::setNameTreatment},
    {"VCF_VCF_MAIL_TREATMENT", 0, &QVFileParserVCF::mailTreatment, &QVFileParserVCF::setMailTreatment},
    {"VCF_VCF_TEL_TREATMENT", 0, &QVFileParserVCF::telTreatment, &QVFileParserVCF::setTelTreatment},
    {"VCF_VCF_FAX_TREATMENT", 0, &QVFileParserVCF::faxTreatment, &QVFileParserVCF::setFaxTreatment},
    {"VCF_VCF_ADR_TREATMENT", QVFileParserVCF::kSplitStreetFlag, &QVFileParserVCF::adrTreatment,
     &QVFileParserVCF::setADRTreatment},
    {"VCF_CATEGORIES_TREATMENT_CATEGORIES", QVFileParserVCF::kCategoryTasksFlag,
     &QVFileParserVCF::categoriesTreatment, &QVFileParserVCF::setCATEGORIESTreatment},
};

// Profile keys of the treatments, in the order above.
const char *const kProfileTreatmentKeys[] = {
    "QVList_Profil_Name_Treatment", "QVList_Profil_Mail_Treatment", "QVList_Profil_Tel_Treatment",
    "QVList_Profil_Fax_Treatment",  "QVList_Profil_Adr_Treatment",  "QVList_Profil_Categories_Treatment"};
const QString kContentTypeKey = QStringLiteral("QVColumn_Content_Type");

// A treatment read from the defaults or a profile: a number that fits in
// 32 bits, else the value given.
quint32 treatmentOf(const QVariant &value, quint32 otherwise)
{
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    return ok && number >= 0 && number <= 0xFFFFFFFFLL ? quint32(number) : otherwise;
}

QComboBox *modeMenu(QWidget *parent, const char *name, const QList<std::pair<const char *, quint32>> &items)
{
    auto *menu = new QComboBox(parent);
    menu->setObjectName(QString::fromUtf8(name));
    for (const auto &[key, tag] : items)
        menu->addItem(QVLocalized::text(key), tag);
    return menu;
}

} // namespace

void QVVCardMappingSheet::readRememberedTreatments(QVFileParserVCF &parser)
{
    for (const RememberedTreatment &treatment : kRemembered)
        (parser.*treatment.set)(
            treatmentOf(QVUserDefaults::objectForKey(QLatin1String(treatment.key)), treatment.initial));
}

void QVVCardMappingSheet::rememberTreatments() const
{
    for (const RememberedTreatment &treatment : kRemembered)
        QVUserDefaults::setObjectValueForKey(qint64((*mParser.*treatment.get)()),
                                             QLatin1String(treatment.key));
}

void QVVCardMappingSheet::buildTreatments(QFormLayout *form)
{
    const QList<std::pair<const char *, quint32>> modes{
        {"VCard_Par_Type", 0}, {"VCard_Tous_Ensemble", 1}, {"VCard_Premier_Seul", 2}};
    mMail = modeMenu(this, "mailTreatment", modes);
    mTel = modeMenu(this, "telTreatment", modes);
    mFax = modeMenu(this, "faxTreatment", modes);
    form->addRow(QVLocalized::text("VCard_Emails"), mMail);
    form->addRow(QVLocalized::text("VCard_Telephones"), mTel);
    form->addRow(QVLocalized::text("VCard_Fax"), mFax);
    auto *address = new QHBoxLayout;
    mAddress = modeMenu(this, "addressTreatment", {{"VCard_Par_Type", 0}, {"VCard_Premiere_Seule", 2}});
    address->addWidget(mAddress, 1);
    mSplitStreet = new QCheckBox(QVLocalized::text("VCard_Rue_Separee"), this);
    mSplitStreet->setObjectName(QStringLiteral("splitStreet"));
    address->addWidget(mSplitStreet);
    form->addRow(QVLocalized::text("VCard_Adresses"), address);

    const auto onChoice = [this](QComboBox *menu, void (QVVCardMappingSheet::*set)(quint32)) {
        connect(menu, &QComboBox::activated, this, [this, menu, set] {
            if (!mReloading)
                (this->*set)(menu->currentData().toUInt());
        });
    };
    onChoice(mMail, &QVVCardMappingSheet::setMailTreatment);
    onChoice(mTel, &QVVCardMappingSheet::setTelTreatment);
    onChoice(mFax, &QVVCardMappingSheet::setFaxTreatment);
    const auto address_ = [this] {
        if (!mReloading)
            setAddressTreatment(mAddress->currentData().toUInt(), mSplitStreet->isChecked());
    };
    connect(mAddress, &QComboBox::activated, this, address_);
    connect(mSplitStreet, &QCheckBox::toggled, this, address_);
}

void QVVCardMappingSheet::setMailTreatment(quint32 treatment)
{
    if (treatment > 2)
        return;
    mParser->setMailTreatment((mParser->mailTreatment() & ~0xFFFFu) | treatment);
    treatmentsChanged();
}

void QVVCardMappingSheet::setTelTreatment(quint32 treatment)
{
    if (treatment > 2)
        return;
    mParser->setTelTreatment((mParser->telTreatment() & ~0xFFFFu) | treatment);
    treatmentsChanged();
}

void QVVCardMappingSheet::setFaxTreatment(quint32 treatment)
{
    if (treatment > 2)
        return;
    mParser->setFaxTreatment((mParser->faxTreatment() & ~0xFFFFu) | treatment);
    treatmentsChanged();
}

void QVVCardMappingSheet::setAddressTreatment(quint32 mode, bool splitStreet)
{
    if (mode != 0 && mode != 2)
        return;
    mParser->setADRTreatment(mode | (splitStreet ? QVFileParserVCF::kSplitStreetFlag : 0));
    treatmentsChanged();
}

// The cards are read again under the new treatments, which may make other
// fields.
void QVVCardMappingSheet::treatmentsChanged()
{
    mParser->loadCards();
    reloadTreatments();
    rebuildFields();
}

void QVVCardMappingSheet::reloadTreatments()
{
    mReloading = true;
    const auto select = [](QComboBox *menu, quint32 tag) {
        menu->setCurrentIndex(std::max(0, menu->findData(tag)));
    };
    select(mName, mParser->nameTreatment());
    select(mMail, mParser->mailTreatment() & 0xFFFF);
    select(mTel, mParser->telTreatment() & 0xFFFF);
    select(mFax, mParser->faxTreatment() & 0xFFFF);
    select(mAddress, mParser->adrTreatment() & 0xFFFF);
    mSplitStreet->setChecked(mParser->adrTreatment() & QVFileParserVCF::kSplitStreetFlag);
    mTasks->setChecked(mCategoryTasks);
    mReloading = false;
}

// ---- profiles

void QVVCardMappingSheet::buildProfiles(QBoxLayout *layout)
{
    mProfiles = new QVProfileBar(false, this);
    layout->addWidget(mProfiles);
    connect(mProfiles, &QVProfileBar::applyRequested, this, &QVVCardMappingSheet::applyProfile);
    connect(mProfiles, &QVProfileBar::saveRequested, this, &QVVCardMappingSheet::saveProfile);
    connect(mProfiles, &QVProfileBar::deleteRequested, this, &QVVCardMappingSheet::deleteProfile);
}

void QVVCardMappingSheet::reloadProfiles(const QString &current)
{
    mProfiles->reload(QVTextImportOptions::profileNames(kProfilesKey), current);
}

QVariantMap QVVCardMappingSheet::profile() const
{
    QVariantMap profile;
    for (size_t k = 0; k < std::size(kRemembered); ++k)
        profile.insert(QLatin1String(kProfileTreatmentKeys[k]), qint64((*mParser.*kRemembered[k].get)()));
    QVariantList columns;
    for (const QVImportMapping::Field &field : mMapping.fields()) {
        QVariantMap column;
        column.insert(kContentTypeKey, qint64(field.code));
        column.insert(kOnKey, field.on);
        columns.append(column);
    }
    if (!columns.isEmpty())
        profile.insert(kColumnsKey, columns);
    return profile;
}

void QVVCardMappingSheet::saveProfile(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    QVTextImportOptions::saveProfile(kProfilesKey, name, profile());
    reloadProfiles(name.trimmed());
}

bool QVVCardMappingSheet::applyProfile(const QString &name)
{
    const std::optional<QVariantMap> profile = QVTextImportOptions::profileNamed(kProfilesKey, name);
    if (!profile)
        return false;
    for (size_t k = 0; k < std::size(kRemembered); ++k)
        (*mParser.*
         kRemembered[k].set)(treatmentOf(profile->value(QLatin1String(kProfileTreatmentKeys[k])), 0));
    mCategoryTasks = !mParser->categories().isEmpty() &&
                     (mParser->categoriesTreatment() & QVFileParserVCF::kCategoryTasksFlag);
    treatmentsChanged();
    // Fields are matched by code: the file's may come in another order.
    QHash<quint32, bool> on;
    for (const QVariant &item : profile->value(kColumnsKey).toList()) {
        const QVariantMap column = item.toMap();
        on.insert(treatmentOf(column.value(kContentTypeKey), 0), column.value(kOnKey).toBool());
    }
    if (!on.isEmpty())
        for (QVImportMapping::Field &field : mMapping.fields())
            field.on = on.value(field.code, false);
    mCategoryTasks =
        mCategoryTasks && std::any_of(mMapping.fields().cbegin(), mMapping.fields().cend(),
                                      [](const QVImportMapping::Field &field) {
                                          return field.on && field.code == QVFileParserVCF::Categories;
                                      });
    reloadTreatments();
    reloadFields();
    reloadProfiles(name);
    return true;
}

void QVVCardMappingSheet::deleteProfile(const QString &name)
{
    QVTextImportOptions::deleteProfile(kProfilesKey, name);
    reloadProfiles();
}
