// Fields (column tokens) in the label editor's texts, through the real
// window: typed into a new text with the "Rubriques" menu, pointed at other
// columns from their own menu, bound to the columns of another list by
// their titles when they arrive from it, and the font panel on texts and
// their fields.
#include "LabelWindowFixture.h"

#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextLayout.h"
#include "labels/QVDesignEditorBar.h"

#include <QMenu>
#include <QTest>

using namespace LabelTest;

namespace {

// A text as the user reads it: fields in brackets by the title they show.
QString readable(const QVAttributedString &text)
{
    QString out;
    int position = 0;
    for (const QVAttributedRun &run : text.runs) {
        const QString piece = text.string.mid(position, run.length);
        position += run.length;
        const auto token = run.hasAttachment
                               ? std::dynamic_pointer_cast<QVLabelTextTokenCell>(run.attachment.cell)
                               : nullptr;
        out += token ? QStringLiteral("[%1]").arg(token->title()) : piece;
    }
    return out.replace(QChar::ParagraphSeparator, u'\n');
}

// The column tokens of a text, in order.
QList<std::shared_ptr<QVLabelTextAttachmentCell>> fieldsOf(const QVAttributedString &text)
{
    QList<std::shared_ptr<QVLabelTextAttachmentCell>> fields;
    for (const QVAttributedRun &run : text.runs)
        if (run.hasAttachment)
            if (auto field = std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(run.attachment.cell))
                fields.append(field);
    return fields;
}

QList<std::shared_ptr<QVLabelText>> textsOf(const QList<QVLabelGraphicPtr> &graphics)
{
    QList<std::shared_ptr<QVLabelText>> texts;
    for (const QVLabelGraphicPtr &graphic : graphics)
        if (auto text = std::dynamic_pointer_cast<QVLabelText>(graphic))
            texts.append(text);
    return texts;
}

// The item of a tool button's menu with that title, the menu shown first.
QAction *menuItem(QToolButton *button, const QString &title)
{
    QMenu *menu = button->menu();
    emit menu->aboutToShow();
    for (QAction *item : menu->actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

void typeKeys(const QString &keys)
{
    for (const QChar c : keys) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, c.toLatin1());
    }
}

} // namespace

TEST(QVLabelEditorFields, FieldsTypedIntoANewTextStayInThatText)
{
    LabelWindow w;
    w.showEditor();
    QVDesignEditorBar *bar = nullptr;
    // Objet > Texte, then Rubriques > Nom, a space, Rubriques > Ville.
    w.side().labelCreateGraphic(QStringLiteral("text"));
    w.settle();
    QAction *nom = menuItem(w.side().tokenButton(), QStringLiteral("Nom"));
    ASSERT_TRUE(nom);
    nom->trigger();
    w.settle();
    typeKeys(QStringLiteral(" "));
    w.settle();
    QAction *ville = menuItem(w.side().tokenButton(), QStringLiteral("Ville"));
    ASSERT_TRUE(ville);
    ville->trigger();
    w.settle();
    w.canvas().endEditing();
    w.settle();
    Q_UNUSED(bar);

    const auto texts = textsOf(w.controller().graphics());
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(readable(texts.first()->contents()), QStringLiteral("[Nom] [Ville]"));
    EXPECT_EQ(w.controller().graphics().size(), 1);
}
