#pragma once
// What the user chose for the document windows' toolbar: its items in
// order, how they show (icon and text, icon only, text only) and their size.
// Kept in the user defaults and shared by every document window; a change
// is posted (kDidChangeNotification) so that every window follows.
#include <QString>
#include <QStringList>

struct QVToolbarConfiguration
{
    enum class Show
    {
        IconAndText,
        IconOnly,
        TextOnly
    };

    static constexpr const char *kItemsKey = "QVDocumentToolbar Item Identifiers";
    static constexpr const char *kShowKey = "QVDocumentToolbar Display Mode";
    static constexpr const char *kSmallKey = "QVDocumentToolbar Small Size";
    static constexpr const char *kDidChangeNotification = "QVDocumentToolbarConfigurationDidChange";
    // The spacers, which may appear any number of times.
    static constexpr const char *kSpace = "Space";
    static constexpr const char *kFlexibleSpace = "FlexibleSpace";
    static constexpr const char *kSeparator = "Separator";

    QStringList items;
    Show show = Show::IconAndText;
    bool small = false;
    bool operator==(const QVToolbarConfiguration &) const = default;

    // The items a toolbar may hold, in the order the customisation offers them.
    static QStringList allowedItems();
    static QStringList defaultItems();
    static bool isSpacer(const QString &identifier);
    // Items that are neither allowed nor spacers are left out, and an item
    // is kept once.
    static QStringList cleanedItems(const QStringList &items);

    // The stored choice; the default set while nothing usable is stored.
    static QVToolbarConfiguration load();
    // Stores the choice and posts the change.
    void save() const;
};
