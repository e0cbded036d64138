// The list's label and record-sheet designs: its own collection, the
// current design of each kind, the favourites it carries while they are in
// use, and saving the current design under a name into the list, the
// favourites or the built-ins. Labels and sheets follow the same rules;
// each function below serves both.
#include "model/QVList.h"

#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVPreferredLabels.h"
#include "model/QVPreferredSheets.h"

#include <algorithm>

namespace {

// Serves labels and sheets with one set of templates: each public method hands over its own
// collection, current design and shared stores. Designs go in and out of the collection by name,
// or by name and identifier where two of one name must be told apart. The current design is a copy
// outside the collection, so edits reach the collection or a store only through a save, which
// again stores copies.
template <typename Design> using Ptr = std::shared_ptr<Design>;
template <typename Design> using Designs = std::vector<Ptr<Design>>;

template <typename Design> Ptr<Design> withName(const Designs<Design> &designs, const QString &name)
{
    for (const Ptr<Design> &design : designs)
        if (design->designName() == name)
            return design;
    return nullptr;
}

template <typename Design>
Ptr<Design> withNameAndID(const Designs<Design> &designs, const QString &name, const QString &identifier)
{
    // In Qt a null string equals an empty one, so without this test a null identifier would match
    // a design whose identifier is empty.
    if (identifier.isNull())
        return nullptr;
    for (const Ptr<Design> &design : designs)
        if (design->designName() == name && design->designID() == identifier)
            return design;
    return nullptr;
}

template <typename Design> void remove(Designs<Design> &designs, const Ptr<Design> &design)
{
    // Pointers are compared, not contents: a copy of a stored design removes nothing. Callers look
    // the design up in the same collection first, and a failed lookup arrives here as null.
    if (design)
        designs.erase(std::remove(designs.begin(), designs.end(), design), designs.end());
}

template <typename Design> void sortByName(Designs<Design> &designs)
{
    // The stable sort keeps designs that compare equal in their former order, which merged() needs
    // for a customised design and its favourite.
    std::stable_sort(designs.begin(), designs.end(),
                     [](const Ptr<Design> &a, const Ptr<Design> &b) { return a->compareWithName(*b) < 0; });
}

template <typename Design> void addByName(Designs<Design> &designs, const Ptr<Design> &added)
{
    if (added)
        QVDesignStore<Design>::addDesignTo(designs, added);
}

// Designs of one name live side by side when their identifiers differ: adding A/2 to a list with
// A/1 keeps both, while adding A/1 again replaces the first.
template <typename Design> void addByNameAndID(Designs<Design> &designs, const Ptr<Design> &added)
{
    if (!added)
        return;
    for (Ptr<Design> &design : designs)
        if (design->designName() == added->designName() && design->designID() == added->designID()) {
            // The name is unchanged, so the replacement keeps its place and no new sort is needed.
            design = added;
            return;
        }
    designs.push_back(added);
    sortByName(designs);
}

// Whether the design stands for a favourite: a favourite has its name and
// identifier.
template <typename Design, typename Store> bool isFavorite(const Design &design, const Store &favorites)
{
    // Contents are not compared, so a carried favourite whose design was edited still counts as
    // one.
    return favorites.designWithNameInID(design.designName(), design.designID()) != nullptr;
}

template <typename Design, typename Store, typename Recorded>
void setCurrent(Designs<Design> &designs, Ptr<Design> &current, const Ptr<Design> &given,
                const Store &favorites, Recorded recordedByTask)
{
    // Only the very object that is current is skipped; an equal design given as another object is
    // copied and takes its place.
    if (given == current)
        return;
    // A favourite is carried in the document only while something uses it.
    if (current && isFavorite(*current, favorites) &&
        !recordedByTask(current->designName(), current->designID()))
        remove(designs, withNameAndID(designs, current->designName(), current->designID()));
    // The old design is let go only here, because its name and identifier were needed above to
    // find the carried copy.
    current.reset();
    if (!given)
        return;
    current = given->mutableCopy();
    // The list carries a copy of its own of the favourite, taken from the
    // favourites: the current design's edits stay out of it until they are
    // saved.
    const Ptr<Design> favorite = favorites.designWithNameInID(current->designName(), current->designID());
    // A copy already carried is kept, not refreshed, even if the favourite has changed since it
    // was taken.
    if (favorite && !withNameAndID(designs, current->designName(), current->designID()))
        addByNameAndID(designs, favorite->mutableCopy());
}

template <typename Design, typename Favorites, typename BuiltIns>
bool saveCurrent(Designs<Design> &designs, Ptr<Design> &current, const QString &name, quint32 flags,
                 Favorites &favorites, BuiltIns &builtIns)
{
    if (!current)
        current = std::make_shared<Design>();
    // A reference to the current design itself: it takes the new name and flags, and below the new
    // identifier, whatever the store then answers.
    Design &design = *current;
    design.setDesignName(name);
    design.setDesignFlags(0);
    design.setDesignWorkingFlags(0);
    // Saving over a design keeps its identifier, so that whatever recorded the name and identifier
    // still finds it. A design not found, or one with an empty identifier, gives a fresh one.
    const auto identifierOf = [](const Ptr<Design> &found) {
        return found && !found->designID().isEmpty() ? found->designID() : QVDesign::uniqueID();
    };
    // Tested first, so with both flags set only the built-ins are written. The identifier stays as
    // it was and the list's collection is not touched.
    if (flags & QVDesign::kSaveToBuiltIns)
        return builtIns.addDesign(design.mutableCopy());
    if (flags & QVDesign::kSaveToFavorites) {
        // The identifier comes from the favourite of that name, not from the list's design, so the
        // copy carried below matches the favourite by both.
        design.setDesignID(identifierOf(favorites.designWithName(name)));
        design.setDesignWorkingFlags(QVDesign::kOriginFavorite);
        const bool saved = favorites.addDesign(design.mutableCopy());
        // A design of the list's own under that name stays as it is.
        const Ptr<Design> own = withName(designs, name);
        if (!own || own->origin() == QVDesign::FavoriteOrigin)
            addByName(designs, design.mutableCopy());
        return saved;
    }
    const Ptr<Design> own = withName(designs, name);
    // Only a design of the list's own hands on its identifier. Saving as A over a carried
    // favourite A/7 takes a new one; with 7 the result would still pass for the favourite in
    // isFavorite().
    design.setDesignID(own && own->origin() == QVDesign::ListOrigin ? identifierOf(own)
                                                                    : QVDesign::uniqueID());
    remove(designs, own);
    design.setDesignWorkingFlags(QVDesign::kOriginList);
    addByName(designs, design.mutableCopy());
    return true;
}

template <typename Design, typename Store>
QStringList ownNames(const Designs<Design> &designs, const Store &favorites)
{
    QStringList names;
    // A list design that shares only its name with a favourite is still listed, since the
    // identifier counts too.
    for (const Ptr<Design> &design : designs)
        if (!isFavorite(*design, favorites))
            names.append(design->designName());
    return names;
}

template <typename Design, typename Store>
Designs<Design> merged(const Designs<Design> &designs, const Store &favorites)
{
    // The vector is copied but its designs are shared, so entries may be replaced here without
    // changing the list's collection.
    Designs<Design> all = designs;
    for (const Ptr<Design> &favorite : favorites.designs()) {
        // Matched by name alone, so a list design with another identifier still meets the
        // favourite of its name.
        const auto found = std::find_if(all.begin(), all.end(), [&](const Ptr<Design> &design) {
            return design->designName() == favorite->designName();
        });
        if (found == all.end()) {
            all.push_back(favorite);
        } else if ((*found)->isEqualToDesign(*favorite)) {
            favorite->setDesignWorkingFlags(QVDesign::kOriginFavorite);
            *found = favorite;
        } else {
            // The flags go on a copy, as the entry found may be the list's own object. If the
            // list's A differs from the favourite A, the result holds both, the customised one
            // first.
            Ptr<Design> customised = (*found)->mutableCopy();
            customised->setDesignWorkingFlags(QVDesign::kOriginFavorite | QVDesign::kCustomised);
            *found = customised;
            // Appended only after the write through the iterator, which growing the vector can
            // invalidate.
            all.push_back(favorite);
        }
    }
    sortByName(all);
    return all;
}

} // namespace

