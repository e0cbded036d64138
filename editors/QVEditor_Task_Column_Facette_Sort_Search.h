#pragma once
// The sort-and-search pane of the columns tab (column pane 4): how the one
// column selected in the list takes part in the current sort (order, rank,
// breaks) and search (operator, bounds). Changes go to the document as a
// changed copy of the current sort or search.
#include "editors/QVEditor_Task_Column_Facette.h"
#include "editors/QVEditor_Task_Sort_Search_Controls.h"

#include <memory>

class QVEditor_Task_Column_Facette_Sort_Search : public QVEditor_Task_Column_Facette
{
    Q_OBJECT
public:
    QVEditor_Task_Column_Facette_Sort_Search();
    ~QVEditor_Task_Column_Facette_Sort_Search() override;
    static void registerPane();

    quint32 identification() const override { return kSort_Search; }
    QWidget *firstKeyView() const override { return mControls->firstKeyView(); }
    QWidget *lastKeyView() const override { return mControls->lastKeyView(); }
    void show(QWidget *host) override;
    void refreshUI() override;
    QVEditor_Task_Sort_Search_Controls &controls() const { return *mControls; }
    // What the refresh reads of the document.
    QVEditor_Task_Sort_Search_Controls::Input input() const;

private:
    // The one selected column's identifier and its visible index.
    QString columnIdentifier(quint32 *location = nullptr) const;
    void changeSortCopy(const std::function<bool(class QVSortColumnPattern &)> &change);
    void changeSearchCopy(
        const std::function<bool(class QVSearchPattern &, class QVSearchColumnPattern &)> &change);

    std::unique_ptr<QVEditor_Task_Sort_Search_Controls> mControls;
};
