// The layout panes driven in the real document window with a real
// document: every control sends one undoable step whose undo gives back the
// style and what the pane shows; the defaults the panes show for a style of
// no own attributes; the font panel's routing; the background picture's
// chooser with its copy and replace questions.
#include "EditorFixture.h"

#include "appearance/QVBackImageManager.h"
#include "appearance/QVPersonalBackImages.h"
#include "appearance/QVRelief.h"
#include "controls/QVFontPanel.h"
#include "controls/QVPopupButtonArrow.h"
#include "editors/QVEditor_Style.h"
#include "editors/QVEditor_Task_Pattern_Controls.h"
#include "editors/QVEditor_Task_Pattern_Facette_Column_Alternative.h"
#include "editors/QVEditor_Task_Pattern_Facette_Column_Header.h"
#include "editors/QVEditor_Task_Pattern_Facette_Cumul.h"
#include "editors/QVEditor_Task_Pattern_Facette_Fond_Alterne.h"
#include "editors/QVEditor_Task_Pattern_Facette_Fond_Cadre.h"
#include "editors/QVEditor_Task_Pattern_Facette_Grid.h"
#include "editors/QVEditor_Task_Pattern_Facette_Ligne_Vide.h"
#include "editors/QVEditor_Task_Pattern_Facette_Selection.h"
#include "editors/QVEditor_Task_Pattern_Facette_Sous_Total.h"
#include "editors/QVEditor_Task_Pattern_Facette_Total.h"
#include "model/QVListArchive.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"
#include "support/FileBytes.h"
#include "table/QVListTableLayout.h"
#include "table/QVTableView.h"
#include "values/gui/QVColorAdditions.h"
#include "values/gui/QVFontAdditions.h"
#include "values/gui/QVFontManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>

using namespace EditorTest;
using A = QVStyleAttributes;
using P = QVEditor_Task_Pattern_Facette;

// The test files of a folder are built together: this file's helpers live
// in a namespace of their own.
namespace LayoutPanesTest {

namespace {

// Several rounds, so that work queued while one round is handled can run in a later one. The tests
// call this after a change and before they read a pane, since a pane may catch up with the style
// through the event loop.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The rows of the layout tab, in order.
int rowOfNumber(quint32 number)
{
    // The list skips 9, so a pane's number is not its row plus one throughout: 8 is at row 7, but
    // 10 is at row 8 and 11 at row 9. A number outside the list gives -1.
    static const QList<quint32> numbers{1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
    return int(numbers.indexOf(number));
}

// The window with the layout tab shown, over a style of no own attributes.
struct LayoutWindow : EditorWindow
{
    // The empty style replaces the list's own, and the change is announced so that what is shown
    // follows it. The undo history is cleared last, after the queued work has run, because tests
    // later expect canUndo() to be false once their own steps are undone.
    LayoutWindow() : EditorWindow(20, QStringLiteral("3"))
    {
        list().setCurrentStyle(std::make_shared<QVStyle>());
        core().announce(QVDocumentChange::of(QVDocumentChange::Style));
        settle();
        core().undoManager().removeAllActions();
    }
    // Returns null when the pane shown is not of the class asked for. The tab is selected again at
    // each call, so a test can go from one pane to the next without caring what was shown before.
    // The pointer is to the pane now on show; fetch a new one after changing panes.
    template <class Pane> Pane *show(quint32 number)
    {
        task().selectTabViewItemWithIdentifier(QStringLiteral("3"));
        task().patternTableView().selectRow(rowOfNumber(number));
        settle();
        return dynamic_cast<Pane *>(task().patternFacetteEditor());
    }
    // Gives just what the style stores itself, an empty map when it has no attributes. Defaults
    // are not filled in, so a missing key means that nothing was stored, even where a pane shows a
    // value for it.
    QVariantMap style() { return list().currentStyle()->styleAttributes().value_or(QVariantMap()); }
    QVariant attribute(QLatin1StringView key) { return style().value(QString(key)); }
};

// What a pane shows, control by control.
QString paneState(const P &pane)
{
    // The text follows the order of the child widgets, and a widget is written by the first branch
    // that matches it, so two texts compare well for the same pane. For a pop-up just the index is
    // kept, and just the wells tell whether they are enabled: a change in an item's title or in a
    // disabled field does not show here.
    QStringList state;
    for (QWidget *widget : pane.view()->findChildren<QWidget *>()) {
        if (auto *well = qobject_cast<QVPatternColorWell *>(widget))
            state << QStringLiteral("well %1 %2")
                         .arg(well->color().name(QColor::HexArgb))
                         .arg(well->isEnabled());
        else if (auto *field = qobject_cast<QVPatternNumberField *>(widget))
            state << QStringLiteral("field %1").arg(field->value());
        else if (auto *box = qobject_cast<QCheckBox *>(widget))
            state << QStringLiteral("box %1").arg(box->isChecked());
        else if (auto *popUp = qobject_cast<QComboBox *>(widget))
            state << QStringLiteral("popup %1").arg(popUp->currentIndex());
        else if (auto *button = qobject_cast<QToolButton *>(widget))
            state << QStringLiteral("button %1 %2").arg(button->text()).arg(button->isChecked());
    }
    return state.join(u'\n');
}

// The first loop finds keys added or given another value, the second those removed, so no key
// comes twice. With before {a: 1, b: 2} and after {a: 1, c: 3} the result is b, c. Values are
// compared by the style's own valuesEqual, and the sort lets the result be compared with a list
// built by keyList().
QStringList changedKeys(const QVariantMap &before, const QVariantMap &after)
{
    QStringList keys;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()) || !A::valuesEqual(before.value(it.key()), it.value()))
            keys << it.key();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            keys << it.key();
    keys.sort();
    return keys;
}

// Sorted like the result of changedKeys(), so that the order in which a case names its keys does
// not matter.
QStringList keyList(std::initializer_list<QLatin1StringView> keys)
{
    QStringList list;
    for (QLatin1StringView key : keys)
        list << QString(key);
    list.sort();
    return list;
}

// click() also works on a hidden box, so visibility is asserted first: a user could not reach a
// box that is not shown. A failed assertion leaves this helper and not the test, which then fails
// on what it expects next.
void clickBox(QCheckBox *box)
{
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    box->click();
}

void step(QVPatternNumberField *field, int steps)
{
    ASSERT_NE(field, nullptr);
    field->stepBy(steps);
}

// Types a value in a field and leaves it, as the user does.
void type(QVPatternNumberField *field, const QString &text)
{
    field->setFocus();
    // With the old text selected, the typed one replaces it instead of being added to it: 40 typed
    // over 100 gives 40. Return then ends the entry, and that is what sends the value.
    field->textEditor()->selectAll();
    QTest::keyClicks(field->textEditor(), text);
    QTest::keyClick(field->textEditor(), Qt::Key_Return);
}

// setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so it is
// emitted here by hand. The index is moved first, so that a slot reading the pop-up finds the
// chosen item.
void activate(QComboBox *popUp, int index)
{
    popUp->setCurrentIndex(index);
    emit popUp->activated(index);
}

// Items are found by their data, so a test does not depend on their place in the menu. An item
// without data is skipped, because its invalid value would convert to 0 and be taken for the item
// that carries 0. The result is -1 when nothing matches.
int indexOfData(QComboBox *popUp, qint64 data)
{
    for (int i = 0; i < popUp->count(); ++i)
        if (popUp->itemData(i).isValid() && popUp->itemData(i).toLongLong() == data)
            return i;
    return -1;
}

} // namespace

