// Commands of the document window as the user reaches them: the undo names
// of cell edits and break-row deletions, the break position proposed again,
// "Show all columns" with Alt, the styles list's "+", the row counter of a
// search that leaves no row, and the icons and sizes of the alerts and
// sheets the window shows.
#include "DocumentFixture.h"

#include "controls/QVScrollView.h"
#include "document/QVDocumentSelection.h"
#include "model/QVList.h"
#include "model/QVPattern.h"
#include "model/QVSearchColumnPattern.h"
#include "model/QVSearchPattern.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVWindowSheetPresenter.h"
#include "window/sheets/QVGetInsertBreakFlags.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace DocumentTest;

namespace {

struct HeldKeys : QVFixedKeyState
{
    HeldKeys() { QVKeyState::setCurrent(this); }
    ~HeldKeys() override { QVKeyState::setCurrent(nullptr); }
};

// The first displayed row of a break line, -1 when none.
int firstBreakRow(QVDocument &document)
{
    const QVIntegerArray &rows = document.listDocument().list().currentRows();
    for (quint32 r = 0; r < rows.numberOfItems(); ++r)
        if (rows.intAtLocation(r) < 0)
            return int(r);
    return -1;
}

void selectWholeRow(QVListDocument &core, int row)
{
    QVDocumentSelection selection;
    selection.cells = {QRect(0, row, int(core.list().numberOfVisibleColumns()), 1)};
    core.setSelection(selection);
}

QString undoTitle(QVDocument &document)
{
    return document.undoAction()->text();
}

} // namespace

TEST(WindowUndoNames, ACellEditAndABreakRowDeletionAreNamedForWhatTheyDo)
{
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    OpenedWindow w(20);
    const int row = firstDataRow(w.doc());
    ASSERT_TRUE(type(w.doc(), GridTest::Amount, row, 1234.0));
    EXPECT_EQ(w.core().undoManager().undoActionName(), QStringLiteral("Changement de valeur"));

    const int breakRow = firstBreakRow(w.doc());
    ASSERT_GE(breakRow, 0);
    selectWholeRow(w.core(), breakRow);
    w.doc().performDelete();
    EXPECT_TRUE(undoTitle(w.doc()).contains(QStringLiteral("Supprimer un intercalaire")))
        << undoTitle(w.doc()).toStdString();
    // A data row keeps the command's own name.
    w.doc().undoAction()->trigger();
    selectWholeRow(w.core(), firstDataRow(w.doc()));
    w.doc().performDelete();
    EXPECT_FALSE(undoTitle(w.doc()).contains(QStringLiteral("intercalaire")))
        << undoTitle(w.doc()).toStdString();
    QVBundle::mainBundle().setLanguageFolder(QString());
}

TEST(WindowInsertBreak, ThePositionChosenAboveOrBelowIsProposedAgainInAnyDocument)
{
    const QString key = QString::fromLatin1(QVListDocument::kInsertBreakPositionKey);
    QVUserDefaults::removeObjectForKey(key);
    std::optional<quint32> proposed;
    const auto insertWith = [&](OpenedWindow &w, int index) {
        w.presenter.answerSheet(QStringLiteral("QVGetInsertBreakFlags"), [&, index](QDialog &dialog) {
            auto &sheet = static_cast<QVGetInsertBreakFlags &>(dialog);
            proposed = sheet.insertPositionMenu()->currentData().toUInt();
            sheet.insertPositionMenu()->setCurrentIndex(index);
            return int(QDialog::Accepted);
        });
        QVDocumentSelection middle;
        middle.cells = {QRect(0, firstDataRow(w.doc()) + 1, 1, 1)};
        w.core().setSelection(middle);
        w.doc().insertBreak();
        w.presenter.deliverAnswers();
    };
    {
        OpenedWindow w(10);
        insertWith(w, 0); // above
        EXPECT_EQ(proposed, std::optional<quint32>(2)) << "below the first time";
        EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue(key, 0), 1);
    }
    {
        // Another document proposes above.
        OpenedWindow w(10);
        insertWith(w, 2); // around: not kept
        EXPECT_EQ(proposed, std::optional<quint32>(1));
        EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue(key, 0), 1);
    }
    QVUserDefaults::removeObjectForKey(key);
}

