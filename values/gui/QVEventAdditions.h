#pragma once
// Questions about the keys and the mouse. The key tests read the keyboard's
// state at the moment of the call (QVKeyState), not an event's; they are
// for event handling on the main thread.
//
// The platform's keys map as everywhere in the program: Command is Ctrl,
// Option is Alt, Control is Meta.

#include <QEvent>
#include <QFlags>

class QKeyEvent;
class QTextDocument;

namespace QVEventAdditions {

// The platform's modifier flags, as menus and stored shortcuts give them.
enum ModifierFlag : unsigned
{
    AlphaShiftKeyMask = 1u << 16, // caps lock
    ShiftKeyMask = 1u << 17,
    ControlKeyMask = 1u << 18,
    AlternateKeyMask = 1u << 19, // option
    CommandKeyMask = 1u << 20,
};

// A key press whose text (modifiers ignored) holds a carriage return
// (Return), the Enter character U+0003 or the keypad's Enter key (Enter).
bool isReturn(const QKeyEvent *event);
bool isEnter(const QKeyEvent *event);
bool isReturnOrEnter(const QKeyEvent *event);

// Qt does not tell the left shift key from the right one: either counts.
bool isShiftKeyDown();
bool isCommandKeyDown();
bool isCtrlKeyDown();
bool isOptionKeyDown();
// Every key named in `mask` is held (an empty mask holds trivially).
bool isKeysDownWithMask(unsigned mask);
// Every key of `mask` is held and not every key of `unmask` is; an empty
// `unmask` gives false.
bool isKeysDownWithMaskUnmask(unsigned mask, unsigned unmask);
bool isMouseDown();
// A press, release or double click of the mouse, or a key pressed or
// released: what a person does to a window, as opposed to what it paints.
bool isPointerOrKeyEvent(QEvent::Type type);

// Lets Undo (Ctrl+Z) or Redo (Ctrl+Shift+Z) through to the window when the
// text being typed in has nothing of its own to undo (or redo): `event` is a
// text view's ShortcutOverride, ignored here when it is such a key, and the
// answer is whether it was. A text view then leaves the event unhandled so
// the window's Undo (Redo) runs, reaching the steps of what it edits.
bool passUndoKeysToWindow(QEvent *event, const QTextDocument *text);

} // namespace QVEventAdditions
