/*
 * Holds the tree behind a source list and puts its rows in order. A node owns its children through
 * shared pointers, while the links to its parent and its list are plain pointers. Sorting goes
 * through compareForSort, which asks the nodes' own compareWithItem and then applies the
 * direction; the base answer comes from compareTitles.
 */
#include "controls/QVSourceListItem.h"

#include "model/QVStyle.h"

#include <algorithm>

QVSourceListItem::QVSourceListItem(quint32 type, QVSourceListView *outlineView, const QString &name)
    : mOutlineView(outlineView), mType(type), mName(name), mTitle(name)
{
}

QVSourceListItem::~QVSourceListItem() = default;

qint32 QVSourceListItem::indexOfChild(const QVSourceListItem *child) const
{
    for (size_t i = 0; i < mChildren.size(); ++i)
        if (mChildren[i].get() == child)
            return qint32(i);
    return -1;
}

void QVSourceListItem::addChild(QVSourceListItemPtr child)
{
    // Null is dropped here, so sortChildren and the model can dereference every child without a
    // test.
    if (!child)
        return;
    if (mChildren.empty())
        mChildren.reserve(10);
    child->mParentItem = this;
    mChildren.push_back(std::move(child));
}

void QVSourceListItem::removeChildren()
{
    mChildren.clear();
}

void QVSourceListItem::sortChildren(qint32 column, qint32 order)
{
    if (mChildren.size() < 2)
        return;
    // Stable, so rows that compare equal keep the order they had.
    std::stable_sort(mChildren.begin(), mChildren.end(),
                     [column, order](const QVSourceListItemPtr &a, const QVSourceListItemPtr &b) {
                         return compareForSort(*a, *b, column, order) < 0;
                     });
}

QVariant QVSourceListItem::objectValueForTableColumn(qint32) const
{
    return mTitle;
}

void QVSourceListItem::setObjectValueForTableColumn(const QVariant &, qint32) {}

QString QVSourceListItem::toolTipForTableColumn(qint32) const
{
    return {};
}

int QVSourceListItem::compareWithItem(const QVSourceListItem &other, qint32, qint32, bool *) const
{
    return compareTitles(mTitle, other.mTitle);
}

int QVSourceListItem::compareForSort(const QVSourceListItem &a, const QVSourceListItem &b, qint32 column,
                                     qint32 order)
{
    // Must start false: the base compareWithItem never writes to it.
    bool noInversion = false;
    const int answer = a.compareWithItem(b, column, order, &noInversion);
    // Order 1 is descending: "2" against "10" answers -1, which becomes 1 and puts "10" first.
    // With the flag set, the answer stands in both directions.
    if (order == 1 && !noInversion)
        return -answer;
    return answer;
}

int QVSourceListItem::compareTitles(const QString &a, const QString &b)
{
    // A strict order: equal titles (case aside) fall back to the exact text.
    const int byName = QVStyle::compareNames(a, b);
    if (byName != 0)
        return byName;
    const int exact = QString::compare(a, b);
    // QString::compare promises only a sign, so the result is brought down to -1, 0 or 1.
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}
