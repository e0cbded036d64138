#include "io/sheets/QVTextFieldsModel.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

QVTextFieldsModel::QVTextFieldsModel(QObject *parent) : QAbstractTableModel(parent) {}

void QVTextFieldsModel::setRows(QList<Row> rows, QList<Choice> targets, QList<Choice> types)
{
    // The same rows changed in place keep the view (and an editor that
    // handed in the change) as they are; other rows are a new table.
    const bool sameShape = rows.size() == mRows.size() && targets.isEmpty() == mTargets.isEmpty();
    if (!sameShape)
        beginResetModel();
    mRows = std::move(rows);
    mTargets = std::move(targets);
    mTypes = std::move(types);
    if (!sameShape)
        endResetModel();
    else if (!mRows.isEmpty())
        emit dataChanged(index(0, 0), index(int(mRows.size()) - 1, TypeColumn));
}

void QVTextFieldsModel::setHeaderTitles(const QStringList &titles)
{
    if (titles == mHeaderTitles)
        return;
    mHeaderTitles = titles;
    emit headerDataChanged(Qt::Horizontal, 0, TypeColumn);
}

const QList<QVTextFieldsModel::Choice> &QVTextFieldsModel::choicesOf(int column) const
{
    static const QList<Choice> none;
    if (column == TypeColumn)
        return fillsColumns() ? none : mTypes;
    if (column == TargetColumn)
        return mTargets;
    return none;
}

int QVTextFieldsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mRows.size());
}

int QVTextFieldsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TypeColumn + 1;
}

QVariant QVTextFieldsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= mRows.size())
        return QVariant();
    const Row &row = mRows[index.row()];
    const auto titleOfChoice = [this](int column, const QVariant &value) {
        for (const Choice &choice : choicesOf(column))
            if (choice.value == value)
                return choice.title;
        return choicesOf(column).isEmpty() ? QString() : choicesOf(column).front().title;
    };
    switch (index.column()) {
    case FieldColumn:
        if (role == Qt::DisplayRole)
            return row.label;
        if (role == Qt::CheckStateRole)
            return row.on ? Qt::Checked : Qt::Unchecked;
        break;
    case ExampleColumn:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return row.example;
        break;
    case TargetColumn:
        if (fillsColumns()) {
            if (role == Qt::DisplayRole)
                return titleOfChoice(TargetColumn, row.target);
            if (role == kChoiceRole || role == Qt::EditRole)
                return row.target;
        } else if (role == Qt::DisplayRole || role == Qt::EditRole) {
            return row.title;
        }
        break;
    case TypeColumn:
        if (fillsColumns())
            break;
        if (role == Qt::DisplayRole)
            return titleOfChoice(TypeColumn, row.type);
        if (role == kChoiceRole || role == Qt::EditRole)
            return row.type;
        break;
    default:
        break;
    }
    return QVariant();
}

bool QVTextFieldsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= mRows.size())
        return false;
    const int row = index.row();
    switch (index.column()) {
    case FieldColumn:
        if (role != Qt::CheckStateRole || !onToggled)
            return false;
        onToggled(row, value.toInt() == Qt::Checked);
        return true;
    case TargetColumn:
        if (role != Qt::EditRole && role != kChoiceRole)
            return false;
        if (fillsColumns() && onTargetChosen)
            onTargetChosen(row, value.toString());
        else if (!fillsColumns() && onTitleEdited)
            onTitleEdited(row, value.toString());
        return true;
    case TypeColumn:
        if ((role != Qt::EditRole && role != kChoiceRole) || fillsColumns() || !onTypeChosen)
            return false;
        onTypeChosen(row, value.toUInt());
        return true;
    default:
        return false;
    }
}

Qt::ItemFlags QVTextFieldsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    switch (index.column()) {
    case FieldColumn:
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    case TargetColumn:
        return Qt::ItemIsEnabled | Qt::ItemIsEditable;
    case TypeColumn:
        return fillsColumns() ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsEditable;
    default:
        return Qt::ItemIsEnabled;
    }
}

QVariant QVTextFieldsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return mHeaderTitles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// --- the delegate

namespace {

// The closed menu a menu cell is painted as, laid in the cell as the menu
// widget of a table cell would be.
QStyleOptionComboBox textFieldsMenuOption(const QStyleOptionViewItem &option, const QString &title)
{
    QStyleOptionComboBox menu;
    menu.rect = option.rect;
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
    const auto *model = qobject_cast<const QVTextFieldsModel *>(index.model());
    return model && !model->choicesOf(index.column()).isEmpty();
}

int QVTextFieldsDelegate::menuHeight(const QWidget *view)
{
    QStyleOptionComboBox menu;
    menu.initFrom(view);
    menu.editable = false;
    menu.frame = true;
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
    for (const QVTextFieldsModel::Choice &choice : model->choicesOf(index.column()))
        menu->addItem(choice.title, choice.value);
    auto *self = const_cast<QVTextFieldsDelegate *>(this);
    // A choice is made the moment it is picked, even the one already shown.
    connect(menu, &QComboBox::activated, self, [self, menu] {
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
        editor->setGeometry(option.rect);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}
