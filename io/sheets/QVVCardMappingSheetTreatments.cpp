// The vCard sheet's menus of the treatments of e-mail addresses,
// telephones, faxes and addresses, its profiles and its reset.
#include "io/sheets/QVVCardMappingSheet.h"

#include "io/QVFileParserVCF.h"
#include "io/QVImportProfileKeys.h"
#include "io/QVImportProfiles.h"
#include "io/sheets/QVEncodingMenu.h"
#include "io/sheets/QVProfileBar.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/gui/QVSheetPresenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>

namespace {

using QVImportProfileKeys::kColumnMenuKey;
using QVImportProfileKeys::kEncodingKey;
using QVImportProfileKeys::kModelKey;
// The items of the column menu a profile names.
constexpr int kVCardFieldsItem = 1;
// saveProfile writes 2 when a template is chosen, that is when mTemplate is 0 or more, and 1
// otherwise.
constexpr int kTemplateItem = 2;

// Each item carries its option value as item data, so the handlers and reloadTreatments work by
// value and not by position. The first item has one more role: it is what reloadTreatments falls
// back on for a value that has no item.
QComboBox *modeMenu(QWidget *parent, const char *name, const QList<std::pair<const char *, quint32>> &items)
{
    auto *menu = new QComboBox(parent);
    menu->setObjectName(QString::fromUtf8(name));
    for (const auto &[key, tag] : items)
        menu->addItem(QVLocalized::text(key), tag);
    return menu;
}

} // namespace

// The menus are connected through activated, which Qt emits only for a choice by the user, but the
// check box through toggled, which setChecked() also emits. That is why the handlers test
// mReloading: without it, reloadTreatments would report its own changes as the user's.
void QVVCardMappingSheet::buildTreatments(QFormLayout *form)
{
    using Options = QVVCardMappingOptions;
    const QList<std::pair<const char *, quint32>> modes{{"VCard_Par_Type", Options::ByType},
                                                        {"VCard_Tous_Ensemble", Options::AllInOne},
                                                        {"VCard_Premier_Seul", Options::FirstOnly}};
    mMail = modeMenu(this, "mailTreatment", modes);
    mTel = modeMenu(this, "telTreatment", modes);
    mFax = modeMenu(this, "faxTreatment", modes);
    form->addRow(QVLocalized::text("VCard_Emails"), mMail);
    form->addRow(QVLocalized::text("VCard_Telephones"), mTel);
    form->addRow(QVLocalized::text("VCard_Fax"), mFax);
    auto *address = new QHBoxLayout;
    // Addresses have a menu of two modes and a check box beside it, but one treatment value holds
    // both, so the two controls share a handler further down.
    mAddress = modeMenu(
        this, "addressTreatment",
        {{"VCard_Par_Type", Options::AddressesByType}, {"VCard_Premiere_Seule", Options::FirstAddressOnly}});
    address->addWidget(mAddress, 1);
    mSplitStreet = new QCheckBox(QVLocalized::text("VCard_Rue_Separee"), this);
    mSplitStreet->setObjectName(QStringLiteral("splitStreet"));
    address->addWidget(mSplitStreet);
    form->addRow(QVLocalized::text("VCard_Adresses"), address);

    // Takes a setter of the options as a member pointer, so that one handler serves the three
    // menus. The setter's answer decides what follows: on false, neither changed() nor
    // optionsChanged() runs. The menu and the setter are captured by value because the handler
    // outlives this function.
    const auto onChoice = [this](QComboBox *menu, bool (QVVCardMappingOptions::*set)(quint32)) {
        connect(menu, &QComboBox::activated, this, [this, menu, set] {
            if (!mReloading && (mOptions.*set)(menu->currentData().toUInt())) {
                changed();
                optionsChanged();
            }
        });
    };
    onChoice(mMail, &QVVCardMappingOptions::setMailTreatment);
    onChoice(mTel, &QVVCardMappingOptions::setTelTreatment);
    onChoice(mFax, &QVVCardMappingOptions::setFaxTreatment);
    // Sends the mode and the state of the box together whichever of the two was touched, as
    // setAddressTreatment replaces both at once.
    const auto addressChosen = [this] {
        if (!mReloading &&
            mOptions.setAddressTreatment(mAddress->currentData().toUInt(), mSplitStreet->isChecked())) {
            changed();
            optionsChanged();
        }
    };
    connect(mAddress, &QComboBox::activated, this, addressChosen);
    connect(mSplitStreet, &QCheckBox::toggled, this, addressChosen);
}

void QVVCardMappingSheet::reloadTreatments()
{
    // Raised until every control is set, and lowered on the last line. A return added in between
    // would leave the handlers deaf to the user.
    mReloading = true;
    const auto select = [](QComboBox *menu, quint32 tag) {
        // findData answers -1 for a value without an item; max turns this into 0, the first item,
        // where -1 would leave the menu blank.
        menu->setCurrentIndex(std::max(0, menu->findData(tag)));
    };
    // The menus hold bare modes, so any other bits of a treatment are masked off before the
    // search, or findData would miss. The name treatment is looked up whole.
    const quint32 mode = QVVCardMappingOptions::kModeMask;
    selectMappingSheetEncoding(*mEncoding, mParser->fileEncoding());
    select(mName, mOptions.nameTreatment);
    select(mMail, mOptions.mailTreatment & mode);
    select(mTel, mOptions.telTreatment & mode);
    select(mFax, mOptions.faxTreatment & mode);
    select(mAddress, mOptions.adrTreatment & mode);
    mSplitStreet->setChecked(mOptions.splitsStreet());
    // Offered only when the import can make the tasks and there is a choice
    // to make: one category is none. The choice stays.
    const bool offered = mParser->categories().size() > 1 && mOptions.categoryTasksOffered(*mParser);
    mTasks->setEnabled(offered);
    mTasks->setChecked(offered && mOptions.categoryTasks());
    mReloading = false;
}

