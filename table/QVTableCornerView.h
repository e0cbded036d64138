#pragma once
// The corner beside a table's title strip, above its vertical scroll bar:
// painted with a header cell of the corner kind, so that it matches the
// titles and their editable look, and carrying the lock button that makes
// the column titles of both tables of the pair editable or fixed.

#include "table/QVTableHeaderCell.h"

#include <QWidget>

class QToolButton;
class QVTableView;

class QVTableCornerView : public QWidget
{
    Q_OBJECT
public:
    explicit QVTableCornerView(QVTableView *table);

    QVTableView *tableView() const { return mTableView; }
    QToolButton *lockButton() const { return mTableHeaderLockButton; }
    // The button hides when the table has no columns.
    void numberOfTableColumnsDidChange();
    // The table's title mode changed: the cell's look and the button follow.
    void setColumnsTitleEditable(bool editable);
    // Sets the button and both tables' title mode; false, and nothing
    // changed, when the table cannot take the keyboard focus.
    bool setTableHeaderSetLockButtonState(bool editable);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void tableHeaderLockButtonAction();
    void applyToPair(bool editable);

    QVTableView *mTableView;
    QVTableHeaderCell mTableHeaderCell;
    QToolButton *mTableHeaderLockButton;
};
