#pragma once
// A row of a design browser (QVDesigns_OutlineView): a folder (the list's
// designs, the favourites, the built-in designs) or a design, holding the
// browser's own copy of the design with the working flags it was given
// (its origin, and whether the list holds the same design).
#include "controls/QVSourceListItem.h"
#include "model/QVDesign.h"

#include <memory>

class QVDesigns_OutlineView;
using QVDesignPtr = std::shared_ptr<QVDesign>;

class QVDesigns_OutlineView_Item : public QVSourceListItem
{
public:
    enum Type : quint32
    {
        ListFolder = 0x1000,
        FavoriteFolder = 0x2000,
        BuiltInFolder = 0x3000,
        ListDesign = 0x1001,
        FavoriteDesign = 0x2001,
        BuiltInDesign = 0x3001,
    };
    // Working flag of a favourite or built-in copy shown in folders: the
    // list holds the same design.
    static constexpr quint32 kHeldByList = 0x100000;

    QVDesigns_OutlineView_Item(quint32 type, QVDesigns_OutlineView *view, const QString &title,
                               QVDesignPtr design);

    // The copy the row stands for; null for a folder.
    const QVDesignPtr &design() const { return mDesign; }

    // QVSourceListItem
    // The picture of the design's origin; folders have none.
    QIcon image() const override;

private:
    QVDesignPtr mDesign;
};
