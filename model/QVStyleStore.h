#pragma once
// What the three collections of styles share: the list's own styles, the
// favourites and the built-ins all keep an array of styles sorted by name,
// replace a style of the same name in place, and look styles up by name and
// identifier. The static helpers work on any array (the list uses them on
// its own); QVStyleStore is the base of the two shared stores.

#include "model/QVStyle.h"

#include <QStringList>

#include <vector>

using QVStyleArray = std::vector<QVStylePtr>;

class QVStyleStore
{
public:
    virtual ~QVStyleStore() = default;

    // --- helpers on an array
    static QVStylePtr styleWithName(const QVStyleArray &styles, const QString &name);
    // A null identifier matches nothing.
    static QVStylePtr styleWithNameAndID(const QVStyleArray &styles, const QString &name,
                                         const QString &identifier);
    // A style of the same name is replaced in place; otherwise the style is
    // appended and the array sorted by name. False for a null style.
    static bool addStyleTo(QVStyleArray &styles, const QVStylePtr &style);
    // The same, but the style replaced must have the same name and identifier.
    static bool addStyleWithIDTo(QVStyleArray &styles, const QVStylePtr &style);
    static bool removeStyleFrom(QVStyleArray &styles, const QVStylePtr &style);
    static QStringList namesOf(const QVStyleArray &styles);

    // --- the store
    const QVStyleArray &styles() const { return mStyles; }
    void setStyles(QVStyleArray styles);
    QVStylePtr styleWithName(const QString &name) const { return styleWithName(mStyles, name); }
    QVStylePtr styleWithNameInStyleID(const QString &name, const QString &identifier) const
    {
        return styleWithNameAndID(mStyles, name, identifier);
    }
    // False when nothing was added or the store could not be written.
    bool addStyle(const QVStylePtr &style);
    // Puts back styles that a change which could not be written replaced,
    // writing nothing, and tells the observers.
    void restoreStyles(QVStyleArray styles);
    void removeStyleWithName(const QString &name);
    void removeStyleWithNameInStyleID(const QString &name, const QString &identifier);
    QStringList stylesNames() const { return namesOf(mStyles); }
    // The first style, or nothing.
    QVStylePtr defaultStyle() const { return mStyles.empty() ? nullptr : mStyles.front(); }

    // Writes the store where it lives; false when nothing was written.
    virtual bool save() = 0;
    // The notification posted, with the store as sender, after each change.
    virtual QString didChangeNotificationName() const = 0;

protected:
    // After every change: save, then tell the observers; save's answer.
    bool changed();

    QVStyleArray mStyles;
};
