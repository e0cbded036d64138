/*
 * Checks the undo and redo menu titles against the string tables of the language chosen in the
 * shared main bundle. One test switches languages around a single undo manager, the other points
 * the bundle at a folder without tables. Both change that shared bundle, so the fixture resets it
 * after each test.
 */
#include "platform/QVUndoManager.h"

#include "platform/QVBundle.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives the bundle back its automatic choices after each test.
class QVUndoManagerTitlesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        QVBundle &bundle = QVBundle::mainBundle();
        bundle.setResourcePath(QString());
        bundle.setLanguageFolder(QString());
        bundle.reset();
    }
};

TEST_F(QVUndoManagerTitlesTest, ComeFromTheStringTablesOfTheRunningLanguage)
{
    QVUndoManager undo;
    // Running this action registers another, so undoing the step leaves a redo step, which takes
    // over the name "Taper".
    undo.registerUndo([&] { undo.registerUndo([] {}); });
    undo.setActionName("Taper");
    undo.closeImplicitGroup();

    struct Case
    {
        const char *language, *undoTitle, *emptyRedoTitle;
    };
    const Case cases[] = {
        {"French", "Annuler Taper", "Rétablir"},
        {"English", "Undo Taper", "Redo"},
        {"German", "Taper widerrufen", "Wiederholen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        // The manager stays the same while the language changes, so a title cached from the French
        // pass would fail in the English one.
        QVBundle::mainBundle().setLanguageFolder(c.language);
        EXPECT_EQ(undo.undoMenuItemTitle(), QString::fromUtf8(c.undoTitle));
        EXPECT_EQ(undo.redoMenuItemTitle(), QString::fromUtf8(c.emptyRedoTitle));
    }
    QVBundle::mainBundle().setLanguageFolder("French");
    undo.undo();
    EXPECT_EQ(undo.undoMenuItemTitle(), "Annuler");
    EXPECT_EQ(undo.redoMenuItemTitle(), QString::fromUtf8("Rétablir Taper"));
}

TEST_F(QVUndoManagerTitlesTest, FallBackToEnglishWithoutTheKeys)
{
    QTemporaryDir empty;
    QVBundle::mainBundle().setResourcePath(empty.path());
    EXPECT_EQ(QVUndoManager::undoMenuTitleForUndoActionName("Taper"), "Undo Taper");
    EXPECT_EQ(QVUndoManager::redoMenuTitleForUndoActionName(QString()), "Redo");
}

} // namespace
