#include "document/QVComponentMenus.h"

#include "document/QVListDocument.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVBuiltInStyles.h"
#include "model/QVList.h"
#include "model/QVPreferredLabels.h"
#include "model/QVPreferredSheets.h"
#include "model/QVPreferredStyles.h"
#include "platform/QVBundle.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace {

using ComponentItem = QVComponentMenuItem;
using ComponentKind = QVComponentMenuItem::Kind;
using namespace QVComponentMenus;

using QVLocalized::text;

// Tasks are feminine in French, designs masculine. The changed current
// design reads "Name (Personnalisé)"; a list's design that differs from the
// stored one of its name, and the changed current task, read
// "Personnalisé (Name)".
QString customised(const QString &name, const char *key = "Personnalise")
{
    return QStringLiteral("%1 (%2)").arg(name, text(key));
}

QString customisedFirst(const QString &name, const char *key = "Personnalise")
{
    return QStringLiteral("%1 (%2)").arg(text(key), name);
}

void addCommands(Items &items, quint32 flags, bool newItem)
{
    if (flags & 0xF0)
        items.push_back({});
    if (newItem && (flags & NewItem))
        items.push_back(ComponentItem(ComponentKind::New, text("Nouveau")));
    if (flags & SaveItem)
        items.push_back(ComponentItem(ComponentKind::Save, text("Memoriser")));
    if (flags & DeleteItem)
        items.push_back(ComponentItem(ComponentKind::Delete, text("Supprimer")));
}

// The changed current component, or one that no item holds, goes first.
// `listed`: an item stands for it.
void addCustomised(Items &items, bool dirty, bool listed, const QString &name, const QString &shownName,
                   const char *key = "Personnalise", bool isTask = false)
{
    if (!dirty && !name.isEmpty() && listed)
        return;
    ComponentItem item(ComponentKind::Customised,
                       !name.isEmpty() && listed
                           ? (isTask ? customisedFirst(shownName, key) : customised(shownName, key))
                           : text(key));
    item.checked = true;
    item.name = name;
    items.insert(items.begin(), {item, ComponentItem{}});
}

// What the three kinds of design share, read through small accessors.
struct DesignView
{
    QString name;
    QString identifier;
    QString shownName;
};

template <typename Ptr> using Lookup = std::function<Ptr(const QString &, const QString &)>;

template <typename Ptr, typename View, typename Equal>
void addSection(Items &items, const char *heading, const std::vector<Ptr> &designs, quint32 origin, View view,
                const Lookup<Ptr> &favourite, const Lookup<Ptr> &builtIn, Equal equal)
{
    bool headed = false;
    for (size_t i = 0; i < designs.size(); ++i) {
        const DesignView d = view(*designs[i]);
        QString title = origin == kListOrigin ? d.name : d.shownName;
        quint32 flags = origin;
        if (origin == kListOrigin) {
            // A list design identical to a stored one is listed in the
            // store's section only; a changed copy shows as customised.
            for (const Ptr &namesake : {favourite(d.name, d.identifier), builtIn(d.name, d.identifier)}) {
                if (!namesake)
                    continue;
                if (equal(*namesake, *designs[i])) {
                    flags = 0;
                    break;
                }
                title = customisedFirst(d.shownName);
                flags = kListOrigin | kCustomisedOrigin;
            }
            if (flags == 0)
                continue;
        }
        if (!headed) {
            items.push_back(ComponentItem(ComponentKind::Heading, text(heading)));
            headed = true;
        }
        ComponentItem item(ComponentKind::Component, title);
        item.tag = flags + quint32(i);
        item.name = d.name;
        item.identifier = d.identifier;
        items.push_back(item);
    }
}

// Checks the first item of the current design; the list's section compares
// its titles, the stores their names.
void checkCurrent(Items &items, const QString &name, const QString &identifier)
{
    for (ComponentItem &item : items) {
        if (item.kind != ComponentKind::Component)
            continue;
        const bool listSection = (item.tag & kListOrigin) != 0;
        if ((listSection ? item.title : item.name) == name && item.identifier == identifier) {
            item.checked = true;
            return;
        }
    }
}