TEST(WindowColumns, ShowAllColumnsWithAltMakesAPresentationOfEveryColumn)
{
    OpenedWindow w(8);
    QVList &list = w.list();
    list.currentPattern()->setPatternName(QStringLiteral("Ventes"));
    const quint32 all = list.numberOfColumns();
    // Two columns hidden.
    QVDocumentSelection two;
    two.columns = {1, 2};
    w.core().setSelection(two);
    ASSERT_TRUE(w.core().commitHideColumns());
    ASSERT_EQ(list.numberOfVisibleColumns(), all - 2);
    const QString before = list.currentPattern()->patternName();
    // The hiding is a step of its own, as a user's command is.
    QCoreApplication::processEvents();

    HeldKeys keys;
    keys.modifiers = Qt::AltModifier;
    w.doc().showAllColumns();
    EXPECT_EQ(list.numberOfVisibleColumns(), all);
    EXPECT_EQ(list.currentPattern()->patternName(), QVLocalizedString(QStringLiteral("Toutes les colonnes")));
    EXPECT_EQ(w.core().undoManager().undoActionName(), QVLocalizedString(QStringLiteral("utiliser la presentation")));
    QCoreApplication::processEvents();
    w.core().undoManager().undo();
    EXPECT_EQ(list.numberOfVisibleColumns(), all - 2);
    EXPECT_EQ(list.currentPattern()->patternName(), before);

    // Without Alt the hidden columns come back into this presentation.
    keys.modifiers = {};
    w.doc().showAllColumns();
    EXPECT_EQ(list.numberOfVisibleColumns(), all);
    EXPECT_EQ(list.currentPattern()->patternName(), before);
}

TEST(WindowStyles, ThePlusOfTheStylesMakesANewStyleAndWithAltSavesTheCurrentOne)
{
    OpenedWindow w(5);
    QVList &list = w.list();
    auto *plus = w.doc().mainWindow().findChild<QToolButton *>(QStringLiteral("mStylesSaveButton"));
    ASSERT_NE(plus, nullptr);
    w.doc().qvSetDisplayTypeUI32(1);
    ASSERT_TRUE(plus->isEnabled());

    // With Alt: the name of the style is asked.
    HeldKeys keys;
    keys.modifiers = Qt::AltModifier;
    const qsizetype asked = w.presenter.requests().size();
    plus->click();
    ASSERT_GT(w.presenter.requests().size(), asked);
    EXPECT_EQ(w.presenter.requests().last().kind, QVScriptedSheetPresenter::Kind::Sheet);
    w.presenter.answerSheet(QString(), int(QDialog::Rejected));
    w.presenter.deliverAnswers();

    // Alone: a new untitled style takes over, in the list-style editor.
    keys.modifiers = {};
    const QVStylePtr old = list.currentStyle();
    plus->click();
    w.presenter.deliverAnswers();
    EXPECT_NE(list.currentStyle(), old);
    EXPECT_EQ(list.currentStyle()->styleName(),
              QVBundle::mainBundle().localizedStringForKeyValueTable(
                  QStringLiteral("Decor sans titre"), QStringLiteral("#"), QStringLiteral("Unlocalizable")));
}

TEST(WindowRowCount, ASearchThatLeavesNoRowLeavesTheCountBlank)
{
    OpenedWindow w(6);
    QVList &list = w.list();
    const int total = int(list.numberOfRecordedRows());
    QLabel *count = w.doc().tableView().lineCountLabel();
    ASSERT_NE(count, nullptr);
    EXPECT_FALSE(count->text().isEmpty());
    // An amount that no row holds: no row left, and the label is blank, not
    // "0 of" the rows stored. ("Entre" with empty bounds no longer hides
    // every row: no bound typed yet, it filters nothing.)
    auto search = QVSearchPattern::searchPatternWithName(QStringLiteral("vide"));
    search->addColumnWithIdentifier(list.identifierOfColumnAtIndex(
        quint32(w.doc().tableViewLocked().numberOfColumns()) + GridTest::Amount));
    search->setSearchMaskOfColumnAtIndex(QVSearchColumnPattern::Equal, 0);
    search->setMinValueOfColumnAtIndex(QStringLiteral("987654"), 0);
    w.core().commitUseSearch(search);
    QCoreApplication::processEvents();
    ASSERT_EQ(list.currentRows().numberOfPositiveValues(), 0u) << "the search leaves no row";
    EXPECT_TRUE(count->text().isEmpty()) << count->text().toStdString();
    // Undone, the count is back.
    w.core().undoManager().undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(count->text(), QVScrollView::lineCountText(total, total));
    EXPECT_FALSE(count->text().isEmpty());
}

TEST(WindowMenus, TheFileMenuIsNamedAsTheDesktopNamesIt)
{
    const struct
    {
        const char *language;
        const char *file;
    } cases[] = {{"German", "Datei"}, {"French", "Fichier"}, {"English", "File"}, {"Spanish", "Archivo"}};
    for (const auto &c : cases) {
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(c.language));
        OpenedWindow w(2);
        auto *file = w.doc().mainWindow().menuBar()->findChild<QMenu *>(QStringLiteral("menuFile"));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->title().remove(u'&'), QString::fromUtf8(c.file)) << c.language;
    }
    // And the French date pane's palette keeps its accent.
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    EXPECT_EQ(QVLocalizedString(QStringLiteral("Preference_Dates_Palette")),
              QStringLiteral("Éléments de date :"));
    QVBundle::mainBundle().setLanguageFolder(QString());
}
