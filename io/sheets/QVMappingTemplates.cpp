/*
 * Takes the templates from one process-wide source and offers them to mapping sheets, as an
 * ordered list and as a menu. A template is referred to by its index in the list that templates()
 * returned, so the menu, templateOfProfile and the receiver of chosen() must work from the same
 * list. An index of -1 stands for no template, which the menu shows as its first item, new
 * columns.
 */
#include "io/sheets/QVMappingTemplates.h"

#include "io/QVImportMapping.h"
#include "model/QVList.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "values/gui/QVSheetPresenter.h"

#include <QFileInfo>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// The static is built on first use, so setSource does not depend on start-up order; until it is
// called the source is empty and templates() returns an empty list.
QVMappingTemplates::Source &installedSource()
{
    static QVMappingTemplates::Source source;
    return source;
}

} // namespace

void QVMappingTemplates::setSource(Source source)
{
    installedSource() = std::move(source);
}

QList<QVMappingTemplates::Template> QVMappingTemplates::templates()
{
    if (!installedSource())
        return {};
    QList<Template> found = installedSource()();
    // Stable, so the source's order survives within each part: families B, top, A, top become top,
    // top, B, A. The menu opens a title at each change of family, so a family's entries must
    // arrive together to share one title.
    std::stable_partition(found.begin(), found.end(),
                          [](const Template &entry) { return entry.family == kTopFamily; });
    return found;
}

int QVMappingTemplates::templateOfProfile(const QList<Template> &templates, const QString &path,
                                          QVSheetPresenter &presenter, std::shared_ptr<const QVList> &list)
{
    list.reset();
    // A template whose file went since the sheet opened is gone too.
    const bool readable = QFileInfo(path).isFile() && QFileInfo(path).isReadable();
    // An empty path is no readable file, so a profile that names none skips both the loop and the
    // alert and gets -1.
    for (int k = 0; readable && k < templates.size(); ++k) {
        if (templates[k].path != path)
            continue;
        if (std::shared_ptr<const QVList> kept = templates[k].columnsList(nullptr)) {
            list = std::move(kept);
            return k;
        }
        break;
    }
    if (!path.isEmpty())
        presenter.beginAlert(
            QVAlert::withButtons(QVAlert::Style::Critical, QLatin1String(QVAlert::kApplicationAlertTitle),
                                 qvFormat(QVLocalized::text("QVImport_Modele_Inaccessible"),
                                          {QFileInfo(path).completeBaseName()}),
                                 QVAlert::okButtonTitle()),
            {});
    return -1;
}

QStringList QVMappingTemplates::fillableColumns(const QVList &list)
{
    QStringList identifiers;
    for (const QVColumnPtr &column : QVImportMapping::columnsShownThenHidden(list))
        if (!column->relation())
            identifiers.append(column->identifier());
    return identifiers;
}

QVMappingTemplateMenu::QVMappingTemplateMenu(const QString &newColumnsTitle,
                                             const QList<QVMappingTemplates::Template> &templates, QWidget *parent)
    : QComboBox(parent)
{
    setObjectName(QStringLiteral("templateChoice"));
    // Sized to its contents when first shown (they do not change after):
    // a menu that follows its contents makes its list at once.
    setMinimumContentsLength(24);
    addItem(newColumnsTitle, -1);
    auto *items = qobject_cast<QStandardItemModel *>(model());
    QString family;
    for (int k = 0; k < templates.size(); ++k) {
        const QVMappingTemplates::Template &entry = templates[k];
        // The test on k matters when the first family is an empty string: it would equal the
        // initial value of family and get no title.
        if (k == 0 || entry.family != family) {
            // Each family under a title that cannot be chosen, as in a menu.
            family = entry.family;
            insertSeparator(count());
            addItem(family == QVMappingTemplates::kTopFamily ? QVLocalized::text("Import_Mes_Modeles") : family);
            if (QStandardItem *title = items ? items->item(count() - 1) : nullptr) {
                title->setEnabled(false);
                QFont font = title->font();
                font.setBold(true);
                title->setFont(font);
            }
        }
        addItem(entry.title, k);
    }
    setEnabled(!templates.isEmpty());
    // Family titles carry no data, so the validity test drops them, while new columns carries -1
    // and is passed on as chosen(-1).
    connect(this, &QComboBox::activated, this, [this] {
        const QVariant index = currentData();
        if (index.isValid())
            emit chosen(index.toInt());
    });
}

void QVMappingTemplateMenu::select(int templateIndex)
{
    const QSignalBlocker blocker(this);
    // -1 is found as the data of the first item; an index the menu does not hold ends there too.
    setCurrentIndex(std::max(0, findData(templateIndex)));
}
