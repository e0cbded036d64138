/*
 * Narrows the shared design browser to sheets: the list overrides the row factory so that its rows
 * are of its own item type, and each row can then hand back its design as a QVSheet.
 */
#pragma once
// The sheets browser of the source pane (display types 5 and 6): the
// design browser over record-sheet designs.
#include "model/QVSheet.h"
#include "window/QVDesigns_OutlineView.h"

class QVSheets_OutlineView_Item : public QVDesigns_OutlineView_Item
{
public:
    using QVDesigns_OutlineView_Item::QVDesigns_OutlineView_Item;
    // The cast is not checked, so each design given to such a row must really be a QVSheet. A row
    // without a design answers null.
    QVSheetPtr sheet() const { return std::static_pointer_cast<QVSheet>(design()); }
};

class QVSheets_OutlineView : public QVDesigns_OutlineView
{
    Q_OBJECT
public:
    explicit QVSheets_OutlineView(QVSourceListsOwner &owner, QWidget *parent = nullptr)
        : QVDesigns_OutlineView(owner, Kind::Sheet, parent)
    {
    }

protected:
    std::shared_ptr<QVDesigns_OutlineView_Item> makeItem(quint32 type, const QString &title,
                                                         QVDesignPtr design) override
    {
        return std::make_shared<QVSheets_OutlineView_Item>(type, this, title, std::move(design));
    }

public:
    bool canSaveCurrentSheet() const { return true; }
    bool canDeleteSelectedSheets() const { return canDeleteSelectedDesigns(); }
};
