#pragma once
// A layout that sets its items in a row, left to right, and goes on in a
// new row when the width runs out: the tool bars of the editors keep every
// button whole in a narrow window. Items keep their preferred sizes; a row
// is as high as its highest item and its items are centred in it. (Its
// few functions are inline: the layout has no source file of its own.)

#include <QLayout>
#include <QList>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

class QVFlowLayout : public QLayout
{
public:
    explicit QVFlowLayout(QWidget *parent = nullptr, int spacing = 4);
    ~QVFlowLayout() override;

    // A blank of that width between the items around it.
    void addSpacing(int width);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(mItems.size()); }
    QLayoutItem *itemAt(int index) const override { return mItems.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays the items out in `rect` (placing them unless `measureOnly`) and
    // answers the height used.
    int layOut(const QRect &rect, bool measureOnly) const;

    QList<QLayoutItem *> mItems;
};

inline QVFlowLayout::QVFlowLayout(QWidget *parent, int spacing) : QLayout(parent)
{
    setSpacing(spacing);
}

inline QVFlowLayout::~QVFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

inline void QVFlowLayout::addSpacing(int width)
{
    addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

inline void QVFlowLayout::addItem(QLayoutItem *item)
{
    mItems.append(item);
}

inline QLayoutItem *QVFlowLayout::takeAt(int index)
{
    return index >= 0 && index < mItems.size() ? mItems.takeAt(index) : nullptr;
}

inline int QVFlowLayout::heightForWidth(int width) const
{
    return layOut(QRect(0, 0, width, 0), true);
}

inline QSize QVFlowLayout::minimumSize() const
{
    // As narrow as its widest item: the others go to new rows.
    QSize size;
    for (const QLayoutItem *item : mItems)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

inline QSize QVFlowLayout::sizeHint() const
{
    // Everything in one row.
    int width = 0, height = 0;
    for (const QLayoutItem *item : mItems) {
        const QSize hint = item->sizeHint();
        width += hint.width() + (width > 0 ? spacing() : 0);
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

inline void QVFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    layOut(rect, false);
}

inline int QVFlowLayout::layOut(const QRect &rect, bool measureOnly) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();
    // The items of each row, then each row placed.
    int y = area.y();
    qsizetype first = 0;
    while (first < mItems.size()) {
        int width = 0, height = 0;
        qsizetype last = first;
        for (; last < mItems.size(); ++last) {
            const QSize hint = mItems[last]->sizeHint();
            const int needed = width + (last > first ? gap : 0) + hint.width();
            if (last > first && needed > area.width())
                break;
            width = needed;
            height = std::max(height, hint.height());
        }
        if (!measureOnly) {
            int x = area.x();
            for (qsizetype i = first; i < last; ++i) {
                const QSize hint = mItems[i]->sizeHint();
                mItems[i]->setGeometry(QRect(QPoint(x, y + (height - hint.height()) / 2), hint));
                x += hint.width() + gap;
            }
        }
        y += height + (last < mItems.size() ? gap : 0);
        first = last;
    }
    const QMargins margins = contentsMargins();
    return y - area.y() + margins.top() + margins.bottom();
}
