/*
 * Fills two trees for choosing a template, one of families under their roots and one of the
 * templates in a family, from the shared built-in and personal managers. A reload replaces the
 * rows while mIgnoreSelectionDidChange is raised, lowers the flag, then selects a single row. That
 * selection passes through the base's selectionChanged handler to itemSelectionDidChange(), which
 * stores the choice in the user defaults and calls the owner. The views do not refer to each
 * other: the type and family given by the first one's callback are the arguments that
 * loadDataSourceWithFamily() takes in the second.
 */
#include "services/QVModelOutlines.h"

#include "controls/QVHeaderSortMarks.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "services/QVBuiltInModels.h"
#include "services/QVPersonalModels.h"
#include "values/QVNameOrder.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

using QVLocalized::text;

namespace {

QString outlineKey(const char *name)
{
    return QString::fromLatin1(name);
}

// Family names in a stable order: the top level first, then by name.
QStringList outlineOrderedFamilies(const QHash<QString, QList<QVModelPtr>> &families)
{
    QStringList names = families.keys();
    // QHash gives its keys in no fixed order, so the comparison has to settle every pair. Names
    // that fold alike go by code units: "Devis" and "devis" tie at first, then "D" (0x44) comes
    // before "d" (0x64).
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        if ((a == QVModel::kTopFamily) != (b == QVModel::kTopFamily))
            return a == QVModel::kTopFamily;
        const int folded = QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

// Whether `title` is what a run of some language shows for the top family
// of the built-in or personal templates.
bool isTopFamilyTitleInAnyLanguage(quint32 type, const QString &title)
{
    // The built-in top family bears one fixed title in every language, so a single comparison is
    // enough. The personal one is translated, so each language folder's text is tried until one
    // equals the title.
    if (type == QVModelFamilyOutlineView::BuiltInFamily)
        return title == QStringLiteral("Quirel");
    for (const QString &language : QVBundle::languageFolders())
        if (QVBundle::mainBundle().stringForKeyInLanguage(QStringLiteral("Mes modeles"), {}, {}, language) ==
            title)
            return true;
    return false;
}

} // namespace

// ---- the base

QVModelOutlineBase::QVModelOutlineBase(QWidget *parent) : QTreeView(parent)
{
    // The selection model exists only once a model is set, so the connection below has to come
    // after this. Setting another model later would bring a new selection model that the
    // connection does not watch.
    setModel(&mModel);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setTextElideMode(Qt::ElideRight);
    // Clearing the selection fires this signal too, but selectedItem() is then null and nothing is
    // stored or reported. The flag keeps passing selections, made while rows are rebuilt or
    // reordered, from replacing the remembered choice.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!mIgnoreSelectionDidChange)
            if (QStandardItem *item = selectedItem())
                itemSelectionDidChange(item);
    });
}

QStandardItem *QVModelOutlineBase::selectedItem() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : mModel.itemFromIndex(rows.first());
}

void QVModelOutlineBase::selectItem(QStandardItem *item)
{
    // A null item leaves the present selection alone, so the result of a search that found nothing
    // can be passed in.
    if (!item)
        return;
    const QModelIndex index = item->index();
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

// Counts each top row and its direct children, which is as deep as these outlines go: three roots
// with 0, 4 and 2 families give 1 + 5 + 3 = 9. Collapsed rows count too, since the model is asked
// and not the view.
int QVModelOutlineBase::rowCountAllLevels() const
{
    int count = 0;
    for (int i = 0; i < mModel.rowCount(); ++i)
        count += 1 + mModel.item(i)->rowCount();
    return count;
}

// A hook that returns true ends the event here; it stays accepted, so a surrounding dialog does
// not act on it. False hands the key to QTreeView, which is how Left still collapses a root in the
// family outline, where leftKey() is not overridden.
void QVModelOutlineBase::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (returnKey())
            return;
        break;
    case Qt::Key_Left:
        if (leftKey())
            return;
        break;
    case Qt::Key_Right:
        if (rightKey())
            return;
        break;
    default:
        break;
    }
    QTreeView::keyPressEvent(event);
}

