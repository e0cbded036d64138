#pragma once
// A row of a source list (QVSourceListView): a node with a kind, a name, the
// title it shows and its children. Each list derives its own nodes, which
// add what the row stands for and answer the comparisons of its sort.
//
// Kinds: a multiple of 0x1000 is a folder (0x1000, 0x2000, 0x3000), the
// folder's kind plus 1 (or 2) an element inside it, 0 a row that stands for
// nothing. Nodes live as long as the build that made them: every rebuild of
// the list replaces them, so a node kept across a rebuild (a saved
// selection) is found again by comparison, never by identity.
#include <QIcon>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class QVSourceListView;
class QVSourceListItem;
using QVSourceListItemPtr = std::shared_ptr<QVSourceListItem>;

class QVSourceListItem
{
public:
    // State bit: the row stands for the current object (the current task,
    // the current style).
    static constexpr quint32 kCurrentState = 0x1;

    QVSourceListItem(quint32 type, QVSourceListView *outlineView, const QString &name);
    virtual ~QVSourceListItem();
    QVSourceListItem(const QVSourceListItem &) = delete;
    QVSourceListItem &operator=(const QVSourceListItem &) = delete;

    quint32 type() const { return mType; }
    // A folder row: a kind that is a non-zero multiple of 0x1000.
    bool isFolder() const { return mType != 0 && mType % 0x1000 == 0; }
    QString name() const { return mName; }
    // What the row shows, and whether in bold (folders always are; an
    // element is when it stands for the current object and its list says so).
    QString title() const { return mTitle; }
    void setTitle(const QString &title) { mTitle = title; }
    bool isTitleBold() const { return mTitleBold || isFolder(); }
    void setTitleBold(bool bold) { mTitleBold = bold; }
    quint32 state() const { return mState; }
    void setState(quint32 state) { mState = state; }
    // The state becomes set | (state & ~clear).
    void setStateInClear(quint32 set, quint32 clear) { mState = set | (mState & ~clear); }

    QVSourceListView *outlineView() const { return mOutlineView; }
    QVSourceListItem *parentItem() const { return mParentItem; }
    const std::vector<QVSourceListItemPtr> &children() const { return mChildren; }
    quint32 numberOfChildren() const { return quint32(mChildren.size()); }
    QVSourceListItem *childAtIndex(quint32 index) const
    {
        return index < mChildren.size() ? mChildren[index].get() : nullptr;
    }
    qint32 indexOfChild(const QVSourceListItem *child) const;
    void addChild(QVSourceListItemPtr child);
    void removeChildren();
    // Sorts the children (when there are more than one) by the list's sort
    // function with the column's code and the order.
    void sortChildren(qint32 column, qint32 order);

    // The row's picture, none by default.
    virtual QIcon image() const { return {}; }
    // What a column shows: the title in every column.
    virtual QVariant objectValueForTableColumn(qint32 column) const;
    // A value typed in place; nothing by default.
    virtual void setObjectValueForTableColumn(const QVariant &value, qint32 column);
    virtual QString toolTipForTableColumn(qint32 column) const;
    virtual bool isRenamable() const { return false; }
    // -1, 0 or 1. A node that must keep its place whatever the order sets
    // *noInversion (when given). By default the titles, case ignored and
    // numbers by value.
    virtual int compareWithItem(const QVSourceListItem &other, qint32 column, qint32 order,
                                bool *noInversion) const;
    int compareWithItem(const QVSourceListItem &other) const
    {
        return compareWithItem(other, 0, -1, nullptr);
    }

    // The family's sort function: descending order reverses the answer,
    // except where a node forbids it.
    static int compareForSort(const QVSourceListItem &a, const QVSourceListItem &b, qint32 column,
                              qint32 order);
    // Titles compared case-insensitively, numbers by value ("2" before "10").
    static int compareTitles(const QString &a, const QString &b);

private:
    QVSourceListView *mOutlineView;
    QVSourceListItem *mParentItem = nullptr;
    quint32 mType;
    QString mName;
    QString mTitle;
    bool mTitleBold = false;
    quint32 mState = 0;
    std::vector<QVSourceListItemPtr> mChildren;
};
