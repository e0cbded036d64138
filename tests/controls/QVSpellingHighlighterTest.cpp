// Misspelled words of a text field underlined as the user types, drawn
// in red under the word, and nothing without a dictionary.
#include "controls/QVSpellingHighlighter.h"

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

// Knows every word but those starting with "x".
class HighlighterTestChecker : public QVSpellChecker
{
public:
    HighlighterTestChecker() { QVSpellChecker::setCurrent(this); }
    ~HighlighterTestChecker() override { QVSpellChecker::setCurrent(nullptr); }
    bool available = true;
    bool isAvailable() const override { return available; }
    bool isCorrect(const QString &word) const override { return !word.startsWith(u'x'); }
};

using Range = QVSpellChecker::Range;

// The number of reddish pixels of the field between two x positions (the
// wavy line is thin and smoothed).
int redPixels(QLineEdit &field, int from, int to)
{
    const QImage image = field.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, from); x < std::min(image.width(), to); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > c.green() + 60 && c.red() > c.blue() + 60;
        }
    return count;
}

} // namespace

TEST(SpellingHighlighter, UnderlinesMisspelledWordsButNotTheOneBeingTyped)
{
    HighlighterTestChecker checker;
    QLineEdit field;
    field.resize(300, 30);
    field.setText(QStringLiteral("good xbad"));
    auto *highlighter = new QVSpellingHighlighter(&field);
    EXPECT_EQ(highlighter->misspelled(), (QList<Range>{{5, 4}}));

    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.setFocus();
    field.setCursorPosition(int(field.text().size()));
    QTest::keyClicks(&field, QStringLiteral(" xwor"));
    // The word under the insertion point waits to be finished.
    EXPECT_EQ(highlighter->misspelled(), (QList<Range>{{5, 4}}));
    QTest::keyClick(&field, Qt::Key_Space);
    EXPECT_EQ(highlighter->misspelled(), (QList<Range>{{5, 4}, {10, 4}}));
    QTest::keyClick(&field, Qt::Key_Home);
    EXPECT_EQ(highlighter->misspelled(), (QList<Range>{{5, 4}, {10, 4}}));
    // Mending a word takes its line away; the text and the cursor stay.
    field.setSelection(5, 1);
    QTest::keyClick(&field, Qt::Key_B);
    EXPECT_EQ(field.text(), QStringLiteral("good bbad xwor "));
    EXPECT_EQ(field.cursorPosition(), 6);
    EXPECT_EQ(highlighter->misspelled(), (QList<Range>{{10, 4}}));

    // The red line lies under the wrong word only.
    const QFontMetrics metrics(field.font());
    const int wrongFrom = metrics.horizontalAdvance(QStringLiteral("good bbad "));
    const int wrongTo = metrics.horizontalAdvance(QStringLiteral("good bbad xwor"));
    EXPECT_GT(redPixels(field, wrongFrom + 4, wrongTo), 0);
    EXPECT_EQ(redPixels(field, 0, wrongFrom - 2), 0);
}

TEST(SpellingHighlighter, WithoutADictionaryNothingIsUnderlined)
{
    HighlighterTestChecker checker;
    checker.available = false;
    QLineEdit field;
    field.resize(300, 30);
    field.setText(QStringLiteral("xone xtwo"));
    auto *highlighter = new QVSpellingHighlighter(&field);
    EXPECT_TRUE(highlighter->misspelled().isEmpty());
    EXPECT_EQ(redPixels(field, 0, field.width()), 0);
}

// A field closed while it is checked takes its highlighter with it; the
// events the field sends while it goes are not read as the field's.
TEST(SpellingHighlighter, GoesWithItsField)
{
    HighlighterTestChecker checker;
    auto field = std::make_unique<QLineEdit>();
    field->setText(QStringLiteral("good xbad"));
    QPointer<QVSpellingHighlighter> highlighter = new QVSpellingHighlighter(field.get());
    field->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(field.get()));
    field->setFocus();
    QInputMethodEvent composing(QStringLiteral("x"), {});
    QCoreApplication::sendEvent(field.get(), &composing);
    field.reset();
    EXPECT_TRUE(highlighter.isNull());
}