// ---- the families

QVModelFamilyOutlineView::QVModelFamilyOutlineView(QWidget *parent) : QVModelOutlineBase(parent)
{
    setObjectName(QStringLiteral("QVModelFamilyOutlineView"));
    setIndentation(12);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        const quint32 type = index.data(TypeRole).toUInt();
        if (type == BuiltInRoot || type == PersonalRoot)
            QVUserDefaults::setBoolValueForKey(
                true, outlineKey(type == BuiltInRoot ? kExpandBuiltInKey : kExpandPersonalKey));
    });
    // The selection moves only if the selected row is a direct child of the collapsed root; a
    // selected root, or a family under the other root, stays. The move also makes the root the
    // remembered choice, in step with loading, which picks no family under a collapsed root.
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        const quint32 type = index.data(TypeRole).toUInt();
        if (type == BuiltInRoot || type == PersonalRoot)
            QVUserDefaults::setBoolValueForKey(
                false, outlineKey(type == BuiltInRoot ? kExpandBuiltInKey : kExpandPersonalKey));
        // A family hidden by the collapse gives the selection to its root.
        if (QStandardItem *selected = selectedItem();
            selected && selected->parent() && selected->parent()->index() == index)
            selectItem(mModel.itemFromIndex(index));
    });
}

// NameRole holds the title on screen, FamilyRole the key under which the managers group the
// templates; for the top family the two differ. A null family leaves FamilyRole unset, so the
// roots report a null string as their family.
QStandardItem *QVModelFamilyOutlineView::makeItem(quint32 type, const QString &title, const QString &family,
                                                  bool bold)
{
    auto *item = new QStandardItem(title);
    item->setData(type, TypeRole);
    item->setData(title, NameRole);
    if (!family.isNull())
        item->setData(family, FamilyRole);
    QFont font = this->font();
    font.setBold(bold);
    item->setFont(font);
    return item;
}

// appendRow() passes ownership of the items to the model and clear() deletes the previous ones, so
// an item pointer must not be kept across a reload. Without personal families their root is left
// out, and itemWithType(PersonalRoot) then gives null.
void QVModelFamilyOutlineView::loadDataSource()
{
    mModel.clear();
    mModel.appendRow(makeItem(AllModels, text("Tous les modeles"), QString(), true));
    QStandardItem *builtIn = makeItem(BuiltInRoot, text("Integres"), QString(), true);
    const auto &builtInFamilies = QVBuiltInModels::sharedManager().families();
    for (const QString &family : outlineOrderedFamilies(builtInFamilies))
        builtIn->appendRow(makeItem(
            BuiltInFamily, family == QVModel::kTopFamily ? QStringLiteral("Quirel") : family, family, false));
    mModel.appendRow(builtIn);
    const auto &personalFamilies = QVPersonalModels::sharedManager().families();
    if (personalFamilies.isEmpty())
        return;
    QStandardItem *personal = makeItem(PersonalRoot, text("Personnels"), QString(), true);
    for (const QString &family : outlineOrderedFamilies(personalFamilies))
        personal->appendRow(makeItem(
            PersonalFamily, family == QVModel::kTopFamily ? text("Mes modeles") : family, family, false));
    mModel.appendRow(personal);
}

QStandardItem *QVModelFamilyOutlineView::itemWithType(quint32 type) const
{
    for (int i = 0; i < mModel.rowCount(); ++i)
        if (mModel.item(i)->data(TypeRole).toUInt() == type)
            return mModel.item(i);
    return nullptr;
}

void QVModelFamilyOutlineView::load()
{
    // The order is rows, then expansion, then selection: a remembered family is picked only under
    // a root that is already expanded.
    mIgnoreSelectionDidChange = true;
    loadDataSource();
    loadDataSourceCompletion();
    mIsLoaded = true;
}