// --- one table: pane, control, the keys it changes

TEST(QVEditorLayoutPanes, EachControlIsOneUndoableStepThatUndoRestores)
{
    // One user action on one pane, with the complete list of style keys it may change: a key too
    // many or too few fails the case. The action gets the pane as its base class and casts it, so
    // the pane number must go with the class used in the action.
    struct Case
    {
        const char *name;
        quint32 pane;
        std::function<void(P &)> act;
        QStringList keys;
    };
    using Row = QVEditor_Task_Pattern_Facette_Row;
    using Groups = QVEditor_Task_Pattern_Facette_Groups;
    using Cadre = QVEditor_Task_Pattern_Facette_Fond_Cadre;
    using Alt = QVEditor_Task_Pattern_Facette_Column_Alternative;
    auto row = [](P &p) { return dynamic_cast<Row *>(&p); };
    auto groups = [](P &p) { return dynamic_cast<Groups *>(&p); };
    auto cadre = [](P &p) { return dynamic_cast<Cadre *>(&p); };
    auto alt = [](P &p) { return dynamic_cast<Alt *>(&p); };
    const QColor red(200, 30, 30);
    // A click on a colour switch stores the switch and its colour, whichever way it turns: the
    // header background starts on and goes off, the total's text colour starts off and goes on.
    // Choosing a colour in a well whose switch is off turns it on as well, hence two keys, while
    // the horizontal grid line is already on and changes its colour key alone. Steppers and
    // pop-ups change one key.
    const QList<Case> cases{
        {"header background switch", P::kColumn_Header, [&](P &p) { clickBox(row(p)->backgroundButton()); },
         keyList({A::kColumnHeaderBackground, A::kColumnHeaderBackgroundColor})},
        {"header height stepper", P::kColumn_Header, [&](P &p) { step(row(p)->textHeightText(), 1); },
         keyList({A::kColumnHeaderTextEase})},
        {"header relief", P::kColumn_Header,
         [&](P &p) { activate(row(p)->reliefPopUpButton(), indexOfData(row(p)->reliefPopUpButton(), 0)); },
         keyList({A::kColumnHeaderRelief})},
        {"total background well (switch off)", P::kTotal,
         [&](P &p) { row(p)->backgroundColorWell()->chooseColor(red); },
         keyList({A::kTotalBackground, A::kTotalBackgroundColor})},
        {"total opacity typed", P::kTotal, [&](P &p) { type(row(p)->backgroundAlphaText(), "40"); },
         keyList({A::kTotalBackgroundAlpha})},
        {"total text colour switch", P::kTotal, [&](P &p) { clickBox(row(p)->foregroundButton()); },
         keyList({A::kTotalForeground, A::kTotalForegroundColor})},
        {"cumul own font switch", P::kCumul, [&](P &p) { clickBox(row(p)->textButton()); },
         keyList({A::kCumulText})},
        {"cumul line well", P::kCumul, [&](P &p) { row(p)->lineColorWell()->chooseColor(red); },
         keyList({A::kCumulLine, A::kCumulLineColor})},
        {"subtotal line thickness", P::kSous_Total, [&](P &p) { step(row(p)->lineThicknessText(), 2); },
         keyList({A::kSousTotalLineThickness})},
        {"empty line height", P::kLigne_Vide, [&](P &p) { step(row(p)->textHeightText(), 3); },
         keyList({A::kLigneVideTextHeight})},
        {"empty line background", P::kLigne_Vide, [&](P &p) { clickBox(row(p)->backgroundButton()); },
         keyList({A::kLigneVideBackground, A::kLigneVideBackgroundColor})},
        {"alternate switch", P::kFond_Alterne, [&](P &p) { clickBox(groups(p)->switchButton(0)); },
         keyList({A::kAlternateBackground, A::kAlternateBackgroundColor})},
        {"alternate frequency", P::kFond_Alterne, [&](P &p) { step(groups(p)->numberField(0, 1), 1); },
         keyList({A::kAlternateBackgroundFrequence})},
        {"grid vertical switch", P::kGrid, [&](P &p) { clickBox(groups(p)->switchButton(0)); },
         keyList({A::kGridVerticalLine, A::kGridVerticalLineColor})},
        {"grid horizontal well leaves the switch", P::kGrid,
         [&](P &p) { groups(p)->colorWell(1)->chooseColor(red); }, keyList({A::kGridHorizontalLineColor})},
        {"grid horizontal thickness", P::kGrid, [&](P &p) { step(groups(p)->numberField(1, 0), 1); },
         keyList({A::kGridHorizontalLineThickness})},
        {"selection line well turns it on", P::kSelection,
         [&](P &p) { groups(p)->colorWell(0)->chooseColor(red); },
         keyList({A::kSelectionLine, A::kSelectionLineColor})},
        {"selection shadow", P::kSelection,
         [&](P &p) {
             // The value has to differ from the one shown at the start, or no step would be made:
             // this pop-up starts on 2 for a style of no own attributes, so 4 is a real change.
             activate(groups(p)->shadowPopUpButton(), indexOfData(groups(p)->shadowPopUpButton(), 4));
         },
         keyList({A::kSelectionLineShadow})},
        {"unselected opacity", P::kSelection, [&](P &p) { step(groups(p)->numberField(2, 0), -1); },
         keyList({A::kUnselectedBackgroundAlpha})},
        {"background well", P::kFond_Cadre, [&](P &p) { cadre(p)->backgroundColorWell()->chooseColor(red); },
         keyList({A::kBackgroundColor})},
        {"frame thickness", P::kFond_Cadre, [&](P &p) { step(cadre(p)->contourThicknessText(), 2); },
         keyList({A::kContourThickness})},
        {"frame shadow", P::kFond_Cadre,
         [&](P &p) {
             activate(cadre(p)->shadowPopUpButton(), indexOfData(cadre(p)->shadowPopUpButton(), 3));
         },
         keyList({A::kContourShadow})},
        {"picture position", P::kFond_Cadre,
         [&](P &p) {
             activate(cadre(p)->imagePositionPopUpButton(),
                      indexOfData(cadre(p)->imagePositionPopUpButton(), 3));
         },
         keyList({A::kBackImagePosition})},
        {"picture opacity", P::kFond_Cadre, [&](P &p) { step(cadre(p)->imageAlphaText(), -5); },
         keyList({A::kBackImageAlpha})},
        {"look 1 cell background well",
         P::kColumn_Alternative,
         [&](P &p) { alt(p)->contentBackgroundColorWell()->chooseColor(red); },
         {A::alternativeKey(A::kColumnAlternativeContentBackground, 1),
          A::alternativeKey(A::kColumnAlternativeContentBackgroundColor, 1)}},
        {"look 3 header colour switch",
         P::kColumn_Alternative,
         [&](P &p) {
             // The pane starts on look 1, so look 3 is picked before its switch is clicked.
             // Picking a look must not be a document step itself, since the case allows a single
             // step for the whole action.
             QTest::mouseClick(alt(p)->matrixCell(3), Qt::LeftButton);
             clickBox(alt(p)->headerForegroundButton());
         },
         {A::alternativeKey(A::kColumnAlternativeHeaderForeground, 3),
          A::alternativeKey(A::kColumnAlternativeHeaderForegroundColor, 3)}},
    };
    // A new window for each case keeps the steps apart: the changed keys are measured against an
    // empty style, and after a single undo nothing may be left to undo.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayoutWindow window;
        P *pane = window.show<P>(c.pane);
        ASSERT_NE(pane, nullptr);
        ASSERT_EQ(pane->identification(), c.pane);
        const QVariantMap before = window.style();
        const QString shownBefore = paneState(*pane);
        const int count = window.core().undoManager().changeCount();
        c.act(*pane);
        settle();
        QStringList expected = c.keys;
        expected.sort();
        EXPECT_EQ(changedKeys(before, window.style()), expected);
        EXPECT_EQ(window.core().undoManager().changeCount(), count + 1);
        // The keys alone would not show a pane that stored the change but failed to display it, so
        // the shown text has to change too.
        EXPECT_NE(paneState(*pane), shownBefore);
        window.core().undoManager().undo();
        settle();
        // The whole map is compared, so undo has to take added keys out again. Leaving them behind
        // with their default values would fail here.
        EXPECT_EQ(window.style(), before);
        // The look being edited is the pane's own state, not the style's.
        if (c.pane == P::kColumn_Alternative)
            QTest::mouseClick(alt(*pane)->matrixCell(1), Qt::LeftButton);
        EXPECT_EQ(paneState(*pane), shownBefore);
        EXPECT_FALSE(window.core().undoManager().canUndo());
    }
}

