#pragma once
// The separator rows of the outlines of the choosers (the function
// chooser's list of every function, between the families): a light grey
// line 2 points high across the middle of the row. The cell draws the line;
// the delegate draws it for the rows its test names separators and leaves
// every other row to the view's usual drawing.

#include <QRectF>
#include <QStyledItemDelegate>

#include <functional>

class QPainter;

class QVTableViewSeparatorCell
{
public:
    // The light grey of the line (white 2/3, opaque).
    static QColor lineColor();
    // The line in a row's frame: the frame's width, 2 points high, from one
    // point above its middle to one below.
    static QRectF lineRectInFrame(const QRectF &frame);
    static void drawInteriorWithFrame(QPainter &painter, const QRectF &frame);
};

class QVTableViewSeparatorDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using SeparatorTest = std::function<bool(const QModelIndex &index)>;

    explicit QVTableViewSeparatorDelegate(SeparatorTest isSeparator, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    SeparatorTest mIsSeparator;
};