void QVModelFamilyOutlineView::loadDataSourceCompletion()
{
    mIgnoreSelectionDidChange = true;
    if (QStandardItem *root = itemWithType(BuiltInRoot))
        if (QVUserDefaults::boolValueForKeyInDefaultValue(outlineKey(kExpandBuiltInKey), true))
            expand(root->index());
    if (QStandardItem *root = itemWithType(PersonalRoot))
        if (QVUserDefaults::boolValueForKeyInDefaultValue(outlineKey(kExpandPersonalKey), true))
            expand(root->index());
    if (mModel.rowCount() == 0)
        return;
    mIgnoreSelectionDidChange = false;
    // A first launch reads 0, which matches no type code, so chosen stays null and row 0, all
    // templates, is taken. The same fallback serves a remembered personal root that no longer has
    // a row.
    const quint32 type = quint32(QVUserDefaults::intValueForKeyInDefaultValue(outlineKey(kFamilyTypeKey), 0));
    QStandardItem *chosen = nullptr;
    switch (type) {
    case AllModels:
    case BuiltInRoot:
    case PersonalRoot:
        chosen = itemWithType(type);
        break;
    case BuiltInFamily:
    case PersonalFamily: {
        QStandardItem *root = itemWithType(type == BuiltInFamily ? BuiltInRoot : PersonalRoot);
        const QString name =
            QVUserDefaults::stringValueForKeyInDefaultValue(outlineKey(kFamilyNameKey), QString());
        if (root) {
            // The root stands in for a family that has been renamed or removed since, or that is
            // hidden because the root is collapsed.
            chosen = root;
            // The families keep their titles in every language but the
            // top one, "Mes modèles" in French, "Meine Vorlagen" in German:
            // a title of it remembered in a run of another language still
            // finds it.
            const auto rowOf = [root](int role, const QString &value) -> QStandardItem * {
                for (int i = 0; i < root->rowCount(); ++i)
                    if (root->child(i)->data(role).toString() == value)
                        return root->child(i);
                return nullptr;
            };
            if (isExpanded(root->index())) {
                QStandardItem *row = name.isNull() ? nullptr : rowOf(NameRole, name);
                // The exact title is tried first, so a personal folder that happens to bear
                // another language's title wins over the top family. The second search goes by
                // FamilyRole, which does not depend on the language.
                if (!row && !name.isNull() && isTopFamilyTitleInAnyLanguage(type, name))
                    row = rowOf(FamilyRole, QVModel::kTopFamily);
                if (row)
                    chosen = row;
            }
        }
        break;
    }
    default:
        break;
    }
    if (!chosen)
        chosen = mModel.item(0);
    // selectionChanged fires only on a real change. Emptying the selection first makes sure that
    // the owner is told even if the row was already selected.
    selectionModel()->clearSelection();
    selectItem(chosen);
}

// Choosing a root removes the stored name, so that no family name lingers beside a root's type.
// The title is what gets stored for the next launch, while the owner receives the FamilyRole key,
// which works for a lookup in families().
void QVModelFamilyOutlineView::itemSelectionDidChange(QStandardItem *item)
{
    const quint32 type = item->data(TypeRole).toUInt();
    switch (type) {
    case AllModels:
    case BuiltInRoot:
    case PersonalRoot:
        QVUserDefaults::setIntValueForKey(int(type), outlineKey(kFamilyTypeKey));
        QVUserDefaults::removeObjectForKey(outlineKey(kFamilyNameKey));
        break;
    case BuiltInFamily:
    case PersonalFamily:
        QVUserDefaults::setIntValueForKey(int(type), outlineKey(kFamilyTypeKey));
        QVUserDefaults::setStringValueForKey(item->data(NameRole).toString(), outlineKey(kFamilyNameKey));
        break;
    default:
        return;
    }
    QVUserDefaults::synchronize();
    if (selectionDidChange)
        selectionDidChange(type, item->data(FamilyRole).toString());
}

