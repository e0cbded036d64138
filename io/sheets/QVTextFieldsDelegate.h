#pragma once
// The delegate of the text mapping sheet's fields table (QVTextFieldsModel):
// it paints a menu cell as a closed menu, and edits it with a real one that
// opens at once; other cells as the standard delegate does.

#include <QStyledItemDelegate>

class QVTextFieldsDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    static bool isMenu(const QModelIndex &index);
    // The height of a closed menu in the view's font and style.
    static int menuHeight(const QWidget *view);
};
