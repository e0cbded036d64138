// Undo and Redo around a text edited in place in the real label editor:
// while the text is being edited, Ctrl+Z and Ctrl+Maj+Z undo and redo what
// was typed in it, back to the text as editing began and no further; then
// the keys reach the design's own steps. The end of editing is one named
// step from the text before editing to the text after, and undoing and
// redoing the design's steps gives the texts back exactly, leaving no empty
// text behind.
#include "LabelWindowFixture.h"

#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextView.h"
#include "platform/QVUndoManager.h"

#include <QTest>

using namespace LabelTest;

// One thing the person does, then what the texts show after it; a step
// whose `shown` starts with "Annuler" checks the Edit menu's Undo item.
struct Step
{
    const char *action; // "new", "type:<keys>", "undo", "redo", "out", "edit", "menu"
    const char *shown;
};

struct TextUndoCase
{
    const char *name;
    bool existingText; // the design holds "Bonjour" at the start
    std::vector<Step> steps;
};

namespace {

// What the design's texts show, front to back, joined by "|": the one
// being edited shows its editor's text with a "*"; "-" when there is none.
QString textsShown(LabelWindow &w)
{
    QStringList shown;
    for (const QVLabelGraphicPtr &graphic : w.controller().graphics()) {
        const auto text = std::dynamic_pointer_cast<QVLabelText>(graphic);
        if (!text)
            continue;
        if (w.canvas().editingGraphic() == text.get() && text->editor())
            shown.append(text->editor()->toPlainText() + u'*');
        else
            shown.append(text->contents().string);
    }
    return shown.isEmpty() ? QStringLiteral("-") : shown.join(u'|');
}

std::shared_ptr<QVLabelText> firstText(LabelWindow &w)
{
    for (const QVLabelGraphicPtr &graphic : w.controller().graphics())
        if (auto text = std::dynamic_pointer_cast<QVLabelText>(graphic))
            return text;
    return nullptr;
}

void perform(LabelWindow &w, const QString &action)
{
    if (action == QLatin1String("new")) {
        // Objet > Texte.
        w.side().labelCreateGraphic(QStringLiteral("text"));
    } else if (action.startsWith(QLatin1String("type:"))) {
        for (const QChar c : action.mid(5)) {
            QWidget *focus = QApplication::focusWidget();
            ASSERT_TRUE(qobject_cast<QVLabelTextView *>(focus));
            QTest::keyClick(focus, c.toLatin1());
        }
    } else if (action == QLatin1String("undo") || action == QLatin1String("redo")) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        const Qt::KeyboardModifiers modifiers =
            action == QLatin1String("undo") ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier;
        QTest::keyClick(focus, Qt::Key_Z, modifiers);
    } else if (action == QLatin1String("out")) {
        // A click on the label where there is nothing.
        const QPointF empty(245, 145);
        ASSERT_FALSE(w.canvas().graphicUnderPoint(empty));
        w.press(empty);
        w.release(empty);
    } else if (action == QLatin1String("edit")) {
        const auto text = firstText(w);
        ASSERT_TRUE(text);
        w.canvas().startEditingGraphic(text);
    }
    w.settle();
}

} // namespace

class QVLabelEditorTextUndo : public ::testing::TestWithParam<TextUndoCase>
{
};

