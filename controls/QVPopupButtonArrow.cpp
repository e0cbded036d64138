#include "controls/QVPopupButtonArrow.h"

#include "values/gui/QVBeep.h"

#include <QKeyEvent>
#include <QStandardItemModel>
#include <QWheelEvent>

QVPopupButtonArrow::QVPopupButtonArrow(QWidget *parent) : QComboBox(parent) {}

void QVPopupButtonArrow::setDelegate(ShouldSelectItem shouldSelectItem)
{
    mShouldSelectItem = std::move(shouldSelectItem);
}

bool QVPopupButtonArrow::isItemSelectable(int index) const
{
    if (index < 0 || index >= count())
        return false;
    // QComboBox marks its separators with this description.
    if (itemData(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"))
        return false;
    const QModelIndex item = model()->index(index, modelColumn(), rootModelIndex());
    return (model()->flags(item) & Qt::ItemIsEnabled) && (model()->flags(item) & Qt::ItemIsSelectable);
}

int QVPopupButtonArrow::stepSelection(int direction)
{
    int index = currentIndex();
    for (;;) {
        index += direction < 0 ? -1 : 1;
        if (index < 0 || index >= count()) {
            QVBeep();
            return -1;
        }
        if (!isItemSelectable(index))
            continue;
        if (mShouldSelectItem && !mShouldSelectItem(*this, index))
            continue;
        break;
    }
    setCurrentIndex(index);
    emit activated(index);
    return index;
}

void QVPopupButtonArrow::keyPressEvent(QKeyEvent *event)
{
    const bool left = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up;
    const bool right = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
    // Alt with an arrow opens the menu, as on every pop-up.
    if ((left || right) && !(event->modifiers() & Qt::AltModifier)) {
        stepSelection(left ? -1 : 1);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void QVPopupButtonArrow::wheelEvent(QWheelEvent *event)
{
    // The wheel steps as the arrows do, past the items the owner vetoes.
    if (!mShouldSelectItem) {
        QComboBox::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (delta != 0 && isEnabled())
        stepSelection(delta > 0 ? -1 : 1);
    event->accept();
}
