// The list's styles: its own collection, the current style and saving it
// into the document, the favourites or the built-ins.
#include "model/QVList.h"

#include "model/QVBuiltInStyles.h"
#include "model/QVPreferredStyles.h"

#include <algorithm>

namespace {

// Both name and ID must match; a style that merely shares a favourite's name does not count.
bool isFavorite(const QVStyle &style)
{
    return QVPreferredStyles::sharedManager().styleWithNameInStyleID(style.styleName(), style.styleID()) !=
           nullptr;
}

} // namespace

QVStylePtr QVList::styleWithName(const QString &name) const
{
    return QVStyleStore::styleWithName(mStyles, name);
}

QVStylePtr QVList::styleWithNameInStyleID(const QString &name, const QString &identifier) const
{
    // Only a null ID falls back to the name alone. An empty but non-null string is still looked up
    // as an ID.
    if (identifier.isNull())
        return styleWithName(name);
    return QVStyleStore::styleWithNameAndID(mStyles, name, identifier);
}

void QVList::addStyle(const QVStylePtr &style)
{
    QVStyleStore::addStyleTo(mStyles, style);
}

void QVList::addStyleWithID(const QVStylePtr &style)
{
    QVStyleStore::addStyleWithIDTo(mStyles, style);
}

void QVList::removeStyleWithName(const QString &name)
{
    QVStyleStore::removeStyleFrom(mStyles, styleWithName(name));
}

void QVList::removeStyleWithNameInStyleID(const QString &name, const QString &identifier)
{
    QVStyleStore::removeStyleFrom(mStyles, styleWithNameInStyleID(name, identifier));
}

QStringList QVList::stylesNames() const
{
    QStringList names;
    // Favourites carried in the list are left out, so the names are those of styles that belong to
    // this document only.
    for (const QVStylePtr &style : mStyles)
        if (!isFavorite(*style))
            names.append(style->styleName());
    return names;
}

// A null style clears the current one. The old favourite is dropped before the new style is taken
// over, because both steps need the name and ID of whichever style is current at that moment.
void QVList::setCurrentStyle(const QVStylePtr &style)
{
    // Compares pointers, not contents. As a copy is kept below, this matches only when the caller
    // hands back the current style object itself.
    if (style && style == mCurrentStyle)
        return;
    // A favourite is carried in the document only while something uses it.
    if (mCurrentStyle && isFavorite(*mCurrentStyle) &&
        !taskWithStyleNameInStyleID(mCurrentStyle->styleName(), mCurrentStyle->styleID()))
        removeStyleWithNameInStyleID(mCurrentStyle->styleName(), mCurrentStyle->styleID());
    mCurrentStyle = style ? style->mutableCopy() : nullptr;
    // Asks the store directly, since styleWithNameInStyleID would accept a match by name alone for
    // a null ID. The list gets a copy of its own, apart from the current style, which can be
    // edited.
    if (mCurrentStyle && isFavorite(*mCurrentStyle) &&
        !QVStyleStore::styleWithNameAndID(mStyles, mCurrentStyle->styleName(), mCurrentStyle->styleID()))
        addStyleWithID(mCurrentStyle->mutableCopy());
    adjustCurrentStyleBackgroundImage();
}

// Unlike setCurrentStyle, null changes nothing here.
void QVList::useCurrentStyle(const QVStylePtr &style)
{
    if (!style)
        return;
    setCurrentStyle(style);
    // setCurrentStyle returns early for the style already in use, so the image is derived again
    // here to pick up edited attributes.
    adjustCurrentStyleBackgroundImage();
}

// Built-ins win when both flags are set. The result is false only when the favourites could not be
// written.
bool QVList::saveCurrentStyleWithNameInFlags(const QString &name, quint32 flags)
{
    if (!mCurrentStyle)
        mCurrentStyle = std::make_shared<QVStyle>();
    QVStyle &style = *mCurrentStyle;
    style.setStyleName(name);
    style.setStyleFlags(0);
    style.setStyleWorkingFlags(0);
    // Saving over a style of the same name keeps its ID, so references by name and ID still find
    // it.
    auto identifierOf = [](const QVStylePtr &found) {
        return found && !found->styleID().isEmpty() ? found->styleID() : QVStyle::uniqueID();
    };
    if (flags & QVStyle::kSaveToBuiltIns) {
        QVBuiltInStyles &store = QVBuiltInStyles::sharedManager();
        style.setStyleID(identifierOf(store.styleWithName(name)));
        store.addStyle(style.mutableCopy());
    } else if (flags & QVStyle::kSaveToFavorites) {
        QVPreferredStyles &store = QVPreferredStyles::sharedManager();
        style.setStyleID(identifierOf(store.styleWithName(name)));
        style.setStyleWorkingFlags(QVStyle::kOriginFavorite);
        const bool written = store.addStyle(style.mutableCopy());
        // The list follows the favourite unless it holds a style of that name with another origin,
        // which is left as it is. This happens whether or not the write succeeded.
        const QVStylePtr own = styleWithName(name);
        if (!own || own->origin() == QVStyle::FavoriteOrigin)
            addStyle(style.mutableCopy());
        return written;
    } else {
        const QVStylePtr own = styleWithName(name);
        // The ID is reused only from a style of the list's own. One that came from the favourites
        // gets a fresh ID, so the saved style is not taken for that favourite.
        style.setStyleID(own && own->origin() == QVStyle::ListOrigin ? identifierOf(own)
                                                                     : QVStyle::uniqueID());
        style.setStyleWorkingFlags(QVStyle::kOriginList);
        addStyle(style.mutableCopy());
    }
    return true;
}

// With A and B in the list and B and C in the favourites, an unchanged B yields A, B, C. A changed
// B appears twice: the list's version marked as customised, and the favourite.
QVStyleArray QVList::allStyles() const
{
    QVStyleArray merged = mStyles;
    for (const QVStylePtr &favorite : QVPreferredStyles::sharedManager().styles()) {
        const auto found = std::find_if(merged.begin(), merged.end(), [&](const QVStylePtr &style) {
            return style->styleName() == favorite->styleName();
        });
        if (found == merged.end()) {
            merged.push_back(favorite);
        } else if ((*found)->isEqualToStyle(*favorite)) {
            favorite->setStyleWorkingFlags(QVStyle::kOriginFavorite);
            *found = favorite;
        } else {
            QVStylePtr customised = (*found)->mutableCopy();
            customised->setStyleWorkingFlags(QVStyle::kOriginFavorite | QVStyle::kCustomised);
            *found = customised;
            // Comes after the assignment through found, because growing the array can invalidate
            // that iterator.
            merged.push_back(favorite);
        }
    }
    // Stable, so a customised style stays ahead of the favourite it compares equal to.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const QVStylePtr &a, const QVStylePtr &b) { return a->compareWithName(*b) < 0; });
    return merged;
}
