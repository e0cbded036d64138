#pragma once
// The pane of the sort-and-search tab for one column (pane 1): the column
// of a row of the tab's columns table, its sort and search read from the
// task editor's copies, and a button that hides or shows the column.
#include "editors/QVEditor_Task_Sort_Search_Controls.h"
#include "editors/QVEditor_Task_Sort_Search_Facette.h"

#include <memory>

class QVEditor_Task_Sort_Search_Facette_Sort_Search : public QVEditor_Task_Sort_Search_Facette
{
    Q_OBJECT
public:
    QVEditor_Task_Sort_Search_Facette_Sort_Search();
    ~QVEditor_Task_Sort_Search_Facette_Sort_Search() override;
    static void registerPane();

    quint32 identification() const override { return kSort_Search; }
    QWidget *firstKeyView() const override { return mControls->firstKeyView(); }
    QWidget *lastKeyView() const override { return mControls->lastKeyView(); }
    void show(QWidget *host) override;
    void refreshUI() override;
    Q_INVOKABLE void setSortColumnIndex(int row) { mSortColumnIndex = row; }
    int sortColumnIndex() const { return mSortColumnIndex; }
    QVEditor_Task_Sort_Search_Controls &controls() const { return *mControls; }
    QVEditor_Task_Sort_Search_Controls::Input input() const;

private:
    QString columnIdentifier() const;

    std::unique_ptr<QVEditor_Task_Sort_Search_Controls> mControls;
    int mSortColumnIndex = -1;
};