template <typename Ptr, typename View, typename Equal>
Items designMenu(const Ptr &current, bool dirty, const std::vector<Ptr> &own,
                 const std::vector<Ptr> &favourites, const std::vector<Ptr> &builtIns, View view,
                 const Lookup<Ptr> &favourite, const Lookup<Ptr> &builtIn, Equal equal, quint32 flags)
{
    Items items;
    if (!current) {
        if (flags & UntitledWhenEmpty)
            items.push_back(ComponentItem(ComponentKind::Untitled,
                                          QVBundle::mainBundle().localizedStringForKeyValueTable(
                                              QStringLiteral("Decor sans titre"), QStringLiteral("#"),
                                              QStringLiteral("Unlocalizable"))));
        return items;
    }
    addSection(items, "Decors de la liste", own, kListOrigin, view, favourite, builtIn, equal);
    addSection(items, "Decors favoris", favourites, kFavoriteOrigin, view, favourite, builtIn, equal);
    addSection(items, "Decors Quirel", builtIns, kBuiltInOrigin, view, favourite, builtIn, equal);
    const DesignView c = view(*current);
    checkCurrent(items, c.name, c.identifier);
    addCustomised(items, dirty,
                  std::any_of(items.begin(), items.end(), [](const ComponentItem &i) { return i.checked; }),
                  c.name, c.shownName);
    addCommands(items, flags, true);
    return items;
}

} // namespace

Items QVComponentMenus::taskMenu(const QVList &list, quint32 flags, bool readOnly, qint32 sortOrder)
{
    Items items;
    const QVTaskPtr &current = list.currentTask();
    if (!current || list.numberOfColumns() == 0) {
        if (flags & UntitledWhenEmpty)
            items.push_back(ComponentItem(ComponentKind::Untitled, text("Toutes les lignes")));
        return items;
    }
    const QString allRows = text("Toutes les lignes");
    const QString name = current->taskName();
    const bool dirty = list.isCurrentTaskDirty();
    ComponentItem all(ComponentKind::AllRows, allRows);
    all.tag = quint32(-1);
    // The unnamed task of a new list shows every row: it is the all-rows task,
    // whichever language the list was saved in.
    all.checked = !dirty && (name.isEmpty() || (QVTask::isAllRowsTaskName(name) && !list.taskWithName(name)));
    items.push_back(all);
    items.push_back({});
    QStringList names = list.tasksNames();
    if (sortOrder == -1 || sortOrder == 1) {
        std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        if (sortOrder == 1)
            std::reverse(names.begin(), names.end());
    }
    bool marked = all.checked;
    for (const QString &task : names) {
        ComponentItem item(ComponentKind::Component, task);
        item.tag = 2;
        item.name = task;
        item.checked = !marked && !dirty && !name.isEmpty() && task == name;
        marked = marked || item.checked;
        items.push_back(item);
    }
    // The changed all-rows task reads with the all-rows item's title, as a
    // changed stored task reads with its own.
    const bool allRowsTask = !name.isEmpty() && QVTask::isAllRowsTaskName(name) && !list.taskWithName(name);
    if (dirty || !all.checked)
        addCustomised(items, dirty, allRowsTask || list.tasksNames().contains(name), name,
                      allRowsTask ? allRows : name, "Personnalisee", true);
    if (!readOnly)
        addCommands(items, flags, false);
    return items;
}

