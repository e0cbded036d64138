// The Objet menu of the label editor on the real window: its items reach
// the canvas's commands by menu and by key, each enabled as the canvas
// answers; masking by the editor's buttons; new objects and pictures, the
// paste cascade, the rulers over a masked picture, deleting from the Edit
// menu and the toolbar, and the design pop-up of the editor's bar.
#include "../window/ImportFixture.h"
#include "LabelWindowFixture.h"

#include "designs/QVDesignEditorBar.h"
#include "designs/QVDesignMenu.h"
#include "designs/QVLabelGraphicScrollView.h"
#include "designs/QVRulerView.h"
#include "document/QVComponentMenus.h"
#include "graphics/QVLabelImage.h"
#include "graphics/QVLabelLine.h"
#include "graphics/QVLabelText.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUndoManager.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVMenuMnemonics.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <optional>
#include <tuple>

using namespace LabelTest;

namespace {

void activate(LabelWindow &w)
{
    QApplication::setActiveWindow(&w.doc().mainWindow());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w.doc().mainWindow()));
}

QString undoName(const char *key, const char *table = nullptr)
{
    const QString k = QString::fromLatin1(key);
    return table ? QVBundle::mainBundle().localizedStringForKeyValueTable(k, k, QString::fromLatin1(table))
                 : QVLocalizedString(k);
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    return image;
}

} // namespace

TEST(QVLabelEditorMenu, TheObjetMenuIsOffOutsideTheEditors)
{
    LabelWindow w;
    ASSERT_TRUE(objectMenu(w.doc()));
    // The list is shown: none of its items runs.
    for (int command = 0; command < QVDesignMenu::CommandCount; ++command)
        EXPECT_FALSE(objectItemEnabled(w.doc(), command)) << command;
    w.showEditor();
    // An empty design: nothing to act on either.
    EXPECT_FALSE(objectItemEnabled(w.doc(), QVDesignMenu::Duplicate));
    EXPECT_FALSE(objectItemEnabled(w.doc(), QVDesignMenu::MakeNaturalSize));
}

TEST(QVLabelEditorMenu, DuplicateByMenuAndByKey)
{
    LabelWindow w;
    w.showEditor();
    activate(w);
    const auto r = rectangle({20, 20, 40, 30});
    w.add({r});
    w.canvas().selectGraphic(r);
    w.settle();
    ASSERT_TRUE(chooseObjectItem(w.doc(), QVDesignMenu::Duplicate));
    w.settle();
    ASSERT_EQ(w.controller().graphics().size(), 2);
    EXPECT_EQ(w.controller().graphics().first()->bounds(), QRectF(30, 30, 40, 30));
    EXPECT_EQ(w.undo().undoActionName(), undoName("Label_Editor_Undo_Duplicate"));

    // Ctrl+D duplicates the new selection again, further down.
    QTest::keyClick(&w.doc().mainWindow(), Qt::Key_D, Qt::ControlModifier);
    w.settle();
    ASSERT_EQ(w.controller().graphics().size(), 3);
    EXPECT_EQ(w.controller().graphics().first()->bounds(), QRectF(40, 40, 40, 30));
    w.undo().undo();
    EXPECT_EQ(w.controller().graphics().size(), 2);
}

TEST(QVLabelEditorMenu, NaturalSizeAndRoundingToTheGridFollowTheirValidation)
{
    LabelWindow w;
    w.showEditor();
    activate(w);
    const auto r = rectangle({31, 12, 80, 50});
    auto line = std::make_shared<QVLabelLine>();
    line->setBounds(QRectF(10, 100, 60, 0));
    w.add({r, line});

    // A line has no natural size: the item stays off for it alone.
    w.canvas().selectGraphic(line);
    w.settle();
    EXPECT_FALSE(objectItemEnabled(w.doc(), QVDesignMenu::MakeNaturalSize));
    w.canvas().clearSelection();
    w.canvas().selectGraphic(r);
    w.settle();
    QTest::keyClick(&w.doc().mainWindow(), Qt::Key_0, Qt::ControlModifier);
    w.settle();
    EXPECT_EQ(r->bounds(), QRectF(31, 12, 50, 50));
    EXPECT_EQ(w.undo().undoActionName(), undoName("Make Natural Size", "UndoStrings"));

    // Ctrl+K: every edge to the nearest line of a 25-point grid.
    w.canvas().setGridSpacing(25);
    QTest::keyClick(&w.doc().mainWindow(), Qt::Key_K, Qt::ControlModifier);
    w.settle();
    EXPECT_EQ(r->bounds(), QRectF(25, 0, 50, 50));
    EXPECT_EQ(w.undo().undoActionName(), undoName("Grid Selected Graphics", "UndoStrings"));
    w.undo().undo();
    EXPECT_EQ(r->bounds(), QRectF(31, 12, 50, 50));
}

