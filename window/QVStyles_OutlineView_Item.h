#pragma once
// A row of the styles source list (QVStyles_OutlineView): a folder (the
// list's styles, the favourites, the built-in styles) or a style, holding a
// copy of the style with the working flags the list gave it.
#include "controls/QVSourceListItem.h"
#include "model/QVStyle.h"

class QVStyles_OutlineView;

class QVStyles_OutlineView_Item : public QVSourceListItem
{
public:
    enum Type : quint32
    {
        ListFolder = 0x1000,
        FavoriteFolder = 0x2000,
        BuiltInFolder = 0x3000,
        ListStyle = 0x1001,
        FavoriteStyle = 0x2001,
        BuiltInStyle = 0x3001,
    };
    // Working flag of a favourite or built-in copy: the list holds a style
    // of the same name and identifier equal to it.
    static constexpr quint32 kHeldByList = 0x100000;

    // A folder.
    static std::shared_ptr<QVStyles_OutlineView_Item>
    qvOutlineViewItem(quint32 type, QVStyles_OutlineView *view, const QString &title);
    // A style (the name is the style's).
    static std::shared_ptr<QVStyles_OutlineView_Item>
    qvOutlineViewItem(quint32 type, QVStyles_OutlineView *view, QVStylePtr style, const QString &title);

    QVStyles_OutlineView_Item(quint32 type, QVStyles_OutlineView *view, const QString &name,
                              QVStylePtr style);

    const QVStylePtr &style() const { return mStyle; }

    // QVSourceListItem
    // "decor_liste", "decor_favori" ("decor_favori_liste" when the list
    // holds it), "decor_quirel"; folders have none.
    QIcon image() const override;
    // A strict order for sorting: titles, then kinds, then identifiers.
    int compareWithItem(const QVSourceListItem &other, qint32 column, qint32 order,
                        bool *noInversion) const override;

private:
    QVStylePtr mStyle;
};
