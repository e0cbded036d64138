// Typing into a new text of the real label editor at a person's speed: a
// closing bracket lights its partner for an eighth of a second, and the
// keys that come meanwhile still go where the person is typing.
#include "LabelWindowFixture.h"

#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextView.h"

#include <QTest>

using namespace LabelTest;

namespace {

QVLabelTextView *editingView()
{
    return qobject_cast<QVLabelTextView *>(QApplication::focusWidget());
}

// Each key pressed `gap` milliseconds after the one before, and let go at
// once; the event loop runs in between as it does while a person types.
void typeAtSpeed(const QString &keys, int gap)
{
    for (const QChar c : keys) {
        QVLabelTextView *view = editingView();
        ASSERT_TRUE(view);
        QTest::keyPress(view, c.toLatin1(), Qt::NoModifier, gap);
        QTest::keyRelease(view, c.toLatin1());
    }
}

} // namespace

struct TypingCase
{
    const char *keys;
    int gap; // ms between keys
};

namespace {

} // namespace

class QVLabelEditorTyping : public ::testing::TestWithParam<TypingCase>
{
};

TEST_P(QVLabelEditorTyping, EveryKeyLandsWhereThePersonIsTyping)
{
    const TypingCase c = GetParam();
    const QString keys = QString::fromLatin1(c.keys);
    LabelWindow w;
    w.showEditor();
    w.side().labelCreateGraphic(QStringLiteral("text"));
    w.settle();
    typeAtSpeed(keys, c.gap);
    QVLabelTextView *view = editingView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->toPlainText(), keys);
    EXPECT_EQ(view->textCursor().position(), keys.size());
    EXPECT_FALSE(view->textCursor().hasSelection());
    // Once the flash is over, nothing moves the caret either.
    QTest::qWait(200);
    EXPECT_EQ(view->textCursor().position(), keys.size());
    w.canvas().endEditing();
    w.settle();
    ASSERT_EQ(w.controller().graphics().size(), 1);
    const auto text = std::dynamic_pointer_cast<QVLabelText>(w.controller().graphics().first());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->contents().string, keys);
}

INSTANTIATE_TEST_SUITE_P(Speeds, QVLabelEditorTyping,
                         ::testing::Values(TypingCase{"(ab)cd", 40}, TypingCase{"A (b) ", 40},
                                           TypingCase{"(ab)cd", 10}, TypingCase{"(ab)cd", 0},
                                           TypingCase{"[x]{y}(z)w", 40}, TypingCase{"((a)b)c", 40},
                                           TypingCase{"(ab)cd", 150}));

TEST(QVLabelEditorTypingFlash, TheClosingBracketLightsItsPartnerWithoutMovingTheCaret)
{
    LabelWindow w;
    w.showEditor();
    w.side().labelCreateGraphic(QStringLiteral("text"));
    w.settle();
    typeAtSpeed(QStringLiteral("x(ab)"), 0);
    QVLabelTextView *view = editingView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isFlashingBrace());
    EXPECT_EQ(view->flashedBrace(), std::optional<int>(1));
    EXPECT_EQ(view->textCursor().position(), 5);
    EXPECT_FALSE(view->textCursor().hasSelection());
    // The partner is lit on screen: its place takes the highlight colour,
    // which it gives back when the flash is over.
    QTextCursor at(view->document());
    at.setPosition(1);
    const int left = view->cursorRect(at).left();
    at.setPosition(2);
    const QRect place(left + 1, view->cursorRect(at).top() + 1, view->cursorRect(at).left() - left - 1,
                      view->cursorRect(at).height() - 2);
    const QColor highlight = view->palette().color(QPalette::Active, QPalette::Highlight);
    const auto lights = [&](const QImage &image) {
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                if (image.pixelColor(x, y).rgb() == highlight.rgb())
                    return true;
        return false;
    };
    EXPECT_TRUE(lights(view->viewport()->grab().toImage()));
    EXPECT_TRUE(QTest::qWaitFor([view] { return !view->isFlashingBrace(); }, 1000));
    EXPECT_FALSE(view->flashedBrace());
    EXPECT_FALSE(lights(view->viewport()->grab().toImage()));
    EXPECT_EQ(view->textCursor().position(), 5);
}
