#pragma once
// The item model of a source list: the tree of nodes its list builds
// (QVSourceListItem), shown in the columns the list was given. The list
// owns the model and rebuilds its nodes; the model answers the view.
#include "controls/QVSourceListItem.h"

#include <QAbstractItemModel>
#include <QFont>

#include <functional>

class QVSourceListModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    struct Column
    {
        qint32 code = 0; // the four-character code of the column
        QString title;
    };

    explicit QVSourceListModel(QObject *parent = nullptr);
    ~QVSourceListModel() override;

    void setColumns(std::vector<Column> columns);
    const std::vector<Column> &columns() const { return mColumns; }
    // The fonts of element and folder rows.
    void setFonts(const QFont &element, const QFont &folder);
    // Which rows may be selected and edited (the list decides).
    void setSelectable(std::function<bool(const QVSourceListItem &)> selectable);
    void setEditable(std::function<bool(const QVSourceListItem &)> editable);

    // The top-level nodes in display order.
    const std::vector<QVSourceListItemPtr> &dataSource() const { return mDataSource; }
    // Replaces every node (the view then shows the new rows).
    void resetDataSource(std::vector<QVSourceListItemPtr> nodes);
    // The present nodes reordered or changed in place: the view draws them again.
    void nodesDidChange();
    std::vector<QVSourceListItemPtr> &mutableDataSource() { return mDataSource; }

    QVSourceListItem *itemOfIndex(const QModelIndex &index) const;
    QModelIndex indexOfItem(const QVSourceListItem *item, int column = 0) const;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    std::vector<QVSourceListItemPtr> mDataSource;
    std::vector<Column> mColumns;
    QFont mElementFont;
    QFont mFolderFont;
    std::function<bool(const QVSourceListItem &)> mSelectable;
    std::function<bool(const QVSourceListItem &)> mEditable;
};