// ---- labels

void QVList::setCurrentLabel(const QVLabelPtr &label)
{
    setCurrent(mLabels, mCurrentLabel, label, QVPreferredLabels::sharedManager(),
               [this](const QString &name, const QString &identifier) {
                   // Asked about the label being replaced, not the new one: a task that records it
                   // keeps its carried copy in the list.
                   return taskWithLabelNameInLabelID(name, identifier) != nullptr;
               });
}

void QVList::useCurrentLabel(const QVLabelPtr &label)
{
    // A null label leaves the current one in place, whereas setCurrentLabel() would clear it.
    if (label)
        setCurrentLabel(label);
}

bool QVList::saveCurrentLabelWithNameInFlags(const QString &name, quint32 flags)
{
    return saveCurrent(mLabels, mCurrentLabel, name, flags, QVPreferredLabels::sharedManager(),
                       QVBuiltInLabels::sharedManager());
}

QVLabelPtr QVList::labelWithName(const QString &name) const
{
    // The caller gets the list's own object, not a copy, so changes to it show in the list.
    return withName(mLabels, name);
}

QVLabelPtr QVList::labelWithNameInLabelID(const QString &name, const QString &identifier) const
{
    return withNameAndID(mLabels, name, identifier);
}

void QVList::addLabel(const QVLabelPtr &label)
{
    addByName(mLabels, label);
}