TEST(QVLabelEditorMenu, AlignOrderGroupAndLockFromTheMenu)
{
    LabelWindow w;
    w.showEditor();
    const auto a = rectangle({10, 10, 30, 30}), b = rectangle({60, 40, 30, 30});
    w.add({a, b});
    // Align needs two graphics.
    w.canvas().selectGraphic(b);
    w.settle();
    EXPECT_FALSE(objectItemEnabled(w.doc(), QVDesignMenu::AlignLeftEdges));
    EXPECT_FALSE(objectItemEnabled(w.doc(), QVDesignMenu::Group));
    ASSERT_TRUE(chooseObjectItem(w.doc(), QVDesignMenu::BringToFront));
    w.settle();
    EXPECT_EQ(w.controller().graphics().first(), b);
    w.canvas().selectGraphic(a);
    w.settle();
    ASSERT_TRUE(chooseObjectItem(w.doc(), QVDesignMenu::AlignLeftEdges));
    w.settle();
    EXPECT_EQ(b->bounds().left(), 10);
    ASSERT_TRUE(chooseObjectItem(w.doc(), QVDesignMenu::Lock));
    w.settle();
    EXPECT_TRUE(a->isLocked() && b->isLocked());
    EXPECT_FALSE(objectItemEnabled(w.doc(), QVDesignMenu::Lock));
    EXPECT_FALSE(objectItemEnabled(w.doc(), QVDesignMenu::Group));
    ASSERT_TRUE(chooseObjectItem(w.doc(), QVDesignMenu::Unlock));
    w.settle();
    ASSERT_TRUE(chooseObjectItem(w.doc(), QVDesignMenu::Group));
    w.settle();
    EXPECT_EQ(w.controller().graphics().size(), 1);
    EXPECT_TRUE(objectItemEnabled(w.doc(), QVDesignMenu::Ungroup));
}

TEST(QVLabelEditorMenu, APictureIsMaskedAndUnmaskedByTheButtonsAndTheMenu)
{
    LabelWindow w;
    w.showEditor();
    auto image = std::make_shared<QVLabelImage>();
    image->setBounds(QRectF(20, 20, 120, 80));
    image->setImage(picture(120, 80));
    const auto r = rectangle({150, 20, 30, 30});
    w.add({image, r});
    // A rectangle cannot be masked.
    w.canvas().selectGraphic(r);
    w.settle();
    EXPECT_FALSE(w.side().maskButton()->isEnabled());
    EXPECT_FALSE(w.side().unmaskButton()->isEnabled());
    w.canvas().clearSelection();
    w.canvas().selectGraphic(image);
    w.settle();
    ASSERT_TRUE(w.side().maskButton()->isEnabled());
    EXPECT_FALSE(w.side().unmaskButton()->isEnabled());
    // The shape menu of the mask button: an oval.
    QAction *oval = nullptr;
    for (QAction *item : w.side().maskButton()->menu()->actions())
        if (item->data().toString() == QLatin1String("circ"))
            oval = item;
    ASSERT_TRUE(oval);
    oval->trigger();
    w.settle();
    ASSERT_TRUE(image->isMasked());
    EXPECT_EQ(w.undo().undoActionName(), undoName("Label_Editor_Undo_Mask"));
    EXPECT_TRUE(w.list().isCurrentLabelDirty());
    EXPECT_FALSE(w.side().maskButton()->isEnabled());
    EXPECT_TRUE(w.side().unmaskButton()->isEnabled());
    w.side().unmaskButton()->click();
    w.settle();
    EXPECT_FALSE(image->isMasked());
    EXPECT_EQ(w.undo().undoActionName(), undoName("Label_Editor_Undo_Unmask"));
    w.undo().undo();
    EXPECT_TRUE(image->isMasked());
    // The menu masks with a triangle the same way.
    w.undo().undo();
    EXPECT_FALSE(image->isMasked());
    EXPECT_FALSE(w.list().isCurrentLabelDirty());
    ASSERT_TRUE(chooseObjectItem(w.doc(), QVDesignMenu::MaskFirst + 3));
    w.settle();
    EXPECT_TRUE(image->isMasked());
    EXPECT_TRUE(objectItemEnabled(w.doc(), QVDesignMenu::Unmask));
}

