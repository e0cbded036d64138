// The note editor docked in a real document window, offscreen: the comment
// and the note written into the list when the page changes, before a
// command, before the editor goes and before closing; a typed note with a
// font and a colour through save and reopen; the window's Undo after a page
// change; the spelling choices kept per text; the task button.
#include "editors/QVEditor_Note.h"
#include "editors/QVEditor_Task.h"

#include "../window/DocumentFixture.h"

#include "controls/QVSpellingHighlighter.h"
#include "controls/QVTextViewHTML.h"
#include "document/QVDocumentFiles.h"
#include "document/QVListDocument.h"
#include "platform/QVUserDefaults.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace DocumentTest;

namespace {

struct NoteEditorTest : ::testing::Test
{
    std::unique_ptr<OpenedWindow> window;
    QVEditor_Note *editor = nullptr;

    void SetUp() override
    {
        QVEditor_Note::installFactory();
        window = std::make_unique<OpenedWindow>(12);
        ASSERT_TRUE(window->doc().showNoteEditor(QStringLiteral("1")));
        editor = qobject_cast<QVEditor_Note *>(window->doc().qvEditor());
        ASSERT_TRUE(editor);
    }
    void TearDown() override
    {
        window.reset();
        QVEditor::setFactory(QVEditor::kNoteEditor, {});
        QVUserDefaults::removeObjectForKey(QString::fromLatin1(QVEditor_Note::kCommentSpellingKey));
        QVUserDefaults::removeObjectForKey(QString::fromLatin1(QVEditor_Note::kNoteSpellingKey));
    }
    QVDocument &doc() { return window->doc(); }
    // Saved through File > Save into `path`, then read back as a reopened
    // document reads it.
    QVDocumentReadResult saveAndReadBack(const QString &path)
    {
        window->presenter.answerSavePanel(path);
        std::optional<bool> saved;
        doc().qvSaveDocument([&saved](bool answer) { saved = answer; });
        window->presenter.deliverAnswers();
        EXPECT_TRUE(QTest::qWaitFor([&saved] { return saved.has_value(); }));
        EXPECT_TRUE(saved.value_or(false));
        return QVDocumentFiles::readFile(path);
    }
    const QVList &list() { return window->core().list(); }
    void typeInto(QVTextViewHTML *view, const QString &text)
    {
        view->setFocus();
        view->moveCursor(QTextCursor::End);
        // Key by key, as typed; accented letters come as their text.
        for (const QChar character : text) {
            QTest::sendKeyEvent(QTest::Press, view, Qt::Key_unknown, QString(character), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, view, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
    }
    static QString textOf(const std::optional<QVAttributedString> &text)
    {
        return text ? text->string : QString();
    }
};

TEST_F(NoteEditorTest, TheShownTextIsWrittenWhenThePageChanges)
{
    // An empty comment shows an empty page; typing and then choosing the
    // note page stores the typed comment.
    EXPECT_TRUE(editor->commentTextView()->document()->isEmpty());
    EXPECT_FALSE(editor->commentTextView()->isReadOnly());
    typeInto(editor->commentTextView(), QStringLiteral("Liste des adhérents"));
    EXPECT_FALSE(list().comment());
    QTest::mouseClick(editor->segment(1), Qt::LeftButton);
    EXPECT_EQ(textOf(list().comment()), QStringLiteral("Liste des adhérents"));
    // The page dissolves into the other; input waits for it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !editor->tabView()->isAnimating(); }));
    EXPECT_EQ(editor->selectedTabViewItemIdentifier(), QStringLiteral("2"));
    EXPECT_EQ(list().noteEditorTabViewItemIdentifier(), QStringLiteral("2"));
    EXPECT_TRUE(editor->noteTextView()->document()->isEmpty());

    // Typing in the note, then any document command: the note is stored first.
    typeInto(editor->noteTextView(), QStringLiteral("À relancer en mars"));
    EXPECT_FALSE(list().note());
    ASSERT_TRUE(doc().shouldReleaseCurrentEditor({}));
    EXPECT_EQ(textOf(list().note()), QStringLiteral("À relancer en mars"));
    // Back to the comment page: it shows what the list holds.
    editor->selectTabViewItemWithIdentifier(QStringLiteral("1"));
    EXPECT_EQ(editor->segment(0)->isChecked(), true);
    EXPECT_EQ(editor->commentTextView()->toPlainText(), QStringLiteral("Liste des adhérents"));
}

TEST_F(NoteEditorTest, ATypedCommentMakesClosingAskToSave)
{
    EXPECT_FALSE(doc().isDocumentEdited());
    // Showing the texts edits nothing.
    editor->selectTabViewItemWithIdentifier(QStringLiteral("2"));
    editor->selectTabViewItemWithIdentifier(QStringLiteral("1"));
    EXPECT_FALSE(doc().isDocumentEdited());
    typeInto(editor->commentTextView(), QStringLiteral("Notes"));
    window->presenter.answerAlert(QString(), QVAlert::OtherReturn);
    std::optional<bool> closed;
    doc().canCloseDocument([&closed](bool answer) { closed = answer; });
    window->presenter.deliverAnswers();
    EXPECT_EQ(textOf(list().comment()), QStringLiteral("Notes"));
    EXPECT_TRUE(doc().isDocumentEdited());
    ASSERT_FALSE(window->presenter.requests().isEmpty());
    EXPECT_EQ(window->presenter.requests().first().kind, QVScriptedSheetPresenter::Kind::Alert);
}

TEST_F(NoteEditorTest, AFormattedNoteSurvivesSaveAndReopen)
{
    editor->selectTabViewItemWithIdentifier(QStringLiteral("2"));
    QVTextViewHTML *note = editor->noteTextView();
    typeInto(note, QStringLiteral("Urgent : "));
    QTextCharFormat format;
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(18);
    font.setBold(true);
    format.setFont(font);
    format.setForeground(QColor(200, 0, 0));
    note->mergeCurrentCharFormat(format);
    QTest::keyClicks(note, QStringLiteral("rappeler"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Notes.quirel"));
    const QVDocumentReadResult read = saveAndReadBack(path);
    ASSERT_TRUE(read.list);
    ASSERT_TRUE(read.list->note());
    const QVAttributedString &text = *read.list->note();
    EXPECT_EQ(text.string, QStringLiteral("Urgent : rappeler"));
    // The last run carries the font and the colour typed with.
    ASSERT_FALSE(text.runs.isEmpty());
    const QVAttributedRun &last = text.runs.last();
    EXPECT_TRUE(last.hasFont);
    EXPECT_EQ(last.font.size, 18);
    EXPECT_TRUE(last.font.name.contains(QStringLiteral("Bold")));
    ASSERT_TRUE(last.hasColor);
    EXPECT_NEAR(last.color.red, 200 / 255.0, 0.01);
    EXPECT_EQ(last.color.green, 0);
    EXPECT_EQ(read.list->noteEditorTabViewItemIdentifier(), QStringLiteral("2"));

    // Shown again, as the list holds it.
    QVEditor_Note::setViewText(*note, *read.list->note());
    const QVAttributedString shown = QVEditor_Note::viewText(*note);
    EXPECT_EQ(shown.string, text.string);
    ASSERT_FALSE(shown.runs.isEmpty());
    EXPECT_EQ(shown.runs.last().font, last.font);
    EXPECT_EQ(shown.runs.last().color, last.color);
}

// What a rich text pasted into the note shows, each at the first
// character of its words.
struct PastedLook
{
    const char *words;
    std::function<bool(const QTextCharFormat &)> shown;
    std::function<bool(const QVAttributedRun &)> stored;
};

const std::vector<PastedLook> &pastedLooks()
{
    static const std::vector<PastedLook> looks = {
        {"le site web",
         [](const QTextCharFormat &f) { return f.isAnchor() && f.anchorHref() == "https://example.com/x"; },
         [](const QVAttributedRun &r) { return r.link == "https://example.com/x"; }},
        {"gras", [](const QTextCharFormat &f) { return f.fontWeight() >= QFont::Bold; },
         [](const QVAttributedRun &r) { return r.hasFont && r.font.name.endsWith("-Bold"); }},
        {"penché", [](const QTextCharFormat &f) { return f.fontItalic(); },
         [](const QVAttributedRun &r) { return r.hasFont && r.font.name.endsWith("-Italic"); }},
        {"souligné", [](const QTextCharFormat &f) { return f.fontUnderline(); },
         [](const QVAttributedRun &r) { return r.underline == 1; }},
        {"barré", [](const QTextCharFormat &f) { return f.fontStrikeOut(); },
         [](const QVAttributedRun &r) { return r.strikethrough == 1; }},
        {"surligné", [](const QTextCharFormat &f) { return f.background().color() == QColor(255, 255, 0); },
         [](const QVAttributedRun &r) {
             return r.hasBackgroundColor && r.backgroundColor.red == 1 && r.backgroundColor.blue == 0;
         }},
        {"rouge", [](const QTextCharFormat &f) { return f.foreground().color() == QColor(204, 0, 0); },
         [](const QVAttributedRun &r) { return r.hasColor && std::abs(r.color.red - 0.8) < 0.01; }},
        {"exposant",
         [](const QTextCharFormat &f) { return f.verticalAlignment() == QTextCharFormat::AlignSuperScript; },
         [](const QVAttributedRun &r) { return r.superscript == 1; }},
    };
    return looks;
}

// The character format at the first letter of `words` in the view.
QTextCharFormat formatAtWords(const QVTextViewHTML &view, const QString &words)
{
    const int at = int(view.document()->toPlainText().indexOf(words));
    if (at < 0)
        return {};
    QTextCursor cursor(view.document());
    cursor.setPosition(at + 1);
    return cursor.charFormat();
}

const QVAttributedRun *runAtWords(const QVAttributedString &text, const QString &words)
{
    const qsizetype at = text.string.indexOf(words);
    qsizetype start = 0;
    for (const QVAttributedRun &run : text.runs) {
        if (at >= start && at < start + run.length)
            return &run;
        start += run.length;
    }
    return nullptr;
}

TEST_F(NoteEditorTest, WhatAPastedNoteShowsSurvivesSaveReopenAndUndo)
{
    editor->selectTabViewItemWithIdentifier(QStringLiteral("2"));
    QVTextViewHTML *note = editor->noteTextView();
    auto *pasted = new QMimeData;
    pasted->setHtml(QStringLiteral(
        "Voir <a href=\"https://example.com/x\">le site web</a>, <b>gras</b>, <i>penché</i>, "
        "<u>souligné</u>, <s>barré</s>, <span style=\"background-color:#ffff00\">surligné</span>, "
        "<span style=\"color:#cc0000\">rouge</span>, x<sup>exposant</sup>."));
    QGuiApplication::clipboard()->setMimeData(pasted);
    note->setFocus();
    QTest::keyClick(note, Qt::Key_V, Qt::ControlModifier);
    for (const PastedLook &look : pastedLooks())
        ASSERT_TRUE(look.shown(formatAtWords(*note, QString::fromUtf8(look.words)))) << look.words;

    // Saved, then read back as a reopened document reads it.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Lien.quirel"));
    const QVDocumentReadResult read = saveAndReadBack(path);
    ASSERT_TRUE(read.list && read.list->note());
    for (const PastedLook &look : pastedLooks()) {
        const QVAttributedRun *run = runAtWords(*read.list->note(), QString::fromUtf8(look.words));
        ASSERT_TRUE(run) << look.words;
        EXPECT_TRUE(look.stored(*run)) << look.words;
    }
    // The words around the link lead nowhere.
    EXPECT_TRUE(runAtWords(*read.list->note(), QStringLiteral("Voir"))->link.isEmpty());
    EXPECT_TRUE(runAtWords(*read.list->note(), QStringLiteral(", "))->link.isEmpty());

    OpenedWindow reopened(std::make_unique<QVListDocument>(read.list));
    ASSERT_TRUE(reopened.doc().showNoteEditor(QStringLiteral("2")));
    auto *again = qobject_cast<QVEditor_Note *>(reopened.doc().qvEditor());
    ASSERT_TRUE(again);
    for (const PastedLook &look : pastedLooks())
        EXPECT_TRUE(look.shown(formatAtWords(*again->noteTextView(), QString::fromUtf8(look.words))))
            << look.words;

    // The other page and back: the note is shown again from the list; a
    // change typed then and undone gives it back as it showed.
    editor->noteSegmentedControlAction(0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !editor->tabView()->isAnimating(); }));
    editor->noteSegmentedControlAction(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !editor->tabView()->isAnimating(); }));
    for (const PastedLook &look : pastedLooks())
        EXPECT_TRUE(look.shown(formatAtWords(*note, QString::fromUtf8(look.words)))) << look.words;
    typeInto(note, QStringLiteral(" Fin"));
    ASSERT_TRUE(note->toPlainText().endsWith(QStringLiteral(" Fin")));
    for (int i = 0; i < 8 && !note->toPlainText().endsWith(QLatin1Char('.')); ++i)
        QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(note->toPlainText().endsWith(QStringLiteral("exposant.")));
    QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
    for (const PastedLook &look : pastedLooks())
        EXPECT_TRUE(look.shown(formatAtWords(*note, QString::fromUtf8(look.words)))) << look.words;
}

// The font a character shows in, what its format leaves unsaid taken
// from the view's text.
QFont shownFontAt(const QVTextViewHTML &view, const QString &words)
{
    return formatAtWords(view, words).font().resolve(view.document()->defaultFont());
}

// A note typed without choosing a font shows after save and reopen, and
// after an undo there, in the font it was typed in.
TEST_F(NoteEditorTest, ANoteTypedInTheDefaultFontKeepsItThroughSaveReopenAndUndo)
{
    editor->selectTabViewItemWithIdentifier(QStringLiteral("2"));
    QVTextViewHTML *note = editor->noteTextView();
    typeInto(note, QStringLiteral("Rappeler Anne"));
    const QFont typed = shownFontAt(*note, QStringLiteral("Anne"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Police.quirel"));
    const QVDocumentReadResult read = saveAndReadBack(path);
    ASSERT_TRUE(read.list && read.list->note());

    OpenedWindow reopened(std::make_unique<QVListDocument>(read.list));
    ASSERT_TRUE(reopened.doc().showNoteEditor(QStringLiteral("2")));
    auto *again = qobject_cast<QVEditor_Note *>(reopened.doc().qvEditor());
    ASSERT_TRUE(again);
    QVTextViewHTML *shown = again->noteTextView();
    ASSERT_EQ(shown->toPlainText(), QStringLiteral("Rappeler Anne"));
    const QFont reopenedFont = shownFontAt(*shown, QStringLiteral("Anne"));
    EXPECT_EQ(reopenedFont.family(), typed.family());
    EXPECT_EQ(reopenedFont.pointSizeF(), typed.pointSizeF());
    // Typed on and undone there: the same font still.
    typeInto(shown, QStringLiteral(" demain"));
    QTest::keyClick(shown, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([shown] { return !shown->toPlainText().contains(QStringLiteral("demain")); }));
    const QFont undone = shownFontAt(*shown, QStringLiteral("Anne"));
    EXPECT_EQ(undone.family(), typed.family());
    EXPECT_EQ(undone.pointSizeF(), typed.pointSizeF());
    // Showing the note stored nothing: the document is as it was opened.
    EXPECT_FALSE(reopened.doc().isDocumentEdited());
}

TEST_F(NoteEditorTest, TheWindowsUndoAfterAPageChangeLeavesTheTextAlone)
{
    typeInto(editor->commentTextView(), QStringLiteral("Premier jet"));
    EXPECT_TRUE(editor->commentTextView()->document()->isUndoAvailable());
    editor->noteSegmentedControlAction(1);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !editor->tabView()->isAnimating(); }));
    editor->noteSegmentedControlAction(0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !editor->tabView()->isAnimating(); }));
    // The text left has no undo of its own any more.
    EXPECT_FALSE(editor->commentTextView()->document()->isUndoAvailable());
    doc().undoAction()->trigger();
    EXPECT_EQ(editor->commentTextView()->toPlainText(), QStringLiteral("Premier jet"));
    EXPECT_EQ(textOf(list().comment()), QStringLiteral("Premier jet"));
    // Leaving the editor clears it too.
    typeInto(editor->commentTextView(), QStringLiteral(" et suite"));
    EXPECT_TRUE(editor->shouldHide());
    EXPECT_FALSE(editor->commentTextView()->document()->isUndoAvailable());
    EXPECT_EQ(textOf(list().comment()), QStringLiteral("Premier jet et suite"));
}