void QVList::addLabelWithID(const QVLabelPtr &label)
{
    addByNameAndID(mLabels, label);
}

void QVList::removeLabelWithName(const QString &name)
{
    // At most one label goes, the first of that name; others with the same name and another
    // identifier stay.
    remove(mLabels, labelWithName(name));
}

void QVList::removeLabelWithNameInLabelID(const QString &name, const QString &identifier)
{
    remove(mLabels, labelWithNameInLabelID(name, identifier));
}

QStringList QVList::labelsNames() const
{
    return ownNames(mLabels, QVPreferredLabels::sharedManager());
}

std::vector<QVLabelPtr> QVList::allLabels() const
{
    return merged(mLabels, QVPreferredLabels::sharedManager());
}

// ---- record sheets

void QVList::setCurrentSheet(const QVSheetPtr &sheet)
{
    setCurrent(mSheets, mCurrentSheet, sheet, QVPreferredSheets::sharedManager(),
               [this](const QString &name, const QString &identifier) {
                   return taskWithSheetNameInSheetID(name, identifier) != nullptr;
               });
}

void QVList::useCurrentSheet(const QVSheetPtr &sheet)
{
    if (sheet)
        setCurrentSheet(sheet);
}

bool QVList::saveCurrentSheetWithNameInFlags(const QString &name, quint32 flags)
{
    // Saving into the list itself returns true; false can come only from the favourites or the
    // built-ins.
    return saveCurrent(mSheets, mCurrentSheet, name, flags, QVPreferredSheets::sharedManager(),
                       QVBuiltInSheets::sharedManager());
}

QVSheetPtr QVList::sheetWithName(const QString &name) const
{
    return withName(mSheets, name);
}

QVSheetPtr QVList::sheetWithNameInSheetID(const QString &name, const QString &identifier) const
{
    return withNameAndID(mSheets, name, identifier);
}

void QVList::addSheet(const QVSheetPtr &sheet)
{
    addByName(mSheets, sheet);
}

void QVList::addSheetWithID(const QVSheetPtr &sheet)
{
    // The given object itself is stored, so the caller goes on sharing it with the list.
    addByNameAndID(mSheets, sheet);
}

void QVList::removeSheetWithName(const QString &name)
{
    remove(mSheets, sheetWithName(name));
}

void QVList::removeSheetWithNameInSheetID(const QString &name, const QString &identifier)
{
    remove(mSheets, sheetWithNameInSheetID(name, identifier));
}

QStringList QVList::sheetsNames() const
{
    return ownNames(mSheets, QVPreferredSheets::sharedManager());
}

std::vector<QVSheetPtr> QVList::allSheets() const
{
    // The sheets returned can be the list's or the favourites' own objects; copy one before
    // editing it.
    return merged(mSheets, QVPreferredSheets::sharedManager());
}