TEST(QVLabelEditorMenu, NewObjectsStartInSightAndCascade)
{
    // Labels of 250 × 150 and of 180 × 108 points (21 to an A4 sheet) on a
    // canvas scrolled to its top or further down, past the label, at 100 %
    // or zoomed out to 50 % (where the canvas shows the grey beyond the
    // sheet's right edge): the first new object is centred on what the
    // canvas shows of the sheet, each next one 10 points right and down of
    // the one before, as long as it stays in sight on the sheet; the canvas
    // stays where it was.
    struct Case
    {
        QSizeF size;
        int down;
        int percent;
    };
    for (const Case &c : {Case{{250, 150}, 0, 100}, Case{{250, 150}, 300, 100}, Case{{180, 108}, 0, 100},
                          Case{{180, 108}, 300, 100}, Case{{250, 150}, 0, 50}, Case{{180, 108}, 60, 50}}) {
        SCOPED_TRACE(c.size.width());
        SCOPED_TRACE(c.down);
        SCOPED_TRACE(c.percent);
        QVariantMap format = pageFormat();
        format[QString(QVFormats::kLabelSizeHKey)] = c.size.width();
        format[QString(QVFormats::kLabelSizeVKey)] = c.size.height();
        LabelWindow w(12, format);
        w.showEditor();
        QVLabelGraphicScrollView *scroll = w.canvas().scrollView();
        ASSERT_NE(scroll, nullptr);
        // The zoom chosen in its pop-up, as a person does.
        QComboBox *zoom = scroll->scaleMenu();
        const int item = zoom->findData(c.percent);
        ASSERT_GE(item, 0);
        zoom->setCurrentIndex(item);
        emit zoom->activated(item);
        w.settle();
        ASSERT_EQ(w.canvas().scale(), c.percent);
        scroll->verticalScrollBar()->setValue(c.down);
        w.settle();
        const QRectF visible = w.canvas().visibleRect();
        const QRectF shown = visible.intersected(QRectF(QPointF(0, 0), w.canvas().contentSize()));
        ASSERT_GE(shown.width(), 100);
        ASSERT_GE(shown.height(), 100);
        if (c.percent < 100) {
            ASSERT_GT(visible.right(), shown.right()) << "the canvas shows beyond the sheet";
        }
        std::optional<QPointF> previous;
        for (const char *tag : {"rect", "text", "line", "circ"}) {
            w.side().labelCreateGraphic(QString::fromLatin1(tag));
            w.settle();
            w.canvas().endEditing();
            const QRectF bounds = w.controller().graphics().first()->bounds();
            EXPECT_TRUE(shown.contains(bounds)) << tag;
            if (previous) {
                EXPECT_EQ(bounds.topLeft(), *previous + QPointF(10, 10)) << tag;
            } else {
                EXPECT_EQ(bounds, QRectF(std::floor(shown.center().x() - 50),
                                         std::floor(shown.center().y() - 50), 100, 100));
            }
            previous = bounds.topLeft();
        }
        EXPECT_EQ(w.canvas().visibleRect(), visible);
    }
    LabelWindow w;
    w.showEditor();
    // A picture larger than the label keeps its own size, centred on what
    // the canvas shows of the sheet but never above or left of the label's
    // corner.
    ASSERT_TRUE(w.canvas().makeNewImage(picture(900, 300), std::nullopt));
    const QRectF image = w.controller().graphics().first()->bounds();
    const QRectF shown =
        w.canvas().visibleRect().intersected(QRectF(QPointF(0, 0), w.canvas().contentSize()));
    EXPECT_EQ(image.size(), QSizeF(900, 300));
    EXPECT_EQ(image.x(), std::max<qreal>(0, shown.center().x() - 450));
    EXPECT_EQ(image.y(), std::max<qreal>(0, shown.center().y() - 150));
}

