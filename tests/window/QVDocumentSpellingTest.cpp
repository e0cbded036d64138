// Spelling checked while typing in the cells of the columns that ask for
// it, in the real window with a checker of the test's own.
#include "EditingWindow.h"

#include "controls/QVHUDView.h"
#include "controls/QVSpellingHighlighter.h"
#include "values/gui/QVTimers.h"

#include <QDir>

using namespace DocumentTest;

namespace {

// Knows every word but those with a double "z".
class DocumentSpellingChecker : public QVSpellChecker
{
public:
    DocumentSpellingChecker() { QVSpellChecker::setCurrent(this); }
    ~DocumentSpellingChecker() override { QVSpellChecker::setCurrent(nullptr); }
    bool isAvailable() const override { return true; }
    bool isCorrect(const QString &word) const override { return !word.contains(QStringLiteral("zz")); }
};

// Turns spell checking on for the town column.
bool checkTownSpelling(EditingTest::Window &w, bool on)
{
    QVDocumentSelection town;
    town.columns = {1};
    w.core().setSelection(town);
    return w.core().commitContinuousSpellChecking(on);
}

} // namespace

TEST(DocumentSpelling, TheColumnsThatCheckSpellingUnderlineMisspelledWords)
{
    DocumentSpellingChecker checker;
    EditingTest::Window w;
    ASSERT_TRUE(checkTownSpelling(w, true));
    const int row = firstDataRow(w.doc());
    w.editing().selectCell(w.locked(), 1, row);
    w.typeText(QStringLiteral("Bozzo la"));
    auto *text = qobject_cast<QVTableViewEditionView *>(w.editor());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->spellingHighlighter(), nullptr);
    EXPECT_EQ(text->spellingHighlighter()->misspelled(), (QList<QVSpellChecker::Range>{{0, 5}}));
    // What is typed is committed as typed.
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.value('L', 1, row).toString(), QStringLiteral("Bozzo la"));

    // Neither the name column, which does not ask for it, nor a number column.
    w.editing().selectCell(w.locked(), 0, row);
    w.typeText(QStringLiteral("Bozzo"));
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(qobject_cast<QVTableViewEditionView *>(w.editor())->spellingHighlighter(), nullptr);
    w.key(Qt::Key_Escape);

    // Switched off, the town column checks nothing any more.
    ASSERT_TRUE(checkTownSpelling(w, false));
    w.editing().selectCell(w.locked(), 1, row);
    w.typeText(QStringLiteral("Bozzo"));
    EXPECT_EQ(qobject_cast<QVTableViewEditionView *>(w.editor())->spellingHighlighter(), nullptr);
}

// Not a check: writes the editor with a misspelled word and the editor
// dimmed, for a person to judge (QUIREL_EDITING_SHOTS names the folder).
TEST(DocumentSpelling, GrabsTheSpellingAndTheDimmedEditorForReview)
{
    const QString folder = qEnvironmentVariable("QUIREL_EDITING_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP();
    DocumentSpellingChecker checker;
    EditingTest::Window w;
    ASSERT_TRUE(checkTownSpelling(w, true));
    const int row = firstDataRow(w.doc());
    w.editing().selectCell(w.locked(), 1, row + 1);
    w.typeText(QStringLiteral("Bozzo la ville"));
    w.doc().mainWindow().grab().save(QDir(folder).filePath(QStringLiteral("spelling.png")));
    w.deactivate();
    w.doc().mainWindow().grab().save(QDir(folder).filePath(QStringLiteral("dimmed.png")));
}