bool QVModelFamilyOutlineView::rightKey()
{
    // With a callback set, Right goes to the owner and no longer expands a root; without one
    // QTreeView keeps its own behaviour.
    if (!rightKeyPressed)
        return false;
    rightKeyPressed();
    return true;
}

// ---- the templates

QVModelOutlineView::QVModelOutlineView(QWidget *parent) : QVModelOutlineBase(parent)
{
    setObjectName(QStringLiteral("QVModelOutlineView"));
    setIndentation(0);
    setRootIsDecorated(false);
    setHeaderHidden(false);
    mModel.setHorizontalHeaderLabels({text("QVModelSelection_Name_Column")});
    // Ascending points up, as in the list's titles.
    QVHeaderSortMarks::install(*header());
    header()->setSortIndicatorShown(true);
    header()->setSectionsClickable(true);
    header()->setSortIndicator(0, Qt::AscendingOrder);
    // Flips -1 to 1 and back. The header moves its arrow on a click by itself, so setSortOrder()
    // sets the indicator again from mSortOrder to keep arrow and rows in agreement.
    connect(header(), &QHeaderView::sectionClicked, this, [this] { setSortOrder(-mSortOrder); });
    connect(this, &QTreeView::doubleClicked, this, [this] {
        if (didDoubleClickItem)
            didDoubleClickItem(selectedModel());
    });
}

bool QVModelOutlineView::lessByName(const QString &a, const QString &b)
{
    // Code units separate two different names for which qvCompareNames() returns 0, so only
    // identical strings are neither less nor greater.
    const int read = qvCompareNames(a, b);
    return read != 0 ? read < 0 : a < b;
}