TEST_F(NoteEditorTest, SpellCheckingChoicesAreKeptPerText)
{
    EXPECT_TRUE(editor->spelling(0)->isEnabled());
    EXPECT_TRUE(editor->spelling(1)->isEnabled());
    editor->setContinuousSpellChecking(0, false);
    // Closing the editor and opening it again: off for the comment only.
    ASSERT_TRUE(doc().releaseCurrentEditor());
    EXPECT_FALSE(QVUserDefaults::boolValueForKeyInDefaultValue(
        QString::fromLatin1(QVEditor_Note::kCommentSpellingKey), true));
    ASSERT_TRUE(doc().showNoteEditor(QStringLiteral("1")));
    auto *again = qobject_cast<QVEditor_Note *>(doc().qvEditor());
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->spelling(0)->isEnabled());
    EXPECT_TRUE(again->spelling(1)->isEnabled());
}

TEST_F(NoteEditorTest, TheTaskButtonAsksForTheTaskEditor)
{
    EXPECT_EQ(editor->minimalHeight(), 223);
    EXPECT_EQ(editor->maximalHeight(), 500);
    EXPECT_FALSE(editor->taskButton()->icon().isNull());
    int asked = 0;
    editor->setNextEditorRequest([&asked] { ++asked; });
    typeInto(editor->commentTextView(), QStringLiteral("Avant"));
    QTest::mouseClick(editor->taskButton(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    // What was typed is in the list before the editors change.
    EXPECT_EQ(textOf(list().comment()), QStringLiteral("Avant"));
}

TEST_F(NoteEditorTest, TheTaskButtonShowsTheTaskEditorOnItsLastTab)
{
    QVEditor_Task::installFactory();
    // The task editor shown on its tab "2", then the note editor again.
    ASSERT_TRUE(doc().showTaskEditor(QStringLiteral("2")));
    ASSERT_EQ(doc().qvEditor()->selectedTabViewItemIdentifier(), QStringLiteral("2"));
    doc().qvShowTaskNextEditor();
    editor = qobject_cast<QVEditor_Note *>(doc().qvEditor());
    ASSERT_TRUE(editor);
    typeInto(editor->noteTextView(), QStringLiteral("x"));
    QTest::mouseClick(editor->taskButton(), Qt::LeftButton);
    // The switch comes after the click's own event.
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return doc().qvEditor()->identification() == QVEditor::kTaskEditor; }));
    EXPECT_EQ(doc().qvEditor()->selectedTabViewItemIdentifier(), QStringLiteral("2"));
    EXPECT_EQ(window->core().list().editorIdentifier(), QVEditor::kTaskEditor);
    QVEditor::setFactory(QVEditor::kTaskEditor, {});
}

// Pictures of the note editor in its window, for a developer to look at,
// written when QUIREL_SCREENSHOT_DIR names a folder.
TEST_F(NoteEditorTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("QUIREL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIREL_SCREENSHOT_DIR is not set";
    typeInto(editor->commentTextView(), QStringLiteral("Adhérents de l’association, saison 2026. "));
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setForeground(QColor(180, 30, 30));
    editor->commentTextView()->mergeCurrentCharFormat(format);
    typeInto(editor->commentTextView(), QStringLiteral("Cotisations à relancer en mars."));
    QCoreApplication::processEvents();
    doc().mainWindow().grab().save(folder + QStringLiteral("/note-editor-comment.png"));
    editor->selectTabViewItemWithIdentifier(QStringLiteral("2"));
    typeInto(editor->noteTextView(), QStringLiteral("Réunion du bureau le 12 : préparer le budget."));
    QCoreApplication::processEvents();
    doc().mainWindow().grab().save(folder + QStringLiteral("/note-editor-note.png"));
}

} // namespace