TEST(QVLabelEditorMenu, EachPasteLandsOneStepFurtherFromTheCopy)
{
    // A label of 250 × 150 points: ten steps of 10 points take the copies
    // past its edge, where they go on rather than come back onto the
    // copied rectangle (where they would seem not to be pasted at all).
    LabelWindow w;
    w.showEditor();
    const auto r = rectangle({20, 20, 40, 30});
    w.add({r});
    w.canvas().selectGraphic(r);
    w.settle();
    w.canvas().copy();
    for (int i = 1; i <= 200; ++i) {
        w.canvas().paste();
        w.settle();
        const QRectF pasted = w.controller().graphics().first()->bounds();
        ASSERT_EQ(pasted, QRectF(20 + 10 * i, 20 + 10 * i, 40, 30)) << i;
    }
    EXPECT_EQ(w.undo().undoActionName(), undoName("Label_Editor_Undo_Paste"));
    // A move of the last copy sets the step of the next paste.
    w.canvas().clearSelection();
    w.canvas().selectGraphic(r);
    w.settle();
    w.canvas().copy();
    w.canvas().paste();
    w.settle();
    const QVLabelGraphicPtr first = w.controller().graphics().first();
    ASSERT_EQ(first->bounds(), QRectF(30, 30, 40, 30));
    w.drag({{50, 45}, {60, 45}, {70, 45}});
    ASSERT_EQ(first->bounds(), QRectF(50, 30, 40, 30));
    w.canvas().paste();
    w.settle();
    EXPECT_EQ(w.controller().graphics().first()->bounds(), QRectF(80, 40, 40, 30));
}

