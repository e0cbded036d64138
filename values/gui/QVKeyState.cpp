/*
 * Answers from Qt's own state unless setCurrent has put another one in front. That pointer is not
 * owned: reset it before its object is destroyed.
 */
#include "values/gui/QVKeyState.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

class SystemKeyState : public QVKeyState
{
public:
    Qt::KeyboardModifiers keyboardModifiers() const override
    {
        // Asks the window system directly, without waiting for pending key events.
        return QGuiApplication::queryKeyboardModifiers();
    }
    Qt::MouseButtons mouseButtons() const override { return QGuiApplication::mouseButtons(); }
    bool capsLockOn() const override { return false; }
};

const QVKeyState *gCurrentKeyState = nullptr;

} // namespace

QPoint QVKeyState::cursorPosition() const
{
    return QCursor::pos();
}

const QVKeyState &QVKeyState::current()
{
    static const SystemKeyState system;
    return gCurrentKeyState ? *gCurrentKeyState : system;
}

void QVKeyState::setCurrent(const QVKeyState *state)
{
    gCurrentKeyState = state;
}
