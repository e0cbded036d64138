/*
 * Answers questions about keys and the mouse from two sources. The Return and Enter tests look at
 * the event handed in, while the tests for held keys and mouse buttons ask the shared key state.
 * Masks are split into single flags that all go through one test. The undo helper decides whether
 * a text view should leave a key to the window.
 */
#include "values/gui/QVEventAdditions.h"

#include "values/gui/QVKeyState.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QTextDocument>

namespace QVEventAdditions {

namespace {

bool isKeyPress(const QKeyEvent *event)
{
    // Accepts null, and turns away key releases and shortcut overrides, so one keystroke is not
    // counted again on its release.
    return event && event->type() == QEvent::KeyPress;
}

bool keyHeld(unsigned flag)
{
    const QVKeyState &state = QVKeyState::current();
    const Qt::KeyboardModifiers modifiers = state.keyboardModifiers();
    switch (flag) {
    case AlphaShiftKeyMask:
        return state.capsLockOn();
    case ShiftKeyMask:
        return modifiers.testFlag(Qt::ShiftModifier);
    case ControlKeyMask:
        return modifiers.testFlag(Qt::MetaModifier);
    case AlternateKeyMask:
        return modifiers.testFlag(Qt::AltModifier);
    case CommandKeyMask:
        return modifiers.testFlag(Qt::ControlModifier);
    default:
        return true; // bits that name no key ask for nothing
    }
}

} // namespace

// The keypad's Enter can carry a carriage return as its text too. Excluding that key keeps it from
// counting as Return as well as Enter.
bool isReturn(const QKeyEvent *event)
{
    // Some key presses come without text (synthesized ones, or with Ctrl held):
    // the key itself then tells.
    return isKeyPress(event) && (event->key() == Qt::Key_Return ||
                                 (event->key() != Qt::Key_Enter && event->text().contains(QChar(0x0D))));
}

bool isEnter(const QKeyEvent *event)
{
    return isKeyPress(event) && (event->key() == Qt::Key_Enter || event->text().contains(QChar(0x03)));
}

bool isReturnOrEnter(const QKeyEvent *event)
{
    return isReturn(event) || isEnter(event);
}

bool isShiftKeyDown()
{
    return keyHeld(ShiftKeyMask);
}

bool isCommandKeyDown()
{
    return keyHeld(CommandKeyMask);
}

bool isCtrlKeyDown()
{
    return keyHeld(ControlKeyMask);
}

bool isOptionKeyDown()
{
    return keyHeld(AlternateKeyMask);
}

bool isKeysDownWithMask(unsigned mask)
{
    // One missing key settles the answer: with Shift and Command asked for and only Shift held,
    // the loop stops at Command with false.
    for (unsigned flag :
         {AlphaShiftKeyMask, ShiftKeyMask, ControlKeyMask, AlternateKeyMask, CommandKeyMask}) {
        if ((mask & flag) && !keyHeld(flag))
            return false;
    }
    return true;
}

bool isKeysDownWithMaskUnmask(unsigned mask, unsigned unmask)
{
    if (unmask == 0)
        return false;
    // With Shift as mask and Option plus Command as unmask, holding Shift and Option gives true,
    // since not all of unmask is held.
    return isKeysDownWithMask(mask) && !isKeysDownWithMask(unmask);
}

bool isMouseDown()
{
    return QVKeyState::current().mouseButtons() != Qt::NoButton;
}

bool isPointerOrKeyEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

bool passUndoKeysToWindow(QEvent *event, const QTextDocument *text)
{
    if (!event || event->type() != QEvent::ShortcutOverride || !text)
        return false;
    // A ShortcutOverride event is a QKeyEvent, so the type test above is what permits this cast.
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool undo = key->matches(QKeySequence::Undo);
    // Redo is one fixed combination here, while the standard Redo sequence differs between
    // platforms and may be Ctrl+Y.
    const bool redo = key->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
    if ((undo && !text->isUndoAvailable()) || (redo && !text->isRedoAvailable())) {
        // An accepted override would come back to the text view as an ordinary key press; an
        // ignored one lets the shortcut run.
        event->ignore();
        return true;
    }
    return false;
}

} // namespace QVEventAdditions