// ---- profiles

void QVVCardMappingSheet::buildProfiles(QBoxLayout *layout)
{
    mProfiles = new QVProfileBar(true, this);
    layout->addWidget(mProfiles);
    connect(mProfiles, &QVProfileBar::applyRequested, this, &QVVCardMappingSheet::applyProfile);
    connect(mProfiles, &QVProfileBar::saveRequested, this, &QVVCardMappingSheet::saveProfile);
    connect(mProfiles, &QVProfileBar::deleteRequested, this, &QVVCardMappingSheet::deleteProfile);
    connect(mProfiles, &QVProfileBar::resetRequested, this, &QVVCardMappingSheet::reset);
}

// A name in force that is no longer among the stored ones is dropped here, before the bar is told,
// so callers need not check for it themselves.
void QVVCardMappingSheet::reloadProfiles()
{
    const QStringList names = QVImportProfiles::names(QVVCardMappingOptions::kProfilesKey);
    if (!names.contains(mProfileInForce))
        mProfileInForce.clear();
    mProfiles->reload(names, mProfileInForce, mProfileChanged);
    mProfiles->setResetEnabled(mResetEnabled);
}

void QVVCardMappingSheet::saveProfile(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    // The options give the base of the profile; the encoding and the template are kept outside
    // them and are added by hand.
    QVariantMap profile = mOptions.profile();
    profile.insert(kEncodingKey, mParser->fileEncoding());
    profile.insert(kColumnMenuKey, mTemplate >= 0 ? kTemplateItem : kVCardFieldsItem);
    // A template without a file is saved without this key, though the column menu item above still
    // says 2.
    if (mTemplate >= 0 && !mTemplates[mTemplate].path.isEmpty())
        profile.insert(kModelKey, mTemplates[mTemplate].path);
    QVImportProfiles::save(QVVCardMappingOptions::kProfilesKey, name, profile);
    mProfileInForce = name.trimmed();
    mProfileChanged = false;
    reloadProfiles();
}

// Answers false, with nothing touched, when no profile has this name. Otherwise the order matters:
// mTemplate is set before templateColumns() is called, the encoding is set before the options are
// applied, and the controls are reloaded once all of it is in place.
bool QVVCardMappingSheet::applyProfile(const QString &name)
{
    const std::optional<QVariantMap> profile =
        QVImportProfiles::named(QVVCardMappingOptions::kProfilesKey, name);
    if (!profile)
        return false;
    // The template the profile names, by its file; when it is gone, the
    // user is told and the fields make new columns.
    mTemplate = QVMappingTemplates::templateOfProfile(mTemplates, profile->value(kModelKey).toString(), presenter(),
                                                      mTemplateList);
    // The profile's encoding, when the file reads in it, before the cards
    // are read under its treatments.
    bool ok = false;
    // toUInt clears ok for a missing or unreadable value. The tests run from left to right, so the
    // file is tried in the encoding only when it is a number, not zero and not already in use.
    if (const uint encoding = profile->value(kEncodingKey).toUInt(&ok);
        ok && encoding > 0 && encoding != mParser->fileEncoding() && mParser->validateFileEncoding(encoding))
        mParser->setFileEncoding(encoding);
    mOptions.applyProfile(*profile, *mParser, templateColumns());
    mProfileInForce = name;
    mProfileChanged = false;
    mResetEnabled = true;
    reloadTreatments();
    reloadFields();
    // Last, since it hands the bar the name in force and the two flags set above.
    reloadProfiles();
    return true;
}

// The treatments on the sheet stay as they are; if the deleted profile was in force,
// reloadProfiles clears its name.
void QVVCardMappingSheet::deleteProfile(const QString &name)
{
    QVImportProfiles::remove(QVVCardMappingOptions::kProfilesKey, name);
    reloadProfiles();
}

void QVVCardMappingSheet::reset()
{
    // The treatments stored for the next import; the number format stays.
    QVVCardMappingOptions stored = QVVCardMappingOptions::remembered();
    // Copied into the stored options before they replace mOptions, which would otherwise lose it.
    stored.numberFormatter = mOptions.numberFormatter;
    mOptions = stored;
    // -1 stands for no template, as the tests for 0 or more in saveProfile show.
    mTemplate = -1;
    mTemplateList.reset();
    mShownCard = 1;
    mProfileInForce.clear();
    mProfileChanged = false;
    mResetEnabled = false;
    // The encoding found in the file again.
    const quint32 chosen = mParser->fileEncoding();
    // The encoding is read before and after this call, so that the cards are read again only when
    // the two differ.
    mParser->loadFileEncoding();
    const quint32 found = mParser->fileEncoding();
    if (found != chosen)
        mParser->setFileEncoding(found); // the cards read again in it
    optionsChanged();
}