// --- what a style of no own attributes shows

TEST(QVEditorLayoutPanes, TheDefaultStyleShowsTheDefaultTable)
{
    LayoutWindow window;
    using Row = QVEditor_Task_Pattern_Facette_Row;
    // The panes name this font wherever a row has none of its own, so the expected button title is
    // built from the default attributes and not written out.
    const QFont general = *P::fontOf(A::defaultAttributes().value(QString(A::kTextFont)));
    auto *header = window.show<Row>(P::kColumn_Header);
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->backgroundButton()->isChecked());
    EXPECT_TRUE(header->foregroundButton()->isChecked());
    EXPECT_TRUE(header->lineButton()->isChecked());
    EXPECT_EQ(header->lineThicknessText()->value(), 1);
    EXPECT_FALSE(header->textButton()->isChecked());
    // The own-font switch is off, yet the button still names a font: the general one, with its
    // size in brackets. The title comes from the same function the panes' controls provide, and
    // the next check fixes its ending by hand.
    EXPECT_EQ(header->textFontButton()->text(), QVPatternControls::fontButtonTitle(general));
    EXPECT_TRUE(header->textFontButton()->text().endsWith(QStringLiteral(" (12)")));
    EXPECT_EQ(header->textHeightText()->value(), 0);
    EXPECT_EQ(header->reliefPopUpButton()->currentData().toLongLong(), A::kDefaultColumnHeaderRelief);

    auto *total = window.show<Row>(P::kTotal);
    ASSERT_NE(total, nullptr);
    EXPECT_FALSE(total->backgroundButton()->isChecked());
    // rgb() leaves the opacity out, so just the colour is compared here. With its switch off, the
    // total's well shows the list's background colour and stays enabled, so that choosing a colour
    // can turn the switch on.
    EXPECT_EQ(total->backgroundColorWell()->color().rgb(),
              P::colorOf(A::defaultAttributes().value(QString(A::kBackgroundColor)))->rgb());
    EXPECT_TRUE(total->lineButton()->isChecked());
    EXPECT_EQ(total->reliefPopUpButton()->currentIndex(), 0);
    EXPECT_TRUE(total->backgroundColorWell()->isEnabled());

    using Groups = QVEditor_Task_Pattern_Facette_Groups;
    auto *alternate = window.show<Groups>(P::kFond_Alterne);
    ASSERT_NE(alternate, nullptr);
    EXPECT_TRUE(alternate->switchButton(0)->isChecked());
    const QColor blue = alternate->colorWell(0)->color();
    // The tolerance allows for rounding to 8 bits per channel, where the error is at most half a
    // step, 0.5 / 255 = 0.00196. For example 0.929 becomes 237 / 255 = 0.9294, well within 0.002.
    EXPECT_NEAR(blue.redF(), 0.929, 0.002);
    EXPECT_NEAR(blue.greenF(), 0.953, 0.002);
    EXPECT_NEAR(blue.blueF(), 1.0, 0.002);
    EXPECT_EQ(alternate->numberField(0, 0)->value(), 100);
    EXPECT_EQ(alternate->numberField(0, 1)->value(), 2);

    auto *grid = window.show<Groups>(P::kGrid);
    ASSERT_NE(grid, nullptr);
    // Both groups of the grid pane, vertical (0) and horizontal (1), start with the same values,
    // so one loop checks them.
    for (int g : {0, 1}) {
        EXPECT_TRUE(grid->switchButton(g)->isChecked());
        EXPECT_EQ(grid->colorWell(g)->color().rgb(),
                  QVColorAdditions::qvColorFromValue(A::gridColor()).rgb());
        EXPECT_EQ(grid->numberField(g, 0)->value(), 1);
    }

    auto *selection = window.show<Groups>(P::kSelection);
    ASSERT_NE(selection, nullptr);
    // The first index is the group within the pane: 0 is the selection's line with its shadow, 2
    // the background of an unselected window's selection switch, which is the one that starts on
    // here.
    EXPECT_FALSE(selection->switchButton(0)->isChecked());
    EXPECT_EQ(selection->numberField(0, 0)->value(), 2);
    EXPECT_EQ(selection->shadowPopUpButton()->currentData().toLongLong(), 2);
    EXPECT_FALSE(selection->switchButton(1)->isChecked());
    EXPECT_EQ(selection->colorWell(1)->color().rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(selection->numberField(1, 0)->value(), 50);
    EXPECT_TRUE(selection->switchButton(2)->isChecked());
    EXPECT_EQ(selection->colorWell(2)->color().rgb(),
              QVColorAdditions::qvColorFromValue(A::greyColor()).rgb());
    EXPECT_EQ(selection->numberField(2, 0)->value(), 50);
    // The frame's well shows the text colour while the frame is off.
    EXPECT_EQ(selection->colorWell(0)->color().rgb(),
              P::colorOf(A::defaultAttributes().value(QString(A::kForegroundColor)))->rgb());
}

// --- own fonts