Items QVComponentMenus::styleMenu(const QVList &list, quint32 flags)
{
    // A person's style keeps the name it was given: only the built-in ones
    // (and the list's copies of them) read in the running language.
    const auto view = [](const QVStyle &s) {
        return DesignView{s.styleName(), s.styleID(), QVListDocument::shownStyleName(s)};
    };
    // The stores are looked up by one table each, so that long lists cost
    // no more than one lookup a style.
    const auto indexOf = [](const QVStyleArray &styles) {
        auto index = std::make_shared<QHash<QString, QVStylePtr>>();
        index->reserve(qsizetype(styles.size()));
        for (const QVStylePtr &style : styles)
            if (!style->styleID().isNull()) {
                const QString key = style->styleName() + QChar(0x1F) + style->styleID();
                if (!index->contains(key))
                    index->insert(key, style);
            }
        return index;
    };
    const auto lookupIn = [](std::shared_ptr<QHash<QString, QVStylePtr>> index) {
        return Lookup<QVStylePtr>([index](const QString &name, const QString &identifier) {
            return identifier.isNull() ? QVStylePtr() : index->value(name + QChar(0x1F) + identifier);
        });
    };
    const Lookup<QVStylePtr> favourite = lookupIn(indexOf(QVPreferredStyles::sharedManager().styles()));
    const Lookup<QVStylePtr> builtIn = lookupIn(indexOf(QVBuiltInStyles::sharedManager().styles()));
    const auto equal = [](const QVStyle &a, const QVStyle &b) { return a.isEqualToStyle(b); };
    const QVStylePtr &current = list.currentStyle();
    return designMenu(current, list.isCurrentStyleDirty(), list.styles(),
                      QVPreferredStyles::sharedManager().styles(), QVBuiltInStyles::sharedManager().styles(),
                      view, favourite, builtIn, equal, flags);
}

namespace {

// The built-in designs are stored under French names; every language shows
// the names its table gives them (French too, as they read: "Liste à
// l’italienne ajustée"), wherever the design is listed (a list's copy of
// one too: its name and identifier are those of the built-in design).
template <typename Design, typename BuiltIns>
QString shownDesignName(const Design &design, const BuiltIns &builtIns)
{
    const bool builtIn = design.origin() == QVDesign::BuiltInOrigin ||
                         builtIns.designWithNameInID(design.designName(), design.designID());
    if (builtIn)
        return design.localizedDesignName();
    return design.designName();
}

// Labels and sheets list the list's own designs, the favourites and the
// built-ins. The list carries a copy of each favourite it uses: one equal to
// its favourite is listed among the favourites only, a changed one shows as
// customised; a list keeps a built-in design only when it differs from it.
template <typename Design, typename Favorites, typename BuiltIns>
Items storedDesignMenu(const std::shared_ptr<Design> &current, bool dirty,
                       const std::vector<std::shared_ptr<Design>> &own, const Favorites &favorites,
                       const BuiltIns &builtIns, quint32 flags)
{
    using Ptr = std::shared_ptr<Design>;
    const auto view = [&builtIns](const Design &d) {
        return DesignView{d.designName(), d.designID(), shownDesignName(d, builtIns)};
    };
    const auto favourite = [&favorites](const QString &name, const QString &identifier) {
        return favorites.designWithNameInID(name, identifier);
    };
    const auto builtIn = [&builtIns](const QString &name, const QString &identifier) {
        return builtIns.designWithNameInID(name, identifier);
    };
    const auto equal = [&favorites](const Design &stored, const Design &design) {
        return favorites.designWithNameInID(stored.designName(), stored.designID()).get() == &stored &&
               stored.isEqualToDesign(design);
    };
    return designMenu(current, dirty, own, favorites.designs(), builtIns.designs(), view,
                      Lookup<Ptr>(favourite), Lookup<Ptr>(builtIn), equal, flags);
}

} // namespace

Items QVComponentMenus::labelMenu(const QVList &list, quint32 flags)
{
    return storedDesignMenu(list.currentLabel(), list.isCurrentLabelDirty(), list.labels(),
                            QVPreferredLabels::sharedManager(), QVBuiltInLabels::sharedManager(), flags);
}

Items QVComponentMenus::sheetMenu(const QVList &list, quint32 flags)
{
    return storedDesignMenu(list.currentSheet(), list.isCurrentSheetDirty(), list.sheets(),
                            QVPreferredSheets::sharedManager(), QVBuiltInSheets::sharedManager(), flags);
}

QString QVComponentMenus::shownLabelName(const QVLabel &label)
{
    return shownDesignName(label, QVBuiltInLabels::sharedManager());
}

QString QVComponentMenus::shownSheetName(const QVSheet &sheet)
{
    return shownDesignName(sheet, QVBuiltInSheets::sharedManager());
}
