// The text mapping sheet's choice of what a new list's fields become: new
// columns, or the columns of one of the user's templates, whose list the
// new document then starts from.
#include "io/sheets/QVTextMappingSheet.h"

#include "io/QVImportProfileKeys.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/gui/QVSheetPresenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVariantMap>

namespace {

// The choice's item data for new columns; templates carry their index.
constexpr int kNewColumnsChoice = -1;

using QVImportProfileKeys::kModelKey;

} // namespace

void QVTextMappingSheet::buildTemplateChoice(QBoxLayout *layout)
{
    mTemplates = QVMappingTemplates::templates();
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QVLocalized::text("Import_Colonnes"), this);
    row->addWidget(label);
    auto *menu = new QVMappingTemplateMenu(QVLocalized::text("Import_Nouvelles_Colonnes"), mTemplates, this);
    mTemplateChoice = menu;
    label->setBuddy(menu);
    row->addWidget(menu);
    row->addStretch();
    layout->addLayout(row);
    connect(menu, &QVMappingTemplateMenu::chosen, this, [this](int index) {
        if (!mReloading && !setTemplate(index))
            reloadControls(); // a template that cannot be read
    });
}

void QVTextMappingSheet::reloadTemplateChoice()
{
    if (auto *menu = qobject_cast<QVMappingTemplateMenu *>(mTemplateChoice))
        menu->select(mTemplate);
}

bool QVTextMappingSheet::setTemplate(int index)
{
    if (mTarget || index >= mTemplates.size())
        return false;
    if (index < 0) {
        // Choices of another target's columns go.
        mChosenColumns.clear();
        mTemplate = kNewColumnsChoice;
        mTemplateList.reset();
        mOptions.mapping.setTargetMode(mTitlesWanted ? QVImportMapping::FirstLineTitles
                                                            : QVImportMapping::AutomaticTitles);
        changed();
        rebuildFields();
        return true;
    }
    std::shared_ptr<const QVList> list = mTemplates[index].columnsList(nullptr);
    if (!list)
        return false;
    mChosenColumns.clear();
    mTemplate = index;
    mTemplateList = std::move(list);
    changed();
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
    const QString path = profile.value(kModelKey).toString();
    mTemplate = QVMappingTemplates::templateOfProfile(mTemplates, path, presenter(), mTemplateList);
    if (!path.isEmpty() && mTemplate < 0) {
        // The fields of a template that is gone make new columns titled
        // automatically.
        mOptions.mapping.setTargetMode(QVImportMapping::AutomaticTitles);
    } else if (mTemplate < 0 && mOptions.mapping.targetMode() == QVImportMapping::Template) {
        mOptions.mapping.setTargetMode(mTitlesWanted ? QVImportMapping::FirstLineTitles
                                                            : QVImportMapping::AutomaticTitles);
    }
}