TEST(QVEditorLayoutPanes, OwnFontSwitchesStoreNoFontOrTheFontShown)
{
    LayoutWindow window;
    using Row = QVEditor_Task_Pattern_Facette_Row;
    auto *total = window.show<Row>(P::kTotal);
    ASSERT_NE(total, nullptr);
    const QString generalTitle = total->textFontButton()->text();
    clickBox(total->textButton());
    settle();
    // On without a font chosen: no font stored, the general font named.
    EXPECT_TRUE(A::isOn(window.attribute(A::kTotalText)));
    // The switch and the font are separate keys. With the switch on and no font stored, the row
    // goes on following the general font, which is why the button's title must not change.
    EXPECT_FALSE(window.style().contains(QString(A::kTotalTextFont)));
    EXPECT_EQ(total->textFontButton()->text(), generalTitle);
    // A font from the panel; turning the switch off removes it.
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSizeF(17);
    // The click makes the pane the one that receives font changes. The choice is then handed to
    // the font manager directly, so the test needs no action in the font dialog itself.
    QTest::mouseClick(total->textFontButton(), Qt::LeftButton);
    QVFontManager::sharedManager().fontPanelDidChooseFont(chosen);
    settle();
    ASSERT_TRUE(window.style().contains(QString(A::kTotalTextFont)));
    EXPECT_EQ(total->textFontButton()->text(), QStringLiteral("DejaVu Serif (17)"));
    clickBox(total->textButton());
    settle();
    // Turning the switch off takes the font key out of the style and does not just hide it, so the
    // button falls back on the general title.
    EXPECT_FALSE(window.style().contains(QString(A::kTotalTextFont)));
    EXPECT_EQ(total->textFontButton()->text(), generalTitle);

    // The alternative look keeps the font it shows.
    using Alt = QVEditor_Task_Pattern_Facette_Column_Alternative;
    auto *alt = window.show<Alt>(P::kColumn_Alternative);
    ASSERT_NE(alt, nullptr);
    // Look 2 and not the initial look 1, so that a key written for the wrong look is noticed: the
    // font must be stored under number 2 and be absent under number 1.
    QTest::mouseClick(alt->matrixCell(2), Qt::LeftButton);
    const std::optional<QFont> shown = alt->contentTextFont();
    ASSERT_TRUE(shown);
    // Unlike the total's switch above, this one writes the font on show into the style at once.
    // That copy is what keeps the look unchanged when the general font is replaced further down.
    clickBox(alt->contentTextButton());
    settle();
    const QString key = A::alternativeKey(A::kColumnAlternativeContentTextFont, 2);
    ASSERT_TRUE(window.style().contains(key));
    EXPECT_EQ(P::fontOf(window.style().value(key))->family(), shown->family());
    EXPECT_FALSE(window.style().contains(A::alternativeKey(A::kColumnAlternativeContentTextFont, 1)));
    // The general font changes later; the look keeps its own.
    window.core().changeCurrentPatternAttribute(QString(A::kTextFont), P::fontValue(chosen));
    settle();
    EXPECT_EQ(alt->contentTextFont()->family(), shown->family());
}

// The font panel is shared, so a choice has to find its way to the right pane. Two cases are
// checked: the pane that asked for the panel has been replaced, and the pane is still there but
// another look has been selected since.
TEST(QVEditorLayoutPanes, FontPanelChangesGoToTheShownPaneAndLook)
{
    LayoutWindow window;
    using Row = QVEditor_Task_Pattern_Facette_Row;
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSizeF(15);
    auto *header = window.show<Row>(P::kColumn_Header);
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(header->textFontButton(), Qt::LeftButton);
    EXPECT_EQ(window.doc().fontManagerTarget(), header);
    // Another pane replaces it: the header pane hears no more.
    auto *total = window.show<Row>(P::kTotal);
    ASSERT_NE(total, nullptr);
    // Showing a pane does not make it the target; a click on its font button does. So the choice
    // that follows must reach neither the replaced header pane nor the total pane now on show.
    EXPECT_NE(window.doc().fontManagerTarget(), static_cast<QObject *>(total));
    QVFontManager::sharedManager().fontPanelDidChooseFont(chosen);
    settle();
    EXPECT_FALSE(window.style().contains(QString(A::kColumnHeaderTextFont)));
    EXPECT_FALSE(window.style().contains(QString(A::kTotalTextFont)));

    // The alternative looks: the look selected when the change arrives.
    using Alt = QVEditor_Task_Pattern_Facette_Column_Alternative;
    auto *alt = window.show<Alt>(P::kColumn_Alternative);
    ASSERT_NE(alt, nullptr);
    // The button is clicked while look 1 is selected, and look 4 is picked before the font
    // arrives. The font must land on look 4 with its switch turned on, so the look is read when
    // the change comes in and not when the panel is opened.
    QTest::mouseClick(alt->headerTextFontButton(), Qt::LeftButton);
    QTest::mouseClick(alt->matrixCell(4), Qt::LeftButton);
    QVFontManager::sharedManager().fontPanelDidChooseFont(chosen);
    settle();
    EXPECT_TRUE(A::isOn(window.style().value(A::alternativeKey(A::kColumnAlternativeHeaderText, 4))));
    EXPECT_EQ(
        P::fontOf(window.style().value(A::alternativeKey(A::kColumnAlternativeHeaderTextFont, 4)))->family(),
        QStringLiteral("DejaVu Serif"));
    EXPECT_FALSE(window.style().contains(A::alternativeKey(A::kColumnAlternativeHeaderTextFont, 1)));
    EXPECT_EQ(alt->headerTextFontButton()->text(), QStringLiteral("DejaVu Serif (15)"));
}

// The alternative look's font buttons open the panel on the look's own
// font, one font, whichever target the panel had before.
TEST(QVEditorLayoutPanes, TheAlternativeLooksFontButtonsOpenThePanelOnTheirFont)
{
    LayoutWindow window;
    QFont content(QStringLiteral("DejaVu Serif"));
    content.setPointSizeF(15);
    QFont header(QStringLiteral("DejaVu Sans Mono"));
    header.setPointSizeF(13);
    // Switch and font are set in one call, for look 1, the one the pane starts on. The two fonts
    // differ in family and in size (15 and 13), so a panel left on the other button's font fails
    // on both.
    window.core().changeCurrentPatternAttribute2(A::alternativeKey(A::kColumnAlternativeContentText, 1), true,
                                                 A::alternativeKey(A::kColumnAlternativeContentTextFont, 1),
                                                 P::fontValue(content));
    window.core().changeCurrentPatternAttribute2(A::alternativeKey(A::kColumnAlternativeHeaderText, 1), true,
                                                 A::alternativeKey(A::kColumnAlternativeHeaderTextFont, 1),
                                                 P::fontValue(header));
    settle();
    using Alt = QVEditor_Task_Pattern_Facette_Column_Alternative;
    auto *alt = window.show<Alt>(P::kColumn_Alternative);
    ASSERT_NE(alt, nullptr);
    QVFontPanel &panel = QVFontPanel::sharedFontPanel();
    // Besides the font, the panel must not treat the selection as several fonts: the manager's
    // flag and the note in the panel are checked separately. EXPECT is used so that one wrong
    // value does not hide the others.
    const auto expectShown = [&](const QFont &font, const char *what) {
        EXPECT_TRUE(panel.isVisible()) << what;
        EXPECT_EQ(panel.fontDialog().currentFont().family(), font.family()) << what;
        EXPECT_EQ(panel.fontDialog().currentFont().pointSize(), font.pointSize()) << what;
        EXPECT_FALSE(QVFontManager::sharedManager().isMultiple()) << what;
        EXPECT_TRUE(panel.multipleNote().isHidden()) << what;
    };
    QTest::mouseClick(alt->contentTextFontButton(), Qt::LeftButton);
    settle();
    expectShown(content, "content");
    QTest::mouseClick(alt->headerTextFontButton(), Qt::LeftButton);
    settle();
    expectShown(header, "header");
    // Going back to the first button shows that the panel follows each click, also when the same
    // pane was its target already.
    QTest::mouseClick(alt->contentTextFontButton(), Qt::LeftButton);
    settle();
    expectShown(content, "content again");
    panel.close();
}