TEST(QVLabelEditorMenu, AFileThatIsNoPictureIsToldAndAddsNothing)
{
    LabelWindow w;
    w.showEditor();
    QTemporaryDir dir;
    const QString notes = dir.filePath(QStringLiteral("notes.png"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ceci n'est pas une image");
    file.close();
    w.presenter().answerOpenPanel({notes});
    w.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
    w.side().labelCreateGraphic(QStringLiteral("imag"));
    w.presenter().deliverAnswers();
    w.settle();
    EXPECT_TRUE(w.controller().graphics().isEmpty());
    ASSERT_EQ(w.presenter().requests().size(), 2);
    EXPECT_EQ(w.presenter().requests().last().kind, QVScriptedSheetPresenter::Kind::Alert);
    EXPECT_TRUE(w.presenter().requests().last().title.contains(QStringLiteral("notes.png")))
        << w.presenter().requests().last().title.toStdString();
    // Its button is the program's own "D'accord", from the string tables.
    const QList<QVAlert::Button> &buttons = w.presenter().requests().last().alert.buttons;
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first().title, QVAlert::okButtonTitle());

    // A picture file makes a picture on the label.
    const QString real = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(picture(60, 40).save(real));
    w.presenter().answerOpenPanel({real});
    w.side().labelCreateGraphic(QStringLiteral("imag"));
    w.presenter().deliverAnswers();
    w.settle();
    ASSERT_EQ(w.controller().graphics().size(), 1);
    EXPECT_EQ(w.controller().graphics().first()->bounds().size(), QSizeF(60, 40));
}

TEST(QVLabelEditorMenu, APictureFromAFileComesAtItsSizeInTheMiddleOfTheViewUnnamed)
{
    LabelWindow w;
    w.showEditor();
    w.canvas().setScale(200);
    w.settle();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(picture(60, 40).save(path));
    const QRectF shown = w.canvas().visibleRect();
    ASSERT_GT(shown.width(), 60);
    w.presenter().answerOpenPanel({path});
    w.side().labelCreateGraphic(QStringLiteral("imag"));
    w.presenter().deliverAnswers();
    w.settle();
    ASSERT_EQ(w.controller().graphics().size(), 1);
    const QVLabelGraphicPtr image = w.controller().graphics().first();
    EXPECT_EQ(image->bounds(), QRectF(shown.center() - QPointF(30, 20), QSizeF(60, 40)));
    EXPECT_TRUE(w.canvas().graphicIsSelected(image.get()));
    EXPECT_TRUE(w.list().isCurrentLabelDirty());
    // One step, which names nothing: the undo item reads "Annuler".
    ASSERT_TRUE(w.undo().canUndo());
    EXPECT_TRUE(w.undo().undoActionName().isEmpty()) << w.undo().undoActionName().toStdString();
    w.undo().undo();
    EXPECT_TRUE(w.controller().graphics().isEmpty());
    EXPECT_FALSE(w.list().isCurrentLabelDirty());
    EXPECT_FALSE(w.undo().canUndo());
}

TEST(QVLabelEditorMenu, TheBarKeepsEveryButtonWholeInANarrowWindow)
{
    LabelWindow w;
    w.doc().mainWindow().resize(640, 500);
    w.showEditor();
    QCoreApplication::processEvents();
    QWidget *bar = w.side().maskButton()->parentWidget();
    ASSERT_TRUE(bar);
    QList<QWidget *> buttons;
    for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            buttons.append(child);
    ASSERT_GE(buttons.size(), 12);
    for (int i = 0; i < buttons.size(); ++i) {
        const QRect a = buttons[i]->geometry();
        EXPECT_GE(a.width(), buttons[i]->sizeHint().width()) << i;
        EXPECT_LE(a.right(), bar->width()) << i;
        for (int j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(a.intersects(buttons[j]->geometry())) << i << " " << j;
    }
}

namespace {

// The edges the rulers' markers show: left and right, top and bottom.
QList<double> rulerEdges(LabelWindow &w)
{
    QList<double> edges;
    QVLabelGraphicScrollView *scroll = w.canvas().scrollView();
    if (!scroll)
        return edges;
    for (const QVRulerView::Marker &m : scroll->horizontalRuler()->markers())
        edges.append(m.location);
    for (const QVRulerView::Marker &m : scroll->verticalRuler()->markers())
        edges.append(m.location);
    return edges;
}

QList<double> edgesOf(const QRectF &r)
{
    return {r.left(), r.right(), r.bottom(), r.top()};
}

} // namespace

TEST(QVLabelEditorMenu, TheRulersFollowTheMaskOfTheSelectedPicture)
{
    LabelWindow w;
    w.showEditor();
    ASSERT_TRUE(w.canvas().rulersVisible());
    auto image = std::make_shared<QVLabelImage>();
    image->setBounds(QRectF(20, 20, 120, 80));
    image->setImage(picture(120, 80));
    w.add({image});
    w.canvas().selectGraphic(image);
    w.settle();
    EXPECT_EQ(rulerEdges(w), edgesOf(QRectF(20, 20, 120, 80)));
    // Masked with an oval of 100 × 100 about its centre: the markers at once
    // at the mask's edges.
    ASSERT_TRUE(chooseObjectItem(w.doc(), QVDesignMenu::MaskFirst + 2));
    w.settle();
    ASSERT_TRUE(image->isMasked());
    const QRectF mask = image->maskGraphic()->bounds();
    EXPECT_EQ(mask, QRectF(30, 10, 100, 100));
    EXPECT_EQ(rulerEdges(w), edgesOf(mask));
    // The mask's right knob dragged with the mouse, then undone and redone:
    // the markers follow each time.
    w.drag({{130, 60}, {150, 60}, {170, 60}});
    EXPECT_EQ(image->bounds(), QRectF(30, 10, 140, 100));
    EXPECT_EQ(rulerEdges(w), edgesOf(QRectF(30, 10, 140, 100)));
    w.undo().undo();
    EXPECT_EQ(image->bounds(), mask);
    EXPECT_EQ(rulerEdges(w), edgesOf(mask));
    w.undo().redo();
    EXPECT_EQ(rulerEdges(w), edgesOf(QRectF(30, 10, 140, 100)));
    // Unmasked: back at the picture's own edges.
    w.side().unmaskButton()->click();
    w.settle();
    EXPECT_EQ(rulerEdges(w), edgesOf(QRectF(20, 20, 120, 80)));
}

TEST(QVLabelEditorMenu, EffacerAndTheToolbarsSupprimerDeleteTheSelectedGraphics)
{
    LabelWindow w;
    w.showEditor();
    const auto a = rectangle({20, 20, 30, 30}), b = rectangle({80, 20, 30, 30}),
               c = rectangle({140, 20, 30, 30});
    w.add({a, b, c});
    QVCommandAction *clear = nullptr;
    for (QAction *item :
         w.doc().mainWindow().menuBar()->findChild<QMenu *>(QStringLiteral("menuEdit"))->actions())
        if (auto *action = qobject_cast<QVCommandAction *>(item);
            action && action->command() == QVMenuCommand::Clear)
            clear = action;
    ASSERT_TRUE(clear);
    auto *remove = w.doc().mainWindow().findChild<QVCommandAction *>(QStringLiteral("Remove"));
    ASSERT_TRUE(remove);
    // Nothing selected: nothing to delete.
    EXPECT_FALSE(w.doc().commands().validate(*clear).enabled);
    EXPECT_FALSE(w.doc().commands().validate(*remove).enabled);

    w.canvas().selectGraphic(a);
    w.settle();
    ASSERT_TRUE(w.doc().commands().validate(*clear).enabled);
    // Chosen as the user does: the Edit menu is validated as it opens.
    QMenu *edit = w.doc().mainWindow().menuBar()->findChild<QMenu *>(QStringLiteral("menuEdit"));
    emit edit->aboutToShow();
    EXPECT_TRUE(clear->isEnabled());
    clear->trigger();
    emit edit->aboutToHide();
    w.settle();
    EXPECT_EQ(w.controller().graphics(), (QList<QVLabelGraphicPtr>{b, c}));
    EXPECT_EQ(w.undo().undoActionName(), undoName("Label_Editor_Undo_Delete"));
    EXPECT_TRUE(w.list().isCurrentLabelDirty());

    w.canvas().selectGraphic(b);
    w.settle();
    // The toolbar's item is enabled as the selection is made.
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    w.settle();
    EXPECT_EQ(w.controller().graphics(), (QList<QVLabelGraphicPtr>{c}));
    EXPECT_EQ(w.undo().undoActionName(), undoName("Label_Editor_Undo_Delete"));
    // Nothing is selected any more: nothing left to delete.
    EXPECT_TRUE(w.canvas().selectedGraphics().isEmpty());
    EXPECT_FALSE(remove->isEnabled());
    // Each was one step, after the step of its selection.
    w.undo().undo();
    EXPECT_EQ(w.controller().graphics(), (QList<QVLabelGraphicPtr>{b, c}));
    w.undo().undo();
    w.undo().undo();
    EXPECT_EQ(w.controller().graphics(), (QList<QVLabelGraphicPtr>{a, b, c}));
}

TEST(QVLabelEditorMenu, TheDesignPopUpIsTheLabelMenuWithItsSaveAndDelete)
{
    LabelWindow w;
    w.showEditor();
    QToolButton *popUp = w.side().labelEditorNamePopUpButton();
    ASSERT_TRUE(popUp);
    EXPECT_TRUE(popUp->isVisible());
    QMenu *menu = popUp->menu();
    ASSERT_TRUE(menu);
    emit menu->aboutToShow();
    // Item for item the label menu with the save and delete commands: the
    // section titles disabled, the designs and commands enabled.
    const QVComponentMenus::Items expected =
        QVComponentMenus::labelMenu(w.list(), QVComponentMenus::SaveItem | QVComponentMenus::DeleteItem);
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), qsizetype(expected.size()));
    using Kind = QVComponentMenuItem::Kind;
    int headings = 0;
    QAction *save = nullptr, *remove = nullptr;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QVComponentMenuItem &entry = expected[size_t(i)];
        SCOPED_TRACE(entry.title.toStdString());
        EXPECT_EQ(items[i]->isSeparator(), entry.kind == Kind::Separator);
        if (entry.kind == Kind::Separator)
            continue;
        EXPECT_EQ(QVMenuMnemonics::plainTitleOf(items[i]).remove(u'&'), QString(entry.title).remove(u'&'));
        EXPECT_EQ(items[i]->isEnabled(), entry.kind == Kind::Delete ? w.side().canDeleteCurrentLabel()
                                                                    : entry.kind != Kind::Heading);
        headings += entry.kind == Kind::Heading;
        if (entry.kind == Kind::Save)
            save = items[i];
        if (entry.kind == Kind::Delete)
            remove = items[i];
    }
    EXPECT_GE(headings, 1);
    ASSERT_TRUE(save);
    ASSERT_TRUE(remove);
    EXPECT_EQ(QVMenuMnemonics::plainTitleOf(save).remove(u'&'),
              QVLocalizedString(QStringLiteral("Memoriser")).remove(u'&'));
    // The design is none of the list's: the pop-up shows the changed entry
    // on top.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.front().kind, Kind::Customised);
    EXPECT_EQ(popUp->text(), items.first()->text());
    emit menu->aboutToHide();

    // "Mémoriser" asks for a name; the design saved into the list shows in
    // its section, checked, and can be deleted.
    w.presenter().answerSheet(QStringLiteral("QVGetALabelName"), [](QDialog &sheet) {
        auto *field = sheet.findChild<QLineEdit *>();
        EXPECT_TRUE(field);
        if (!field)
            return int(QDialog::Rejected);
        field->setText(QStringLiteral("Enveloppes"));
        return int(QDialog::Accepted);
    });
    emit menu->aboutToShow();
    save = nullptr;
    for (QAction *item : menu->actions())
        if (QVMenuMnemonics::plainTitleOf(item).remove(u'&') ==
            QVLocalizedString(QStringLiteral("Memoriser")).remove(u'&'))
            save = item;
    ASSERT_TRUE(save);
    save->trigger();
    emit menu->aboutToHide();
    w.presenter().deliverAnswers();
    w.settle();
    ASSERT_TRUE(w.list().labelWithName(QStringLiteral("Enveloppes")));
    emit menu->aboutToShow();
    EXPECT_EQ(popUp->text(), QStringLiteral("Enveloppes"));
    QAction *checked = nullptr;
    for (QAction *item : menu->actions())
        if (item->isChecked())
            checked = item;
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->text(), QStringLiteral("Enveloppes"));
    EXPECT_TRUE(w.side().canDeleteCurrentLabel());
    EXPECT_TRUE(menu->actions().last()->isEnabled());
    emit menu->aboutToHide();
}

