/*
 * Chooses items from the keyboard and the wheel while the menu stays closed. Arrows, page keys and
 * the wheel go through stepSelection(); Home, End and typed letters look for an index themselves
 * and hand it to take(). Both ways apply the same two tests, isItemSelectable() and then the
 * owner's veto, and both finish by setting the index and emitting activated. Without a veto
 * function, the wheel and the keys other than plain arrows are left to QComboBox.
 */
#include "controls/QVPopupButtonArrow.h"

#include "values/gui/QVBeep.h"

#include <QApplication>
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
    // From item 0, with a separator at 1 and a vetoed item at 2, a step of +1 passes both and
    // takes 3. With no item chosen the index is -1, so +1 tries item 0 first and -1 beeps.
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
    // setCurrentIndex() alone does not emit activated. It comes second, so that a slot reading
    // currentIndex() finds the new item.
    emit activated(index);
    return index;
}

bool QVPopupButtonArrow::mayStopOn(int index)
{
    return isItemSelectable(index) && (!mShouldSelectItem || mShouldSelectItem(*this, index));
}

void QVPopupButtonArrow::take(int index)
{
    // A search that comes back to the current item must not run its action again.
    if (index < 0 || index == currentIndex())
        return;
    setCurrentIndex(index);
    emit activated(index);
}

void QVPopupButtonArrow::searchTyped(const QString &typed)
{
    // Letters typed close together make one word, as in any list.
    const bool continues =
        mTypedTimer.isValid() && mTypedTimer.elapsed() < QApplication::keyboardInputInterval();
    mTyped = continues ? mTyped + typed : typed;
    // Restarted at each letter, so the pause is measured from the last letter and not from the
    // first.
    mTypedTimer.start();
    // The same letter again goes on to the next title that begins with it.
    const bool repeated = mTyped.size() > 1 && mTyped.count(mTyped.front()) == mTyped.size();
    // Typing b twice makes mTyped "bb" but searches for "b". mTyped keeps both letters, so a third
    // b is still seen as a repeat.
    const QString word = repeated ? typed : mTyped;
    const int n = count();
    // One letter starts after the current item, to move on. A longer word starts at the current
    // item, which may still match: after b has taken Blue, a quick l keeps it.
    const int start = word.size() == 1 ? currentIndex() + 1 : std::max(currentIndex(), 0);
    for (int k = 0; k < n; ++k) {
        // The remainder wraps past the end: with 5 items and the last one current, start is 5 and
        // the first index tried is 0. An empty list never enters the loop, so n is not zero here.
        const int index = (start + k) % n;
        if (itemText(index).startsWith(word, Qt::CaseInsensitive) && mayStopOn(index)) {
            take(index);
            return;
        }
    }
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
    // The items the owner vetoes are passed over by every key that chooses
    // without the menu, not by the arrows alone.
    if (mShouldSelectItem && !isEditable()) {
        switch (event->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            stepSelection(event->key() == Qt::Key_PageUp ? -1 : 1);
            event->accept();
            return;
        case Qt::Key_Home:
        case Qt::Key_End: {
            const bool home = event->key() == Qt::Key_Home;
            // Home walks forward from the first item and End backward from the last, to the
            // nearest item that may be taken. If there is none, the choice stays and no beep
            // sounds.
            for (int index = home ? 0 : count() - 1; index >= 0 && index < count(); index += home ? 1 : -1)
                if (mayStopOn(index)) {
                    take(index);
                    break;
                }
            event->accept();
            return;
        }
        default:
            break;
        }
        const QString typed = event->text();
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // A blank goes on to QComboBox, which opens the menu with it.
        if (plain && !typed.isEmpty() && typed.front().isPrint() && !typed.front().isSpace()) {
            searchTyped(typed);
            event->accept();
            return;
        }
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
    // The vertical turn counts first, the horizontal one when there is no vertical. The size of
    // the turn is ignored: one event is one step, and 120 upward steps to the previous item.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (delta != 0 && isEnabled())
        stepSelection(delta > 0 ? -1 : 1);
    // Accepted even when nothing moved, so that the turn does not scroll an enclosing view.
    event->accept();
}
