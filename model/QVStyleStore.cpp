/*
 * Searches, replaces, sorts and erases styles in an array, then saves and announces the change.
 * The static helpers do the work on whatever array they are handed; the member methods apply them
 * to mStyles and finish in changed(). restoreStyles is the exception, as it swaps the array and
 * notifies without saving. Searches run from the front and stop at the first match.
 */
#include "model/QVStyleStore.h"

#include "platform/QVNotificationCenter.h"

#include <algorithm>

QVStylePtr QVStyleStore::styleWithName(const QVStyleArray &styles, const QString &name)
{
    for (const QVStylePtr &style : styles)
        if (style->styleName() == name)
            return style;
    return nullptr;
}

QVStylePtr QVStyleStore::styleWithNameAndID(const QVStyleArray &styles, const QString &name,
                                            const QString &identifier)
{
    // QString treats a null and an empty string as equal, so without this check a null identifier
    // would match a style whose own identifier is null or empty.
    if (identifier.isNull())
        return nullptr;
    for (const QVStylePtr &style : styles)
        if (style->styleName() == name && style->styleID() == identifier)
            return style;
    return nullptr;
}

namespace {

void appendSorted(QVStyleArray &styles, const QVStylePtr &style)
{
    styles.push_back(style);
    // The sort covers the whole array, so one that setStyles took in another order is put right
    // here. Being stable, it leaves styles that compare equal in the order they arrived, the new
    // one last.
    std::stable_sort(styles.begin(), styles.end(),
                     [](const QVStylePtr &a, const QVStylePtr &b) { return a->compareWithName(*b) < 0; });
}

} // namespace

bool QVStyleStore::addStyleTo(QVStyleArray &styles, const QVStylePtr &style)
{
    if (!style)
        return false;
    for (QVStylePtr &existing : styles)
        if (existing->styleName() == style->styleName()) {
            existing = style;
            return true;
        }
    appendSorted(styles, style);
    return true;
}

bool QVStyleStore::addStyleWithIDTo(QVStyleArray &styles, const QVStylePtr &style)
{
    if (!style)
        return false;
    // A style without an identifier replaces nothing here, so it can stand beside another of the
    // same name.
    for (QVStylePtr &existing : styles)
        if (existing->styleName() == style->styleName() && !style->styleID().isNull() &&
            existing->styleID() == style->styleID()) {
            existing = style;
            return true;
        }
    appendSorted(styles, style);
    return true;
}

bool QVStyleStore::removeStyleFrom(QVStyleArray &styles, const QVStylePtr &style)
{
    // The search is for this very pointer, not for an equal name. A failed lookup arrives here as
    // null and removes nothing.
    const auto it = std::find(styles.begin(), styles.end(), style);
    if (!style || it == styles.end())
        return false;
    styles.erase(it);
    return true;
}

QStringList QVStyleStore::namesOf(const QVStyleArray &styles)
{
    QStringList names;
    for (const QVStylePtr &style : styles)
        names.append(style->styleName());
    return names;
}

void QVStyleStore::setStyles(QVStyleArray styles)
{
    // The lookups dereference entries unchecked, so nulls must go first. The order given is kept.
    styles.erase(std::remove(styles.begin(), styles.end(), nullptr), styles.end());
    mStyles = std::move(styles);
    changed();
}

bool QVStyleStore::addStyle(const QVStylePtr &style)
{
    // A null style neither saves nor notifies. After a failed save the style is already in
    // mStyles; restoreStyles can put the former array back.
    return addStyleTo(mStyles, style) && changed();
}

void QVStyleStore::restoreStyles(QVStyleArray styles)
{
    mStyles = std::move(styles);
    QVNotificationCenter::defaultCenter().postNotificationName(didChangeNotificationName(), this);
}

void QVStyleStore::removeStyleWithName(const QString &name)
{
    removeStyleFrom(mStyles, styleWithName(name));
    // Saved even when nothing was removed, as the stores always were.
    changed();
}

void QVStyleStore::removeStyleWithNameInStyleID(const QString &name, const QString &identifier)
{
    removeStyleFrom(mStyles, styleWithNameInStyleID(name, identifier));
    changed();
}

bool QVStyleStore::changed()
{
    // Observers are told even when saving failed, because the array in memory has changed either
    // way.
    const bool saved = save();
    QVNotificationCenter::defaultCenter().postNotificationName(didChangeNotificationName(), this);
    return saved;
}
