#pragma once
// A plain strip above a table's rows that draws the column titles, in the
// place where the header view goes: one title per column, over the style's
// header colour and relief, scrolled sideways with the table.

#include <QWidget>

class QVTableView;

class QVTableHeaderStrip : public QWidget
{
    Q_OBJECT
public:
    explicit QVTableHeaderStrip(QVTableView *table);

    // The strip's height for the tallest title font.
    int preferredHeight() const;
    // The title's rectangle of a column, in the strip's coordinates.
    QRectF headerRectOfColumn(int column) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVTableView *mTable;
};
