#pragma once
// The keyboard's and the mouse's state at the moment of asking, behind an
// interface that tests replace.

#include <QPoint>
#include <Qt>

class QVKeyState
{
public:
    virtual ~QVKeyState() = default;

    virtual Qt::KeyboardModifiers keyboardModifiers() const = 0;
    virtual Qt::MouseButtons mouseButtons() const = 0;
    // Whether caps lock is on. Qt does not report it: the system state answers false.
    virtual bool capsLockOn() const = 0;
    // Where the pointer is, in screen coordinates.
    virtual QPoint cursorPosition() const;

    // The state in use: the system's unless a test has set another.
    static const QVKeyState &current();
    // Makes `state` (not owned) the state in use; null restores the system's.
    static void setCurrent(const QVKeyState *state);
};

// A state that tests set by hand.
class QVFixedKeyState : public QVKeyState
{
public:
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButtons buttons;
    bool capsLock = false;
    QPoint cursor;

    Qt::KeyboardModifiers keyboardModifiers() const override { return modifiers; }
    Qt::MouseButtons mouseButtons() const override { return buttons; }
    bool capsLockOn() const override { return capsLock; }
    QPoint cursorPosition() const override { return cursor; }
};