// Fichier › Revenir à la version enregistrée from the list of a document
// saved in its label editor: the file's list comes back, the window stays on
// the list the person is in.
TEST(QVLabelEditorMenu, RevertingKeepsTheDisplayThePersonIsIn)
{
    Settings settings;
    QVDocumentLabel::installPages();
    {
        ImportTest::Program program;
        const QString path = program.folder.filePath(QStringLiteral("Adresses.quirel"));
        {
            std::unique_ptr<QVListDocument> made = GridTest::makeDocument({.rows = 5});
            auto label = std::make_shared<QVLabel>();
            label->setLabelName(QStringLiteral("Adresse"));
            label->setLabelFormat(pageFormat());
            made->editableList().setCurrentLabel(label);
            made->editableList().setListDisplayType(QVDisplayType::LabelEditor);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && writeArchivedList(made->list(), &file) && file.flush());
        }
        auto *doc = dynamic_cast<QVDocument *>(program.controller.openDocument(path));
        ASSERT_TRUE(doc);
        program.settle();
        ASSERT_EQ(doc->qvDisplayType(), QVDisplayType::LabelEditor);
        doc->qvSetDisplayType(QVDisplayType::List);
        program.settle();
        ASSERT_EQ(doc->qvDisplayType(), QVDisplayType::List);
        const int row = DocumentTest::firstDataRow(*doc);
        const QVariant before = DocumentTest::shown(*doc, GridTest::Amount, row);
        ASSERT_TRUE(DocumentTest::type(*doc, GridTest::Amount, row, 4321.0));
        QCoreApplication::processEvents();
        ASSERT_TRUE(doc->isDocumentEdited());
        QAction *revert = DocumentTest::menuBarItemOfKeys(*doc, {"Fichier", "Revenir à la version enregistrée"});
        ASSERT_TRUE(revert && revert->isEnabled());
        program.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        revert->trigger();
        program.settle();
        EXPECT_FALSE(doc->isDocumentEdited());
        EXPECT_EQ(DocumentTest::shown(*doc, GridTest::Amount, row), before);
        EXPECT_EQ(doc->qvDisplayType(), QVDisplayType::List);
        EXPECT_EQ(doc->listDocument().list().listDisplayType(), QVDisplayType::List);
        EXPECT_FALSE(doc->mainWindow().windowTitle().contains(
            QVLocalizedString(QStringLiteral("Display_Type_Label"))))
            << doc->mainWindow().windowTitle().toStdString();
    }
    QVDocument::setDisplayPageFactory(3, {});
    QVDocument::setDisplayPageFactory(4, {});
    QVDocument::setDesignFamilyFactory(3, {});
}

