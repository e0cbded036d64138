#pragma once
// A table of the sort and search panes whose Home and End keys only scroll:
// Home shows the first row and End the last, the selection and the current
// row staying as they were (a plain table view would move them). Every
// other key behaves as in any table.
#include <QTableView>

class QVSearchSort_TableView : public QTableView
{
    Q_OBJECT
public:
    explicit QVSearchSort_TableView(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