// The frame-and-background pane's and the row panes' font buttons open the
// panel on the pane's own font, one font, whatever the panel showed before
// (the list's text font as several, after a click in the list); the font
// then chosen in the panel goes to the pane.
TEST(QVEditorLayoutPanes, TheFontButtonsOpenThePanelOnThePanesFont)
{
    LayoutWindow window;
    QFont header(QStringLiteral("DejaVu Sans Mono"));
    header.setPointSizeF(13);
    QFont total(QStringLiteral("DejaVu Serif"));
    total.setPointSizeF(15);
    window.core().changeCurrentPatternAttribute2(QString(A::kColumnHeaderText), true,
                                                 QString(A::kColumnHeaderTextFont), P::fontValue(header));
    window.core().changeCurrentPatternAttribute2(QString(A::kTotalText), true, QString(A::kTotalTextFont),
                                                 P::fontValue(total));
    settle();
    // The style has no general font of its own here, so this reads the value the list falls back
    // on, which the rows without an own font are expected to show.
    const std::optional<QFont> styleFont =
        P::fontOf(window.list().currentStyleAttribute(QString(A::kTextFont)));
    ASSERT_TRUE(styleFont);
    const QFont general = *styleFont;
    using Row = QVEditor_Task_Pattern_Facette_Row;
    using Frame = QVEditor_Task_Pattern_Facette_Fond_Cadre;
    // Header and total have fonts of their own, the two rows after them show the general font.
    // chosenKey is where the font picked in the panel must be stored, which is the pane's own key
    // even when the font shown was the general one.
    const struct
    {
        quint32 pane;
        QFont shown;
        QLatin1StringView chosenKey;
    } cases[] = {
        {P::kColumn_Header, header, A::kColumnHeaderTextFont},
        {P::kTotal, total, A::kTotalTextFont},
        {P::kCumul, general, A::kCumulTextFont},
        {P::kSous_Total, general, A::kSousTotalTextFont},
        // Last: its choice is the general font the others fall back on.
        {P::kFond_Cadre, general, A::kTextFont},
    };
    QVFontPanel &panel = QVFontPanel::sharedFontPanel();
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSizeF(21);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pane);
        QToolButton *button = nullptr;
        // The frame pane is not one of the row panes, so its button has to be fetched through
        // another class.
        if (c.pane == P::kFond_Cadre) {
            auto *frame = window.show<Frame>(c.pane);
            ASSERT_NE(frame, nullptr);
            button = frame->textFontButton();
        } else {
            auto *row = window.show<Row>(c.pane);
            ASSERT_NE(row, nullptr);
            button = row->textFontButton();
        }
        // A click in the list gave the panel back to the list.
        window.doc().setFontManagerTarget(nullptr);
        // With no target the panel goes back to the list's font, so the values read after the
        // click come from that click and are not left over from the round before.
        window.doc().updateFontPanel();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        EXPECT_TRUE(panel.isVisible());
        EXPECT_EQ(QVFontManager::sharedManager().selectedFont().family(), c.shown.family());
        EXPECT_EQ(panel.fontDialog().currentFont().pointSize(), c.shown.pointSize());
        EXPECT_FALSE(QVFontManager::sharedManager().isMultiple());
        EXPECT_TRUE(panel.multipleNote().isHidden());
        // A size chosen in the panel, as a person clicks it.
        chosen.setPointSizeF(chosen.pointSizeF() + 1);
        // The size grows by one before each round, from 21: the header gets 22, the total 23 and
        // the frame, in the fifth round, 26. A font stored by an earlier round can therefore not
        // pass for the one just chosen.
        panel.fontDialog().setCurrentFont(chosen);
        settle();
        const std::optional<QFont> stored = P::fontOf(window.attribute(c.chosenKey));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->family(), chosen.family());
        EXPECT_EQ(stored->pointSize(), chosen.pointSize());
    }
    // The panel is shared by the whole program, so it is closed here and not left open for the
    // next test.
    panel.close();
}

// --- heights and reliefs

TEST(QVEditorLayoutPanes, HeightFieldsAndTheEmptyLineBounds)
{
    LayoutWindow window;
    using Row = QVEditor_Task_Pattern_Facette_Row;
    auto *header = window.show<Row>(P::kColumn_Header);
    ASSERT_NE(header, nullptr);
    // Leaving the height field with the value it showed sends nothing.
    const int count = window.core().undoManager().changeCount();
    // The field shows 0 before and after, so Return must not make a step. Otherwise merely passing
    // through a field would fill the undo history and store a value that the style did not have.
    type(header->textHeightText(), QStringLiteral("0"));
    settle();
    EXPECT_EQ(window.core().undoManager().changeCount(), count);
    type(header->textHeightText(), QStringLiteral("6"));
    settle();
    EXPECT_EQ(window.core().undoManager().changeCount(), count + 1);
    EXPECT_EQ(A::numberOf(window.attribute(A::kColumnHeaderTextEase)), 6.0);

    auto *empty = window.show<Row>(P::kLigne_Vide);
    ASSERT_NE(empty, nullptr);
    // The expected height is asked of the layout, because it follows from the fonts in use and
    // would differ between machines if written out.
    const double computed = window.doc().layout().computedLigneVideHeight();
    ASSERT_GT(computed, 1);
    // No height: the computed one.
    EXPECT_EQ(empty->textHeightText()->value(), std::trunc(computed));
    // The range is tied to the computed height, from 1 up to ten times that height. The field
    // shows whole numbers, so a computed 17.6 would appear as 17 while the maximum stays 176.
    EXPECT_EQ(empty->textHeightText()->stepperMaximum(), computed * 10);
    EXPECT_EQ(empty->textHeightText()->stepperMinimum(), 1);
    window.core().changeCurrentPatternAttribute(QString(A::kLigneVideTextHeight), qint64(1));
    settle();
    EXPECT_EQ(empty->textHeightText()->value(), 1);
    // Already at the minimum of 1, so stepping down must leave the stored value alone. It must not
    // reach 0, which stands for the computed height.
    empty->textHeightText()->stepBy(-1);
    settle();
    EXPECT_EQ(A::numberOf(window.attribute(A::kLigneVideTextHeight)), 1.0);
    window.core().changeCurrentPatternAttribute(QString(A::kLigneVideTextHeight), qint64(computed * 10));
    settle();
    empty->textHeightText()->stepBy(1);
    settle();
    // An upper bound and not an exact value: the height set above was cut to a whole number, so it
    // may lie a little below the maximum, and what matters is that the step does not go past it.
    EXPECT_LE(*A::numberOf(window.attribute(A::kLigneVideTextHeight)), computed * 10);
    // 0 shows the computed height again.
    window.core().changeCurrentPatternAttribute(QString(A::kLigneVideTextHeight), qint64(0));
    settle();
    EXPECT_EQ(empty->textHeightText()->value(), std::trunc(computed));
}

