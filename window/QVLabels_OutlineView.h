/*
 * Fits the design browser to labels: the constructor picks Kind::Label, and makeItem supplies the
 * row type whose label() gives the design back as a label.
 */
#pragma once
// The labels browser of the source pane (display types 3 and 4): the
// design browser over label designs.
#include "model/QVLabel.h"
#include "window/QVDesigns_OutlineView.h"

class QVLabels_OutlineView_Item : public QVDesigns_OutlineView_Item
{
public:
    using QVDesigns_OutlineView_Item::QVDesigns_OutlineView_Item;
    // The cast is unchecked, so a design given to such a row has to be a label; a null design
    // gives a null label.
    QVLabelPtr label() const { return std::static_pointer_cast<QVLabel>(design()); }
};

class QVLabels_OutlineView : public QVDesigns_OutlineView
{
    Q_OBJECT
public:
    explicit QVLabels_OutlineView(QVSourceListsOwner &owner, QWidget *parent = nullptr)
        : QVDesigns_OutlineView(owner, Kind::Label, parent)
    {
    }

protected:
    std::shared_ptr<QVDesigns_OutlineView_Item> makeItem(quint32 type, const QString &title,
                                                         QVDesignPtr design) override
    {
        return std::make_shared<QVLabels_OutlineView_Item>(type, this, title, std::move(design));
    }

public:
    bool canSaveCurrentLabel() const { return true; }
    bool canDeleteSelectedLabels() const { return canDeleteSelectedDesigns(); }
};
