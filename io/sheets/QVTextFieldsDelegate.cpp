/*
 * Draws menu cells with the style's combo box primitives, so that no widget exists until a cell is
 * edited. The column's choices in QVTextFieldsModel decide, through isMenu(), whether a cell is a
 * menu; the others fall through to the base class. Editing creates a QComboBox, selects the
 * model's value, opens its popup and writes the picked value back through kChoiceRole.
 */
#include "io/sheets/QVTextFieldsDelegate.h"

#include "io/sheets/QVTextFieldsModel.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

namespace {

// The closed menu a menu cell is painted as, laid in the cell as the menu
// widget of a table cell would be.
QStyleOptionComboBox textFieldsMenuOption(const QStyleOptionViewItem &option, const QString &title)
{
    QStyleOptionComboBox menu;
    menu.rect = option.rect;
    // Only these states are taken over: selection and focus of the cell would otherwise be drawn
    // on the menu.
    menu.state = option.state & (QStyle::State_Enabled | QStyle::State_Active | QStyle::State_MouseOver);
    menu.state |= QStyle::State_Enabled;
    menu.palette = option.palette;
    menu.fontMetrics = option.fontMetrics;
    menu.direction = option.direction;
    menu.currentText = title;
    menu.editable = false;
    menu.frame = true;
    return menu;
}

} // namespace

bool QVTextFieldsDelegate::isMenu(const QModelIndex &index)
{
    // The cast gives null for another model, a proxy included, and the cell is then an ordinary
    // one. Callers rely on this: once isMenu() is true, the same cast cannot fail.
    const auto *model = qobject_cast<const QVTextFieldsModel *>(index.model());
    return model && !model->choicesOf(index.column()).isEmpty();
}

int QVTextFieldsDelegate::menuHeight(const QWidget *view)
{
    QStyleOptionComboBox menu;
    menu.initFrom(view);
    menu.editable = false;
    menu.frame = true;
    // A width of 0 will do, as only the height of the result is used.
    const QSize text(0, menu.fontMetrics.height());
    return view->style()->sizeFromContents(QStyle::CT_ComboBox, &menu, text, view).height();
}

void QVTextFieldsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    if (!isMenu(index))
        return QStyledItemDelegate::paint(painter, option, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QStyleOptionComboBox menu = textFieldsMenuOption(option, index.data().toString());
    // The complex control draws the frame and arrow only; the title needs the label drawn after
    // it.
    style->drawComplexControl(QStyle::CC_ComboBox, &menu, painter, widget);
    style->drawControl(QStyle::CE_ComboBoxLabel, &menu, painter, widget);
}

QSize QVTextFieldsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isMenu(index))
        return QStyledItemDelegate::sizeHint(option, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QStyleOptionComboBox menu = textFieldsMenuOption(option, index.data().toString());
    // The bare text size goes in, and the style adds the room for its frame and arrow.
    const QSize text(option.fontMetrics.horizontalAdvance(menu.currentText), option.fontMetrics.height());
    return style->sizeFromContents(QStyle::CT_ComboBox, &menu, text, widget);
}

QWidget *QVTextFieldsDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    if (!isMenu(index))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *menu = new QComboBox(parent);
    const auto *model = qobject_cast<const QVTextFieldsModel *>(index.model());
    const QList<QVTextFieldsModel::Choice> &choices = model->choicesOf(index.column());
    for (qsizetype i = 0; i < choices.size(); ++i) {
        menu->addItem(choices.at(i).title, choices.at(i).value);
        // A separator takes an index of its own: with the first of three choices set apart, the
        // second sits at index 2. Items are therefore found by their data, never by their place in
        // the choices.
        if (choices.at(i).setApart && i + 1 < choices.size())
            menu->insertSeparator(menu->count());
    }
    auto *self = const_cast<QVTextFieldsDelegate *>(this);
    // A choice is made the moment it is picked, even the one already shown.
    connect(menu, &QComboBox::activated, self, [self, menu] {
        // Commit comes before close, since the view lets go of the editor when it closes.
        emit self->commitData(menu);
        emit self->closeEditor(menu);
    });
    // The menu opens with the click that made it.
    QTimer::singleShot(0, menu, [menu] {
        if (menu->isVisible())
            menu->showPopup();
    });
    return menu;
}

void QVTextFieldsDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *menu = qobject_cast<QComboBox *>(editor); menu && isMenu(index)) {
        // findData() answers -1 for a value not among the choices; the first item is then
        // selected, the same fallback as the title the model displays.
        menu->setCurrentIndex(std::max(0, menu->findData(index.data(QVTextFieldsModel::kChoiceRole))));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void QVTextFieldsDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const
{
    if (auto *menu = qobject_cast<QComboBox *>(editor); menu && isMenu(index)) {
        model->setData(index, menu->currentData(), QVTextFieldsModel::kChoiceRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void QVTextFieldsDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    if (isMenu(index)) {
        // The editor takes the whole cell, the rectangle the closed menu was painted in, so
        // nothing shifts when editing starts.
        editor->setGeometry(option.rect);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}