void QVModelOutlineView::load()
{
    // removeRows() is used because clear() would also drop the column title set in the
    // constructor.
    mModel.removeRows(0, mModel.rowCount());
    header()->setSortIndicator(0, mSortOrder < 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    mIsLoaded = true;
}

QVModelPtr QVModelOutlineView::selectedModel() const
{
    QStandardItem *item = selectedItem();
    return item ? item->data(ModelRole).value<QVModelPtr>() : nullptr;
}

// Compares names exactly and without their file extension. If a built-in and a personal template
// share a name, the upper row is the one found.
QStandardItem *QVModelOutlineView::itemWithName(const QString &name) const
{
    if (name.isNull())
        return nullptr;
    for (int i = 0; i < mModel.rowCount(); ++i)
        if (mModel.item(i)->data(NameRole).toString() == name)
            return mModel.item(i);
    return nullptr;
}

void QVModelOutlineView::sortRows()
{
    // Taking a row out hands its items over and appending gives them back, so the item objects
    // survive the sort. The selection does not, which is why both callers raise
    // mIgnoreSelectionDidChange first and select a row afterwards.
    QList<QList<QStandardItem *>> rows;
    while (mModel.rowCount() > 0)
        rows.append(mModel.takeRow(0));
    std::stable_sort(rows.begin(), rows.end(),
                     [this](const QList<QStandardItem *> &a, const QList<QStandardItem *> &b) {
                         const QString na = a.first()->data(NameRole).toString();
                         const QString nb = b.first()->data(NameRole).toString();
                         // Descending swaps the arguments instead of negating the result: negation
                         // would make two equal names each less than the other, which
                         // std::stable_sort does not allow.
                         return mSortOrder < 0 ? lessByName(na, nb) : lessByName(nb, na);
                     });
    for (const auto &row : rows)
        mModel.appendRow(row);
}

void QVModelOutlineView::setSortOrder(int order)
{
    mSortOrder = order < 0 ? -1 : 1;
    header()->setSortIndicator(0, mSortOrder < 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    // Read before sorting, as the selection goes with the rows. The template pointer, unlike a row
    // number, still identifies the row afterwards.
    const QVModelPtr selected = selectedModel();
    mIgnoreSelectionDidChange = true;
    sortRows();
    mIgnoreSelectionDidChange = false;
    // The same template is chosen again, and the owner told.
    for (int i = 0; i < mModel.rowCount(); ++i)
        if (selected && mModel.item(i)->data(ModelRole).value<QVModelPtr>() == selected) {
            selectionModel()->clearSelection();
            selectItem(mModel.item(i));
            return;
        }
}

void QVModelOutlineView::loadDataSourceWithFamily(quint32 type, const QString &family)
{
    mIgnoreSelectionDidChange = true;
    mModel.removeRows(0, mModel.rowCount());
    QList<QVModelPtr> models;
    const QVBuiltInModels &builtIn = QVBuiltInModels::sharedManager();
    const QVPersonalModels &personal = QVPersonalModels::sharedManager();
    switch (type) {
    case QVModelFamilyOutlineView::AllModels:
        // Built-in templates come first, and the stable sort keeps that order for identical names:
        // a built-in "Devis" stays above a personal "Devis" in both directions.
        models = builtIn.models() + personal.models();
        break;
    case QVModelFamilyOutlineView::BuiltInRoot:
        models = builtIn.models();
        break;
    case QVModelFamilyOutlineView::BuiltInFamily:
        // A family that is not in the hash gives an empty list, not an error.
        models = builtIn.families().value(family);
        break;
    case QVModelFamilyOutlineView::PersonalRoot:
        models = personal.models();
        break;
    case QVModelFamilyOutlineView::PersonalFamily:
        models = personal.families().value(family);
        break;
    default:
        break;
    }
    for (const QVModelPtr &model : std::as_const(models)) {
        // The name read is the file's, written as the program's texts are;
        // the person's last choice is remembered by the file's.
        const QString name = QFileInfo(model->modelName()).completeBaseName();
        auto *item = new QStandardItem(model->shownName());
        item->setData(kModelType, TypeRole);
        // Only the last extension is cut, so "Devis.v2.abc" is stored as "Devis.v2". Sorting and
        // itemWithName() use this name, not the text displayed.
        item->setData(name, NameRole);
        item->setData(QVariant::fromValue(model), ModelRole);
        item->setToolTip(model->shownName());
        mModel.appendRow(item);
    }
    sortRows();
    mIgnoreSelectionDidChange = false;
    if (mModel.rowCount() > 0) {
        QStandardItem *chosen = nullptr;
        // The stored name counts only under the same type. With 0x2001 stored beside a name from
        // one built-in family, opening another passes this test, itemWithName() finds nothing,
        // unless the name occurs there too, and the first row is selected. The name must be read
        // before selectItem(), which stores a new one.
        if (quint32(QVUserDefaults::intValueForKeyInDefaultValue(outlineKey(kModelTypeKey), 0)) == type)
            chosen = itemWithName(
                QVUserDefaults::stringValueForKeyInDefaultValue(outlineKey(kModelNameKey), QString()));
        selectionModel()->clearSelection();
        selectItem(chosen ? chosen : mModel.item(0));
    }
    // Written last, because the test above needs the previous type. An empty list comes here too,
    // having selected nothing and called no one.
    QVUserDefaults::setIntValueForKey(int(type), outlineKey(kModelTypeKey));
    QVUserDefaults::synchronize();
}

void QVModelOutlineView::itemSelectionDidChange(QStandardItem *item)
{
    if (item->data(TypeRole).toUInt() == kModelType) {
        QVUserDefaults::setStringValueForKey(item->data(NameRole).toString(), outlineKey(kModelNameKey));
        QVUserDefaults::synchronize();
    }
    if (selectionDidChange)
        selectionDidChange(item->data(ModelRole).value<QVModelPtr>());
}

bool QVModelOutlineView::returnKey()
{
    if (didDoubleClickItem)
        didDoubleClickItem(selectedModel());
    // True even without a callback, so Return in this list does not reach the window's default
    // button.
    return true;
}

bool QVModelOutlineView::leftKey()
{
    if (!leftKeyPressed)
        return false;
    leftKeyPressed();
    return true;
}