TEST_P(QVLabelEditorTextUndo, UndoAndRedoGiveTheTextsBackAsThePersonHadThem)
{
    const TextUndoCase &c = GetParam();
    LabelWindow w;
    w.showEditor();
    if (c.existingText) {
        auto text = std::make_shared<QVLabelText>();
        text->setBounds(QRectF(10, 10, 120, 30));
        text->setContents(QStringLiteral("Bonjour"));
        w.add({text});
    }
    int index = 0;
    for (const Step &step : c.steps) {
        const QString action = QString::fromLatin1(step.action);
        const QString expected = QString::fromUtf8(step.shown);
        if (action == QLatin1String("menu")) {
            EXPECT_EQ(w.doc().undoAction()->text(), expected) << "step " << index;
        } else {
            perform(w, action);
            EXPECT_EQ(textsShown(w), expected) << "step " << index << " (" << step.action << ")";
        }
        ++index;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, QVLabelEditorTextUndo,
    ::testing::Values(
        // Objet > Texte, "Salut" typed over "Texte", then four Ctrl+Z and
        // four Ctrl+Maj+Z.
        TextUndoCase{"NewTextUndoneAndRedoneWhileEditing", false,
                     {{"new", "Texte*"}, {"type:Salut", "Salut*"},
                      {"undo", "Texte*"}, {"undo", "-"}, {"undo", "-"}, {"undo", "-"},
                      {"redo", "Texte"}, {"redo", "Salut"}, {"redo", "Salut"}, {"redo", "Salut"},
                      {"menu", "Annuler le texte"},
                      {"undo", "Texte"}, {"undo", "-"}}},
        // The same text left by a click beside it: one named step.
        TextUndoCase{"NewTextEndedByAClickBesideIt", false,
                     {{"new", "Texte*"}, {"type:Salut", "Salut*"}, {"out", "Salut"},
                      {"menu", "Annuler le texte"},
                      {"undo", "Texte"}, {"undo", "-"}, {"undo", "-"},
                      {"redo", "Texte"}, {"redo", "Salut"}, {"redo", "Salut"}}},
        // A new text left as it came records nothing but its creation.
        TextUndoCase{"NewTextLeftAsItCame", false,
                     {{"new", "Texte*"}, {"out", "Texte"}, {"undo", "Texte"}, {"undo", "-"},
                      {"redo", "Texte"}, {"redo", "Texte"}}},
        // Typed, then taken back in the text: ending records no step of it.
        TextUndoCase{"TypingTakenBackInTheTextRecordsNothing", false,
                     {{"new", "Texte*"}, {"type:ab", "ab*"}, {"undo", "Texte*"}, {"out", "Texte"},
                      {"menu", "Annuler sélection"}, {"undo", "Texte"}, {"undo", "-"}}},
        // An existing text: what was undone and redone in it is its own step.
        TextUndoCase{"TypingUndoneAndRedoneInAnExistingTextIsItsOwnStep", true,
                     {{"edit", "Bonjour*"}, {"type:ab", "ab*"}, {"undo", "Bonjour*"}, {"redo", "ab*"},
                      {"out", "ab"}, {"edit", "ab*"}, {"type:cd", "cd*"}, {"out", "cd"},
                      {"undo", "ab"}, {"undo", "Bonjour"}, {"redo", "ab"}, {"redo", "cd"}}},
        // Undo past the start of a second edit reaches the first edit's
        // step; what the second edit typed stays for Redo.
        TextUndoCase{"UndoPastTheStartOfAnEditReachesTheStepBefore", true,
                     {{"edit", "Bonjour*"}, {"type:ab", "ab*"}, {"out", "ab"},
                      {"edit", "ab*"}, {"type:cd", "cd*"},
                      {"undo", "ab*"}, {"undo", "Bonjour"}, {"undo", "Bonjour"},
                      {"redo", "ab"}, {"redo", "cd"}, {"redo", "cd"},
                      {"undo", "ab"}, {"undo", "Bonjour"}}},
        // Redo while a text is edited and nothing was typed in it reaches
        // the design's step.
        TextUndoCase{"RedoWhileEditingAnUntouchedTextRedoesTheStepBefore", true,
                     {{"edit", "Bonjour*"}, {"type:ab", "ab*"}, {"out", "ab"}, {"undo", "Bonjour"},
                      {"edit", "Bonjour*"}, {"redo", "ab"}, {"menu", "Annuler le texte"}}}),
    [](const ::testing::TestParamInfo<TextUndoCase> &info) { return std::string(info.param.name); });
// clang-format on