TEST(QVEditorLayoutPanes, AReliefInItsOwnColoursDisablesTheWell)
{
    // The relief is searched for in the installed ones and not named by its code, so the test goes
    // on working when the set changes. Separators are skipped, as they stand for no relief, and
    // the first match is enough.
    QVRelief &reliefs = QVRelief::sharedManager();
    reliefs.loadReliefs();
    std::optional<quint32> fixed;
    for (const QVRelief::MenuEntry &entry : reliefs.breakMenuEntries())
        if (!entry.separator && reliefs.reliefWithCodeFixedColor(entry.code)) {
            fixed = entry.code;
            break;
        }
    ASSERT_TRUE(fixed) << "the installed reliefs have one in their own colours";
    LayoutWindow window;
    using Row = QVEditor_Task_Pattern_Facette_Row;
    auto *subtotal = window.show<Row>(P::kSous_Total);
    ASSERT_NE(subtotal, nullptr);
    activate(subtotal->reliefPopUpButton(), indexOfData(subtotal->reliefPopUpButton(), *fixed));
    settle();
    // A relief in its own colours leaves no use for the background colour, so the well is disabled
    // and shows a fully transparent one. Relief 0 makes it usable again.
    EXPECT_EQ(A::unsignedOf(window.attribute(A::kSousTotalRelief)), *fixed);
    EXPECT_FALSE(subtotal->backgroundColorWell()->isEnabled());
    EXPECT_EQ(subtotal->backgroundColorWell()->color().alpha(), 0);
    activate(subtotal->reliefPopUpButton(), indexOfData(subtotal->reliefPopUpButton(), 0));
    settle();
    EXPECT_TRUE(subtotal->backgroundColorWell()->isEnabled());
    // A code no item carries selects the first item and changes nothing.
    window.core().changeCurrentPatternAttribute(QString(A::kSousTotalRelief), qint64(0x7ABCDE));
    settle();
    // The pop-up has to show something for a code it does not know, but showing it must not write
    // back: the style keeps 0x7ABCDE, so opening such a document loses nothing.
    EXPECT_EQ(subtotal->reliefPopUpButton()->currentIndex(), 0);
    EXPECT_EQ(A::unsignedOf(window.attribute(A::kSousTotalRelief)), 0x7ABCDEu);
}

// --- the style editor panel hosts the same panes

TEST(QVEditorLayoutPanes, TheStyleEditorPanelShowsThePanes)
{
    LayoutWindow window;
    QVEditor_Style panel(window.doc());
    // The panel gets its document and its list of editors before it is shown in a host widget, and
    // the panes are then loaded one by one by their row.
    panel.setDocument(&window.doc());
    panel.loadEditors();
    QWidget host;
    host.resize(900, 260);
    panel.show(&host);
    for (int row = 0; row < panel.editors().size(); ++row) {
        panel.loadEditor(row);
        ASSERT_NE(panel.editor(), nullptr) << row;
        // The list gives the pane numbers as data, and the pane loaded for a row must report the
        // same number. This catches a row that opens its neighbour's pane.
        EXPECT_EQ(panel.editor()->identification(),
                  panel.editors()[row].value(QStringLiteral("Identifier")).toString().toUInt());
    }
    // A change made in the panel's pane is one step of the document.
    panel.loadEditor(3);
    auto *total = dynamic_cast<QVEditor_Task_Pattern_Facette_Row *>(panel.editor());
    ASSERT_NE(total, nullptr);
    total->backgroundColorWell()->chooseColor(QColor(10, 120, 30));
    // The panel is brought up to date by hand here, since it stands outside the document window.
    // The change was made in the panel, but it is undone through the document's undo manager.
    panel.update();
    EXPECT_TRUE(total->backgroundButton()->isChecked());
    window.core().undoManager().undo();
    panel.update();
    EXPECT_FALSE(total->backgroundButton()->isChecked());
}

// --- the background picture

namespace {

// A picture of one plain colour, written as PNG because that keeps colours exactly, so a pixel
// read back later can be compared with a number. The path is returned so that the call can stand
// where the path is needed.
QString writePicture(const QString &path, const QColor &color, int side = 40)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

using TestFiles::bytesOf;

// Finds a picture by its kind and, if given, its file name; an empty name accepts the first item
// of that kind. Items without data are passed over, and -1 means that none matches.
int indexOfPicture(QComboBox *popUp, qint64 kind, const QString &name = QString())
{
    for (int i = 0; i < popUp->count(); ++i)
        if (popUp->itemData(i).isValid() && popUp->itemData(i).toLongLong() == kind &&
            (name.isEmpty() ||
             popUp->itemData(i, QVEditor_Task_Pattern_Facette_Fond_Cadre::kImageNameRole).toString() == name))
            return i;
    return -1;
}

} // namespace

