// The head of the source pane's lower list: the family's button (styles,
// labels or sheets) shows the family's viewer on a click, its designs when
// held a moment, and acts from the keyboard as a button does.
#include "../labels/LabelWindowFixture.h"

#include "controls/QVDecorButton.h"
#include "controls/QVSplitView.h"
#include "sheets/QVDocumentSheet.h"
#include "support/ProgramLanguages.h"
#include "support/RunningLanguage.h"
#include "values/gui/QVMenuMnemonics.h"
#include "values/gui/QVTimers.h"
#include "window/QVDesigns_OutlineView.h"
#include "window/QVDocumentSourceLists.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QImage>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

TEST(SourcePaneButtons, TheFamilyButtonShowsItsViewerOnAClickAndItsDesignsWhenHeld)
{
    LabelTest::LabelWindow w(12);
    QVDocument &doc = w.doc();
    w.showEditor();
    QVDecorButton *labels = doc.stylesPopUpButton(3);
    ASSERT_TRUE(labels->isVisibleTo(&doc.mainWindow()));
    ASSERT_FALSE(labels->menu()->isEmpty()); // the arrow shows
    QVManualTimerFactory clock;

    // Held: no menu at 0.2 s, before the first tick; the designs at 0.4 s,
    // the current one marked; the editor stays.
    const QPoint at(20, labels->height() / 2);
    QTest::mousePress(labels, Qt::LeftButton, Qt::NoModifier, at);
    clock.advance(QVDecorButton::kHoldTime);
    EXPECT_FALSE(labels->menu()->isVisible());
    clock.advance(QVHoldButton::kPeriodicDelay - QVDecorButton::kHoldTime);
    ASSERT_TRUE(labels->menu()->isVisible());
    QStringList checked;
    for (QAction *item : labels->menu()->actions())
        if (item->isChecked())
            checked << QVMenuMnemonics::plainTitleOf(item);
    EXPECT_EQ(checked.size(), 1) << checked.join(u',').toStdString();
    labels->menu()->close();
    QTest::mouseRelease(labels, Qt::LeftButton, Qt::NoModifier, at);
    w.settle();
    EXPECT_EQ(doc.qvDisplayType(), 4u);

    // A click: the labels' viewer.
    QTest::mouseClick(labels, Qt::LeftButton, Qt::NoModifier, at);
    w.settle();
    EXPECT_EQ(doc.qvDisplayType(), 3u);
    EXPECT_FALSE(labels->menu()->isVisible());

    // The space bar flashes the button and acts as the click.
    w.showEditor();
    labels->setFocus();
    QTest::keyClick(labels, Qt::Key_Space);
    w.settle();
    EXPECT_EQ(doc.qvDisplayType(), 3u);
    EXPECT_FALSE(labels->isDown());
}

// Each family's button draws its title 30 points in from its left edge.
TEST(SourcePaneButtons, EachFamilyButtonsTitleStartsThirtyPointsIn)
{
    LabelTest::LabelWindow w(12);
    QVDocument &doc = w.doc();
    for (const quint32 family : {1u, 3u, 5u}) {
        SCOPED_TRACE(family);
        QVDecorButton *button = doc.stylesPopUpButton(family);
        ASSERT_TRUE(button);
        const QImage image = button->grab().toImage();
        const int scale = int(std::lround(image.devicePixelRatio()));
        int leftmostInk = image.width();
        for (int y = 2 * scale; y < image.height() - 2 * scale; ++y)
            for (int x = 2 * scale; x < image.width() - 20 * scale; ++x)
                if (qGray(image.pixel(x, y)) < 80) {
                    leftmostInk = std::min(leftmostInk, x);
                    break;
                }
        EXPECT_GE(leftmostInk, 30 * scale);
        EXPECT_LT(leftmostInk, 36 * scale);
    }
}

// The source pane made as narrow as it goes, in every language: the pop-up
// of each family still shows its whole title ("Stile", "Étiquettes") beside
// "+" and "-", not an ellipsis.
TEST(SourcePaneButtons, AtTheLeastWidthEachFamilysTitleReadsWhole)
{
    for (const ProgramLanguage &language : kProgramLanguages) {
        SCOPED_TRACE(language.folder);
        RunningLanguage running(language.folder);
        QVDocumentSheet::installPages();
        const auto sheetPages = qScopeGuard([] {
            QVDocument::setDisplayPageFactory(5, {});
            QVDocument::setDisplayPageFactory(6, {});
            QVDocument::setDesignFamilyFactory(5, {});
        });
        LabelTest::LabelWindow w(12);
        QVDocument &doc = w.doc();
        QVSplitView &vertical = doc.splitViewVertical();
        QWidget *divider = vertical.handle(1);
        ASSERT_TRUE(divider && divider->isVisible());
        const QPoint middle = divider->rect().center();
        QTest::mousePress(divider, Qt::LeftButton, {}, middle);
        QTest::mouseMove(divider, middle - QPoint(600, 0));
        QTest::mouseRelease(divider, Qt::LeftButton, {}, middle - QPoint(600, 0));
        w.settle();
        ASSERT_EQ(vertical.sizes()[0], doc.sourcePaneMinimum());
        for (const quint32 type : {1u, 3u, 5u}) {
            SCOPED_TRACE(type);
            doc.qvSetDisplayTypeUI32(type);
            w.settle();
            QVDecorButton *button = doc.stylesPopUpButton(type);
            ASSERT_TRUE(button && button->isVisibleTo(&doc.mainWindow()));
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
    }
}

// The record sheets bear one name wherever the window names them: the
// source pane's button, the title of their list and the window's title in
// their display ("Datenblätter" in German, never "Blätter" in two of them).
TEST(SourcePaneButtons, TheRecordSheetsBearOneNameInTheWindow)
{
    for (const ProgramLanguage &language : kProgramLanguages) {
        SCOPED_TRACE(language.folder);
        RunningLanguage running(language.folder);
        QVDocumentSheet::installPages();
        const auto sheetPages = qScopeGuard([] {
            QVDocument::setDisplayPageFactory(5, {});
            QVDocument::setDisplayPageFactory(6, {});
            QVDocument::setDesignFamilyFactory(5, {});
        });
        LabelTest::LabelWindow w(12);
        QVDocument &doc = w.doc();
        doc.qvSetDisplayTypeUI32(5);
        w.settle();
        const QString name = doc.stylesPopUpButton(5)->text();
        ASSERT_FALSE(name.isEmpty());
        QVDesigns_OutlineView *list = doc.sourceLists().designsList(5);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString().toLower(), name.toLower());
        const QString title = doc.mainWindow().windowTitle();
        EXPECT_TRUE(title.contains(u'[' + name + u']', Qt::CaseInsensitive))
            << title.toStdString() << " / " << name.toStdString();
    }
}
