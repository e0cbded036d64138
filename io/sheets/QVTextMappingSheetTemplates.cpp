// The text mapping sheet's choice of what a new list's fields become: new
// columns, or the columns of one of the user's templates, whose list the
// new document then starts from.
#include "io/sheets/QVTextMappingSheet.h"

#include "model/QVList.h"
#include "platform/QVBundle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QVariantMap>

namespace {

// The choice's item data for new columns; templates carry their index.
constexpr int kNewColumnsChoice = -1;

const QString kModelKey = QStringLiteral("QVList_Profil_Model");

} // namespace

void QVTextMappingSheet::buildTemplateChoice(QBoxLayout *layout)
{
    mTemplates = QVMappingTemplates::templates();
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QVLocalized::text("Import_Colonnes"), this);
    row->addWidget(label);
    mTemplateChoice = new QComboBox(this);
    mTemplateChoice->setObjectName(QStringLiteral("templateChoice"));
    // Sized to its contents when first shown (they do not change after):
    // a menu that follows its contents makes its list at once.
    mTemplateChoice->setMinimumContentsLength(24);
    label->setBuddy(mTemplateChoice);
    mTemplateChoice->addItem(QVLocalized::text("Import_Nouvelles_Colonnes"), kNewColumnsChoice);
    auto *items = qobject_cast<QStandardItemModel *>(mTemplateChoice->model());
    QString family;
    for (int k = 0; k < mTemplates.size(); ++k) {
        const QVMappingTemplates::Template &entry = mTemplates[k];
        if (k == 0 || entry.family != family) {
            // Each family under a title that cannot be chosen, as in a menu.
            family = entry.family;
            mTemplateChoice->insertSeparator(mTemplateChoice->count());
            mTemplateChoice->addItem(
                family == QVMappingTemplates::kTopFamily ? QVLocalized::text("Import_Mes_Modeles") : family);
            if (QStandardItem *title = items ? items->item(mTemplateChoice->count() - 1) : nullptr) {
                title->setEnabled(false);
                QFont font = title->font();
                font.setBold(true);
                title->setFont(font);
            }
        }
        mTemplateChoice->addItem(entry.title, k);
    }
    mTemplateChoice->setEnabled(!mTemplates.isEmpty());
    row->addWidget(mTemplateChoice);
    row->addStretch();
    layout->addLayout(row);
    connect(mTemplateChoice, &QComboBox::activated, this, [this] {
        if (mReloading)
            return;
        const QVariant chosen = mTemplateChoice->currentData();
        if (!chosen.isValid() || !setTemplate(chosen.toInt()))
            reloadControls(); // a title, or a template that cannot be read
    });
}

void QVTextMappingSheet::reloadTemplateChoice()
{
    if (mTemplateChoice)
        mTemplateChoice->setCurrentIndex(std::max(0, mTemplateChoice->findData(mTemplate)));
}

bool QVTextMappingSheet::setTemplate(int index)
{
    if (mTarget || index >= mTemplates.size())
        return false;
    if (index < 0) {
        mTemplate = kNewColumnsChoice;
        mTemplateList.reset();
        mOptions.mapping.setTargetMode(mTitles->isChecked() ? QVImportMapping::FirstLineTitles
                                                            : QVImportMapping::AutomaticTitles);
        rebuildFields();
        return true;
    }
    std::shared_ptr<const QVList> list = mTemplates[index].columnsList(nullptr);
    if (!list)
        return false;
    mTemplate = index;
    mTemplateList = std::move(list);
    rebuildFields();
    return true;
}

std::shared_ptr<QVList> QVTextMappingSheet::templateDocumentList(QVError *error) const
{
    if (mTemplate < 0 || mTemplate >= mTemplates.size())
        return nullptr;
    std::shared_ptr<QVList> list = mTemplates[mTemplate].documentList(error);
    if (!list && error && error->isNull())
        *error = QVError(QVError::FileUnreadableError);
    return list;
}

void QVTextMappingSheet::noteTemplateInProfile(QVariantMap &profile) const
{
    if (mTemplate >= 0 && mTemplate < mTemplates.size() && !mTemplates[mTemplate].path.isEmpty())
        profile.insert(kModelKey, mTemplates[mTemplate].path);
}

void QVTextMappingSheet::chooseTemplateOfProfile(const QVariantMap &profile)
{
    if (mTarget)
        return;
    mTemplate = kNewColumnsChoice;
    mTemplateList.reset();
    const QString path = profile.value(kModelKey).toString();
    for (int k = 0; !path.isEmpty() && k < mTemplates.size(); ++k) {
        if (mTemplates[k].path != path)
            continue;
        if (std::shared_ptr<const QVList> list = mTemplates[k].columnsList(nullptr)) {
            mTemplate = k;
            mTemplateList = std::move(list);
        }
        break;
    }
    if (mTemplate < 0 && mOptions.mapping.targetMode() == QVImportMapping::Template)
        mOptions.mapping.setTargetMode(mTitles->isChecked() ? QVImportMapping::FirstLineTitles
                                                            : QVImportMapping::AutomaticTitles);
}