TEST(QVEditorLayoutPanes, BackgroundPicturesBuiltInPersonalAndOutside)
{
    using Cadre = QVEditor_Task_Pattern_Facette_Fond_Cadre;
    LayoutWindow window;
    QVError error;
    const QString personal = QVPersonalBackImages::sharedManager().imagesFolderPath(&error);
    ASSERT_FALSE(personal.isEmpty());
    const QString mine = writePicture(personal + QStringLiteral("/Prairie verte.png"), QColor(0, 150, 0));
    // A copy left by an earlier, interrupted run would bring up the replace question too early,
    // and the first part of the test expects no such file.
    QFile::remove(personal + QStringLiteral("/Ciel.png"));
    auto *pane = window.show<Cadre>(P::kFond_Cadre);
    ASSERT_NE(pane, nullptr);
    QVPopupButtonArrow *popUp = pane->imagePopUpButton();
    // Both read the style again at each call, so they can be used after each step without being
    // fetched anew.
    auto kind = [&] { return A::unsignedOf(window.attribute(A::kBackImage)); };
    auto name = [&] { return window.attribute(A::kBackImageName).toString(); };

    // The personal pictures come first, then the built-in ones.
    const int builtIn = indexOfPicture(popUp, 1);
    const int own = indexOfPicture(popUp, 2, QStringLiteral("Prairie verte.png"));
    ASSERT_GE(builtIn, 0);
    ASSERT_GE(own, 0);
    // The personal pictures stand above the built-in ones. Their titles drop the file extension,
    // while the item's data keeps the full file name, by which the picture is found.
    EXPECT_LT(own, builtIn);
    EXPECT_EQ(popUp->itemText(own), QStringLiteral("Prairie verte"));

    // A built-in picture: kind and name in one step, the pop-up on it.
    activate(popUp, builtIn);
    settle();
    EXPECT_EQ(kind(), 1u);
    EXPECT_EQ(name(), popUp->itemData(builtIn, Cadre::kImageNameRole).toString());
    EXPECT_EQ(popUp->currentIndex(), builtIn);
    EXPECT_TRUE(window.list().currentStyleBackgroundImage().has_value());
    // The no-image item keeps the name.
    const QString builtInName = name();
    activate(popUp, 0);
    settle();
    // Choosing no picture sets the kind to 0 and leaves the name in place, so whether there is a
    // picture has to be read from the kind and not from the name.
    EXPECT_EQ(kind(), 0u);
    EXPECT_EQ(name(), builtInName);
    // A personal picture.
    activate(popUp, indexOfPicture(popUp, 2, QStringLiteral("Prairie verte.png")));
    settle();
    EXPECT_EQ(kind(), 2u);
    EXPECT_EQ(name(), QStringLiteral("Prairie verte.png"));

    // The arrow keys step over the choose item and open nothing.
    const int choose = indexOfPicture(popUp, Cadre::kChooseTag);
    ASSERT_EQ(choose, 2);
    EXPECT_FALSE(pane->shouldSelectItem(choose));
    popUp->setCurrentIndex(0);
    // Stepping from item 0 must end beyond item 2, the choose item: merely passing it with the
    // keyboard would otherwise open a file panel. The empty list of requests confirms that nothing
    // was opened.
    const int stepped = popUp->stepSelection(+1);
    EXPECT_NE(stepped, choose);
    EXPECT_GT(stepped, choose);
    settle();
    EXPECT_TRUE(window.presenter.requests().isEmpty());

    QTemporaryDir outside;
    const QString sky = writePicture(outside.filePath(QStringLiteral("Ciel.png")), QColor(40, 90, 230));

    // Outside, copy box off: kept in the style as its data, titled by its name.
    window.presenter.answerOpenPanelWithCheckBox({sky}, false);
    // The answer is queued before the choose item is activated and handed over by
    // deliverAnswers(), after which the style can be read. The same order holds for each choice
    // from outside in this test.
    activate(popUp, choose);
    window.presenter.deliverAnswers();
    settle();
    EXPECT_EQ(kind(), 3u);
    EXPECT_EQ(name(), sky);
    // The style holds the bytes of the file as they are, not a picture encoded again, and the name
    // is the full path. Nothing is copied to the personal folder as the box was off.
    EXPECT_EQ(window.attribute(A::kBackImageImage).toByteArray(), bytesOf(sky));
    // The outside picture gets an item of its own at index 2, where the choose item stood before.
    // This is why the choose item is looked up again for the later choices instead of reusing its
    // first index.
    EXPECT_EQ(popUp->currentIndex(), 2);
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Ciel"));
    EXPECT_FALSE(QFileInfo::exists(personal + QStringLiteral("/Ciel.png")));
    // This is the state in which the box was offered, not the answer given: the panel proposes
    // copying, though the test answers with the box off.
    EXPECT_EQ(window.presenter.requests().last().openPanel.checkBoxState, true);

    // Copy box on: copied into the user's pictures and named by its file name.
    window.presenter.answerOpenPanelWithCheckBox({sky}, true);
    activate(popUp, indexOfPicture(popUp, Cadre::kChooseTag));
    window.presenter.deliverAnswers();
    settle();
    EXPECT_EQ(kind(), 2u);
    EXPECT_EQ(name(), QStringLiteral("Ciel.png"));
    EXPECT_EQ(bytesOf(personal + QStringLiteral("/Ciel.png")), bytesOf(sky));
    EXPECT_EQ(popUp->currentIndex(), indexOfPicture(popUp, 2, QStringLiteral("Ciel.png")));

    // The same name again: asked. Cancel changes nothing.
    const QVariantMap before = window.style();
    QTemporaryDir second;
    const QString redSky = writePicture(second.filePath(QStringLiteral("Ciel.png")), QColor(220, 40, 40));
    const int requests = int(window.presenter.requests().size());
    window.presenter.answerOpenPanelWithCheckBox({redSky}, true);
    window.presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::OtherReturn);
    activate(popUp, indexOfPicture(popUp, Cadre::kChooseTag));
    window.presenter.deliverAnswers();
    settle();
    EXPECT_EQ(window.style(), before);
    // Two requests: the file panel, then the question about the name already taken. The question
    // has to name the file, so that the user knows what would be replaced.
    ASSERT_EQ(window.presenter.requests().size(), requests + 2);
    EXPECT_TRUE(
        window.presenter.requests().last().alert.informativeText.contains(QStringLiteral("Ciel.png")));
    // Do not replace: used where it lies.
    window.presenter.answerOpenPanelWithCheckBox({redSky}, true);
    window.presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::AlternateReturn);
    activate(popUp, indexOfPicture(popUp, Cadre::kChooseTag));
    window.presenter.deliverAnswers();
    settle();
    EXPECT_EQ(kind(), 3u);
    EXPECT_EQ(name(), redSky);
    // Declining the replacement still uses the chosen picture, but as an outside one with its full
    // path. The copy made earlier must keep its bytes, because other styles may name it.
    EXPECT_EQ(bytesOf(personal + QStringLiteral("/Ciel.png")), bytesOf(sky));
    // Replace: the new picture takes the old one's place and shows.
    window.presenter.answerOpenPanelWithCheckBox({redSky}, true);
    window.presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
    activate(popUp, indexOfPicture(popUp, Cadre::kChooseTag));
    window.presenter.deliverAnswers();
    settle();
    EXPECT_EQ(kind(), 2u);
    EXPECT_EQ(name(), QStringLiteral("Ciel.png"));
    EXPECT_EQ(bytesOf(personal + QStringLiteral("/Ciel.png")), bytesOf(redSky));
    const QImage shown = QVBackImageManager::sharedManager().backgroundImageInNameInSize(
        2, QStringLiteral("Ciel.png"), QSizeF(10, 10));
    ASSERT_FALSE(shown.isNull());
    // The old picture has red 40 and the new one 220 under the same name, so this value shows that
    // the manager serves the new file and not an image it kept from before.
    EXPECT_EQ(shown.pixelColor(5, 5).red(), 220);

    // A file from the personal folder itself: never copied, never asked.
    const int asked = int(window.presenter.requests().size());
    window.presenter.answerOpenPanelWithCheckBox({mine}, true);
    activate(popUp, indexOfPicture(popUp, Cadre::kChooseTag));
    window.presenter.deliverAnswers();
    settle();
    EXPECT_EQ(kind(), 2u);
    EXPECT_EQ(name(), QStringLiteral("Prairie verte.png"));
    // One more request, the file panel itself, and no question, although the copy box is on and a
    // file of that name exists: it is the very same file, and copying it onto itself would make no
    // sense.
    EXPECT_EQ(window.presenter.requests().size(), asked + 1);

    // A cancelled panel changes nothing and puts the pop-up back.
    const QVariantMap kept = window.style();
    // An empty list of files stands for a cancelled panel. Activating the item has already moved
    // the pop-up, so it must be put back on the picture in use.
    window.presenter.answerOpenPanelWithCheckBox({}, true);
    activate(popUp, indexOfPicture(popUp, Cadre::kChooseTag));
    window.presenter.deliverAnswers();
    settle();
    EXPECT_EQ(window.style(), kept);
    EXPECT_EQ(popUp->currentIndex(), indexOfPicture(popUp, 2, QStringLiteral("Prairie verte.png")));

    // Each choice was one step: undone, the style has no picture again.
    while (window.core().undoManager().canUndo())
        window.core().undoManager().undo();
    settle();
    // The style must be empty again, with the kept names and the picture data gone as well, and
    // not just have its kind back at 0.
    EXPECT_TRUE(window.style().isEmpty());
    EXPECT_EQ(popUp->currentIndex(), 0);
    // The personal folder is not a temporary one, so the files made there are removed by hand.
    // Removing a file that is not there does no harm.
    QFile::remove(mine);
    QFile::remove(personal + QStringLiteral("/Ciel.png"));
}

