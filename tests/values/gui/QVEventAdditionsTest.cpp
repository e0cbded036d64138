/*
 * Checks the questions about held keys, the mouse button and the Return and Enter keys. The
 * fixture tests put a state of their own in place of the system's, change its fields and ask
 * again, so no real keyboard is needed. The plain tests install no state: one builds key events by
 * hand, the other asks the platform itself.
 */
#include "values/gui/QVEventAdditions.h"

#include "values/gui/QVKeyState.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace QVEventAdditions;

namespace {

// Installs a pointer to its own member, so TearDown must take it back before the member dies;
// otherwise later tests would read a dead object. Googletest builds a new fixture for each test,
// so changes to the state do not carry over.
class QVEventAdditionsTest : public ::testing::Test
{
protected:
    void SetUp() override { QVKeyState::setCurrent(&state); }
    void TearDown() override { QVKeyState::setCurrent(nullptr); }
    QVFixedKeyState state;
};

TEST_F(QVEventAdditionsTest, SingleKeys)
{
    struct Case
    {
        Qt::KeyboardModifiers held;
        bool shift, command, ctrl, option;
    } cases[] = {
        {Qt::NoModifier, false, false, false, false},
        {Qt::ShiftModifier, true, false, false, false},
        {Qt::ControlModifier, false, true, false, false}, // Command is Ctrl
        {Qt::MetaModifier, false, false, true, false},    // Control is Meta
        {Qt::AltModifier, false, false, false, true},
        {Qt::ShiftModifier | Qt::AltModifier, true, false, false, true},
    };
    for (const Case &c : cases) {
        // The helpers read the installed state when called, so changing the member is enough and
        // nothing is installed again.
        state.modifiers = c.held;
        EXPECT_EQ(isShiftKeyDown(), c.shift) << c.held;
        EXPECT_EQ(isCommandKeyDown(), c.command) << c.held;
        EXPECT_EQ(isCtrlKeyDown(), c.ctrl) << c.held;
        EXPECT_EQ(isOptionKeyDown(), c.option) << c.held;
    }
}

TEST_F(QVEventAdditionsTest, Masks)
{
    state.modifiers = Qt::ShiftModifier | Qt::ControlModifier;
    // An empty mask asks for nothing and so counts as held.
    EXPECT_TRUE(isKeysDownWithMask(0));
    EXPECT_TRUE(isKeysDownWithMask(ShiftKeyMask));
    EXPECT_TRUE(isKeysDownWithMask(ShiftKeyMask | CommandKeyMask));
    EXPECT_FALSE(isKeysDownWithMask(ShiftKeyMask | AlternateKeyMask));
    // Caps Lock is a separate field of the state because Qt's keyboard modifiers have no flag for
    // it.
    EXPECT_FALSE(isKeysDownWithMask(AlphaShiftKeyMask));
    state.capsLock = true;
    EXPECT_TRUE(isKeysDownWithMask(AlphaShiftKeyMask | ShiftKeyMask));

    EXPECT_FALSE(isKeysDownWithMaskUnmask(ShiftKeyMask, 0)); // an empty unmask gives false
    EXPECT_TRUE(isKeysDownWithMaskUnmask(ShiftKeyMask, AlternateKeyMask));
    // Command is held but Alternate is not: the unmask spoils the answer only when all its keys
    // are down. That also explains the empty unmask above, which counts as wholly held.
    EXPECT_TRUE(isKeysDownWithMaskUnmask(ShiftKeyMask, CommandKeyMask | AlternateKeyMask));
    EXPECT_FALSE(isKeysDownWithMaskUnmask(ShiftKeyMask, CommandKeyMask));
    // Alternate is not held, so the first mask already fails.
    EXPECT_FALSE(isKeysDownWithMaskUnmask(AlternateKeyMask, ControlKeyMask));
}

TEST_F(QVEventAdditionsTest, MouseButton)
{
    EXPECT_FALSE(isMouseDown());
    state.buttons = Qt::LeftButton;
    EXPECT_TRUE(isMouseDown());
}

// The key code alone is enough for Return, as the row with empty text shows, and it outranks the
// text: Key_Enter with "\r" is Enter. With key 0, the character 0x03 alone means Enter. A release
// counts as neither.
TEST(QVEventAdditions, ReturnAndEnter)
{
    struct Case
    {
        QEvent::Type type;
        int key;
        QString text;
        bool isReturnKey, isEnterKey;
    } cases[] = {
        {QEvent::KeyPress, Qt::Key_Return, "\r", true, false},
        {QEvent::KeyPress, Qt::Key_Return, "", true, false},
        {QEvent::KeyPress, Qt::Key_Enter, "\r", false, true},
        {QEvent::KeyPress, 0, QString(QChar(0x03)), false, true},
        {QEvent::KeyRelease, Qt::Key_Return, "\r", false, false},
        {QEvent::KeyPress, Qt::Key_A, "a", false, false},
    };
    for (const Case &c : cases) {
        const QKeyEvent event(c.type, c.key, Qt::NoModifier, c.text);
        EXPECT_EQ(isReturn(&event), c.isReturnKey) << c.key;
        EXPECT_EQ(isEnter(&event), c.isEnterKey) << c.key;
        EXPECT_EQ(isReturnOrEnter(&event), c.isReturnKey || c.isEnterKey) << c.key;
    }
    EXPECT_FALSE(isReturnOrEnter(nullptr));
}

TEST(QVEventAdditions, SystemStateAnswers)
{
    // The offscreen platform holds no key and no button.
    EXPECT_FALSE(isShiftKeyDown());
    EXPECT_FALSE(isMouseDown());
    EXPECT_FALSE(QVKeyState::current().capsLockOn());
}

} // namespace