// The order and align buttons of the editor's bar follow the selection:
// front and back need some but not all of two or more graphics, align two
// or more selected.
TEST(QVLabelEditorMenu, TheOrderAndAlignButtonsFollowTheSelection)
{
    LabelWindow w;
    w.showEditor();
    const auto a = rectangle({10, 10, 30, 30}), b = rectangle({60, 10, 30, 30}), c = rectangle({110, 10, 30, 30});
    w.add({a, b, c});
    const auto buttons = [&w] {
        return std::tuple{w.side().bringToFrontButton()->isEnabled(), w.side().sendToBackButton()->isEnabled(),
                          w.side().alignButton()->isEnabled()};
    };
    w.canvas().clearSelectionWithoutUndo();
    w.settle();
    EXPECT_EQ(buttons(), std::tuple(false, false, false));
    w.canvas().selectGraphic(a);
    w.settle();
    EXPECT_EQ(buttons(), std::tuple(true, true, false));
    w.canvas().selectGraphic(b);
    w.settle();
    EXPECT_EQ(buttons(), std::tuple(true, true, true));
    w.canvas().selectAll();
    w.settle();
    EXPECT_EQ(buttons(), std::tuple(false, false, true));
}

// A change of the editors' preferences (the Editor pane, a contour toggled
// in another window) reaches the open label editor and label viewer: each
// reads its own contour and grid settings again.
TEST(QVLabelEditorMenu, TheEditorsPreferencesReachTheOpenEditorAndViewer)
{
    LabelWindow w;
    w.showEditor();
    w.showViewer();
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        QVUserDefaults::setBoolValueForKey(on, QVLabelGraphicView().borderDrawUserDefaultsKey());
        QVUserDefaults::setBoolValueForKey(on, QVLabelGraphicView().gridShowUserDefaultsKey());
        QVUserDefaults::setBoolValueForKey(on, QVLabelViewerGraphicView::borderDrawUserDefaultsKey());
        QVNotificationCenter::defaultCenter().postNotificationName(
            QString::fromLatin1(QVLabelGraphicView::kEditorPreferencesDidChangeNotification));
        w.settle();
        EXPECT_EQ(w.canvas().borderDraw(), on);
        EXPECT_EQ(w.canvas().gridShow(), on);
        EXPECT_EQ(w.viewer().borderDraw(), on);
    }
}