TEST(QVEditorLayoutPanes, TheGridPaintsTheChosenPicture)
{
    using Cadre = QVEditor_Task_Pattern_Facette_Fond_Cadre;
    LayoutWindow window;
    auto *pane = window.show<Cadre>(P::kFond_Cadre);
    ASSERT_NE(pane, nullptr);
    QTemporaryDir outside;
    const QString path = writePicture(outside.filePath(QStringLiteral("Carré.png")), QColor(0, 170, 60), 60);
    // The alternate row background is on by default and would be painted in the cells' area, so it
    // is switched off to leave the picture visible between the texts and lines.
    window.core().changeCurrentPatternAttribute(QString(A::kAlternateBackground), false);
    window.presenter.answerOpenPanelWithCheckBox({path}, false);
    pane->backImageChooseImage();
    window.presenter.deliverAnswers();
    settle();
    ASSERT_EQ(A::unsignedOf(window.attribute(A::kBackImage)), 3u);
    activate(pane->imagePositionPopUpButton(), indexOfData(pane->imagePositionPopUpButton(), 2));
    // Fully opaque, typed as the user does.
    type(pane->imageAlphaText(), QStringLiteral("100"));
    settle();
    ASSERT_EQ(A::numberOf(window.attribute(A::kBackImageAlpha)), 100.0);

    QVTableView &table = window.doc().tableView();
    const QRectF visible = table.visibleRect();
    // The image covers the visible part of the table and starts out magenta, which the test for
    // green below does not count, so pixels left unpainted cannot be mistaken for the picture.
    QImage image(visible.size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    {
        // The painter lives in a block of its own, so that it has finished with the image before
        // the pixels are read. The translation puts the top left of the visible part at (0, 0) of
        // the image.
        QPainter painter(&image);
        painter.translate(-visible.topLeft());
        table.drawRect(painter, visible);
    }
    // Centred on the visible part of the cells, at its own size.
    // Centred on the visible part of the cells, at its own size: the cells
    // and break rows draw over it, but no green lies outside its place.
    const QRectF area = visible.intersected(table.columnsArea()).intersected(table.rowsArea());
    // The expected corner is rounded down to a whole pixel: with the centre at 200.5 and a side of
    // 60 it lies at floor(170.5) = 170. Subtracting the visible part's corner then turns table
    // coordinates into those of the image.
    const QPointF topLeft(std::floor(area.center().x() - 60 / 2.0), std::floor(area.center().y() - 60 / 2.0));
    const QRect place = QRectF(topLeft - visible.topLeft(), QSizeF(60, 60)).toRect();
    // The picture's colour (0, 170, 60) passes: 170 is above 120, 0 below 60 and 60 below 100.
    // White and magenta fail on red, so the page and the untouched ground are left out.
    auto green = [](const QColor &c) { return c.green() > 120 && c.red() < 60 && c.blue() < 100; };
    int onPlace = 0, offPlace = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!green(image.pixelColor(x, y)))
                continue;
            if (place.contains(x, y))
                ++onPlace;
            else
                ++offPlace;
        }
    // Texts and lines are drawn over the picture, so just a fifth of its 3600 pixels, 720, has to
    // be exceeded. Outside its place not one green pixel is allowed, which rules out a tiled,
    // stretched or shifted picture.
    EXPECT_GT(onPlace, 60 * 60 / 5);
    EXPECT_EQ(offPlace, 0);
}

// --- a style edited in every pane survives the archive

TEST(QVEditorLayoutPanes, AStyleEditedInEveryPaneSurvivesSaveAndReopen)
{
    LayoutWindow window;
    const QColor red(200, 30, 30);
    using Row = QVEditor_Task_Pattern_Facette_Row;
    using Groups = QVEditor_Task_Pattern_Facette_Groups;
    using Cadre = QVEditor_Task_Pattern_Facette_Fond_Cadre;
    using Alt = QVEditor_Task_Pattern_Facette_Column_Alternative;
    for (quint32 number : {P::kColumn_Header, P::kTotal, P::kCumul, P::kSous_Total, P::kLigne_Vide}) {
        auto *pane = window.show<Row>(number);
        ASSERT_NE(pane, nullptr);
        pane->backgroundColorWell()->chooseColor(red);
        pane->lineThicknessText()->stepBy(2);
        // A row pane need not have a switch for its own font, so the pointer is checked before
        // clickBox(), which would report a missing one as a failure.
        if (pane->textButton())
            clickBox(pane->textButton());
        settle();
    }
    for (quint32 number : {P::kFond_Alterne, P::kGrid, P::kSelection}) {
        auto *pane = window.show<Groups>(number);
        ASSERT_NE(pane, nullptr);
        // The same two calls fit these three panes, as each has a colour and a number field in its
        // first group. What matters here is that keys from many panes are stored, not which value
        // they get.
        pane->colorWell(0)->chooseColor(red);
        pane->numberField(0, 0)->stepBy(1);
        settle();
    }
    auto *alt = window.show<Alt>(P::kColumn_Alternative);
    ASSERT_NE(alt, nullptr);
    QTest::mouseClick(alt->matrixCell(2), Qt::LeftButton);
    clickBox(alt->contentTextButton());
    settle();
    auto *cadre = window.show<Cadre>(P::kFond_Cadre);
    ASSERT_NE(cadre, nullptr);
    QTemporaryDir outside;
    const QString path = writePicture(outside.filePath(QStringLiteral("Motif.png")), QColor(90, 60, 200), 16);
    // The copy box is off, so the picture goes into the style as data. That makes it part of what
    // the archive has to carry.
    window.presenter.answerOpenPanelWithCheckBox({path}, false);
    cadre->backImageChooseImage();
    window.presenter.deliverAnswers();
    cadre->contourColorWell()->chooseColor(red);
    settle();

    const QVariantMap edited = window.style();
    // A lower limit for the number of keys: if the controls had stored little or nothing, the
    // comparison below would pass over an almost empty map and prove nothing.
    EXPECT_GE(edited.size(), 20);
    const QByteArray archive = snapshot(window.list());
    // The picture no longer exists where it lay: the style keeps its data.
    outside.remove();
    QVError error;
    const std::shared_ptr<QVList> reopened = listWithArchivedData(archive, &error);
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(reopened->currentStyle());
    const QVariantMap read = reopened->currentStyle()->styleAttributes().value_or(QVariantMap());
    // A QVariantMap gives its keys in sorted order, so the lists can be compared directly. This
    // also finds keys that the archive added, which the loop over the edited keys would miss.
    EXPECT_EQ(read.keys(), edited.keys());
    for (auto it = edited.cbegin(); it != edited.cend(); ++it)
        EXPECT_TRUE(A::valuesEqual(read.value(it.key()), it.value())) << it.key().toStdString();
    // The reopened list works out its background picture from the style it has read. The file is
    // gone by now, so the picture can come from the stored data alone, and those bytes must still
    // decode as an image.
    reopened->adjustCurrentStyleBackgroundImage();
    ASSERT_TRUE(reopened->currentStyleBackgroundImage());
    EXPECT_EQ(reopened->currentStyleBackgroundImage()->kind, quint32(A::OwnBackImage));
    EXPECT_FALSE(QImage::fromData(reopened->currentStyleBackgroundImage()->data).isNull());
}

} // namespace LayoutPanesTest
