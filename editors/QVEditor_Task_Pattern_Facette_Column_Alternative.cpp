/*
 * Shows and edits four numbered column looks in one pane, where an exclusive row of buttons
 * decides which look's attributes the other controls read and write. buildView() makes the widgets
 * once, show() goes back to look 1 and fills them through refreshUI(), and user actions leave as
 * sendChange2() calls that pair a switch with its value. lookKey() ties both directions to the
 * selected look. Fonts take a longer way: a font button makes the pane the font panel's target,
 * and the choice comes back through changeFont(). The fonts last shown stay in members between
 * these calls until hide() drops them.
 */
#include "editors/QVEditor_Task_Pattern_Facette_Column_Alternative.h"

#include "appearance/QVAmbianceManager.h"
#include "editors/QVEditorImages.h"
#include "editors/QVEditorTexts.h"
#include "editors/QVEditor_Task_Pattern_Controls.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVNotificationCenter.h"
#include "window/QVDocumentHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using A = QVStyleAttributes;

QVEditor_Task_Pattern_Facette_Column_Alternative::QVEditor_Task_Pattern_Facette_Column_Alternative()
{
    buildView();
}

// Withdraws the pane as font panel target here too, for a pane destroyed without hide() having
// run. Without a document there is no target to clear.
QVEditor_Task_Pattern_Facette_Column_Alternative::~QVEditor_Task_Pattern_Facette_Column_Alternative()
{
    if (QVDocumentHost *document = qvDocument())
        document->clearFontManagerTarget(this);
}

// Runs once, from the constructor. The rest of the class uses the widget pointers set here without
// testing them, so each one has to be filled before this returns.
void QVEditor_Task_Pattern_Facette_Column_Alternative::buildView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("QVEditor_Task_Pattern_Facette_Column_Alternative"));
    auto *grid = new QGridLayout(view);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);

    mColumnAlternativeMatrix = new QButtonGroup(this);
    // Exclusive, so that checking one cell unchecks the former one and checkedId() names a single
    // look.
    mColumnAlternativeMatrix->setExclusive(true);
    auto *matrix = new QWidget(view);
    auto *cells = new QHBoxLayout(matrix);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(2);
    for (int look = 1; look <= 4; ++look) {
        auto *cell = new QToolButton(matrix);
        cell->setCheckable(true);
        cell->setFixedSize(30, 26);
        cell->setToolTip(QVEditorText("QVEditor_Task_Alternative_Look").arg(look));
        // The look number is also the button's id, so button(look) and checkedId() need no
        // translation: the third cell has id 3.
        mColumnAlternativeMatrix->addButton(cell, look);
        cells->addWidget(cell);
    }
    // idClicked follows clicks and not setChecked(), which is why show() has to call refreshUI()
    // itself after it selects look 1.
    connect(mColumnAlternativeMatrix, &QButtonGroup::idClicked, this,
            [this](int look) { columnAlternativeButtonAction(look); });
    // Both font buttons show text alone, since their label is the title of the font. The minimum
    // width keeps a short title from shrinking them.
    auto fontButton = [view](const char *name) {
        auto *button = new QToolButton(view);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumWidth(120);
        return button;
    };
    auto title = [view](const char *key) {
        auto *label = new QLabel(QVEditorText(key), view);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        return label;
    };

    // The looks on the left, then the header's settings, then the cells'.
    grid->addWidget(title("QVLayout_Look"), 0, 0);
    // The matrix covers rows 1 and 2, so the height of its cells is not forced on a single row of
    // settings.
    grid->addWidget(matrix, 1, 0, 2, 1, Qt::AlignTop);

    grid->addWidget(title("QVLayout_Header"), 0, 2, 1, 2);
    mHeaderForegroundButton = new QCheckBox(QVEditorText("QVLayout_Text_Color"), view);
    mHeaderForegroundColorWell = new QVPatternColorWell(view);
    mHeaderTextButton = new QCheckBox(QVEditorText("QVLayout_Own_Font"), view);
    mHeaderTextFontButton = fontButton("mHeaderTextFontButton");
    grid->addWidget(mHeaderForegroundButton, 1, 2);
    grid->addWidget(mHeaderForegroundColorWell, 1, 3, Qt::AlignLeft);
    grid->addWidget(mHeaderTextButton, 2, 2);
    grid->addWidget(mHeaderTextFontButton, 2, 3);

    grid->addWidget(title("QVLayout_Cells"), 0, 5, 1, 2);
    mContentBackgroundButton = new QCheckBox(QVEditorText("QVLayout_Background"), view);
    mContentBackgroundColorWell = new QVPatternColorWell(view);
    mContentForegroundButton = new QCheckBox(QVEditorText("QVLayout_Text_Color"), view);
    mContentForegroundColorWell = new QVPatternColorWell(view);
    mContentTextButton = new QCheckBox(QVEditorText("QVLayout_Own_Font"), view);
    mContentTextFontButton = fontButton("mContentTextFontButton");
    grid->addWidget(mContentBackgroundButton, 1, 5);
    grid->addWidget(mContentBackgroundColorWell, 1, 6, Qt::AlignLeft);
    grid->addWidget(mContentForegroundButton, 2, 5);
    grid->addWidget(mContentForegroundColorWell, 2, 6, Qt::AlignLeft);
    grid->addWidget(mContentTextButton, 3, 5);
    grid->addWidget(mContentTextFontButton, 3, 6);
    // Columns 1 and 4 hold no widget and separate the three blocks. Column 7 and row 4 are empty
    // as well and take the spare room, which keeps the controls together at the top left.
    grid->setColumnMinimumWidth(1, 20);
    grid->setColumnMinimumWidth(4, 20);
    grid->setColumnStretch(7, 1);
    grid->setRowStretch(4, 1);

    // Wires a checkbox and its well to the same two key bases. It listens to clicked and not to
    // toggled, because refreshUI() calls setChecked() and toggled would send each refresh back as
    // a change. The bases become full keys only when a lambda runs, so this wiring, made once,
    // serves whichever look is selected at that moment.
    const auto pair = [this](QCheckBox *button, QVPatternColorWell *well, QLatin1StringView switchBase,
                             QLatin1StringView colorBase) {
        // The box has already changed when clicked arrives, so isChecked() is the new state. The
        // well's colour goes along even when the switch is turned off.
        connect(button, &QCheckBox::clicked, this,
                [=, this] { sendSwitchAndColor(switchBase, colorBase, button->isChecked(), well->color()); });
        connect(well, &QVPatternColorWell::colorChosen, this,
                [=, this](const QColor &color) { sendSwitchAndColor(switchBase, colorBase, true, color); });
    };
    pair(mHeaderForegroundButton, mHeaderForegroundColorWell, A::kColumnAlternativeHeaderForeground,
         A::kColumnAlternativeHeaderForegroundColor);
    pair(mContentBackgroundButton, mContentBackgroundColorWell, A::kColumnAlternativeContentBackground,
         A::kColumnAlternativeContentBackgroundColor);
    pair(mContentForegroundButton, mContentForegroundColorWell, A::kColumnAlternativeContentForeground,
         A::kColumnAlternativeContentForegroundColor);
    connect(mHeaderTextButton, &QCheckBox::clicked, this, [this] { headerTextButtonAction(); });
    connect(mContentTextButton, &QCheckBox::clicked, this, [this] { contentTextButtonAction(); });
    connect(mHeaderTextFontButton, &QToolButton::clicked, this, [this] { headerTextFontButtonAction(); });
    connect(mContentTextFontButton, &QToolButton::clicked, this, [this] { contentTextFontButtonAction(); });

    // setTabOrder() links two widgets at a time, so the chain is built by moving previous along:
    // look 1 to look 2, look 2 to look 3, and on to the cells' font button. Its ends have to agree
    // with firstKeyView() and lastKeyView().
    QWidget *previous = mColumnAlternativeMatrix->button(1);
    for (QWidget *next : std::initializer_list<QWidget *>{
             mColumnAlternativeMatrix->button(2), mColumnAlternativeMatrix->button(3),
             mColumnAlternativeMatrix->button(4), mHeaderForegroundButton, mHeaderForegroundColorWell,
             mHeaderTextButton, mHeaderTextFontButton, mContentBackgroundButton, mContentBackgroundColorWell,
             mContentForegroundButton, mContentForegroundColorWell, mContentTextButton,
             mContentTextFontButton}) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
    setView(view);
    // One cell is checked from the start, so that checkedId() has a look to give before the first
    // show().
    mColumnAlternativeMatrix->button(1)->setChecked(true);
    ambianceDidChange();
}

// Runs at build, at each show() and on the theme notification. The call in show() makes up for a
// theme change that came while the pane was hidden and not observing.
void QVEditor_Task_Pattern_Facette_Column_Alternative::ambianceDidChange()
{
    // The theme's pictures "1" to "4" with their pressed variants, else drawn digits.
    for (int look = 1; look <= 4; ++look)
        QVEditorImages::setButtonImage(*mColumnAlternativeMatrix->button(look), QString::number(look),
                                       QVEditorImages::digit(look));
}

QWidget *QVEditor_Task_Pattern_Facette_Column_Alternative::firstKeyView() const
{
    return mColumnAlternativeMatrix->button(1);
}

QWidget *QVEditor_Task_Pattern_Facette_Column_Alternative::lastKeyView() const
{
    return mContentTextFontButton;
}

// checkedId() is -1 when no cell is checked. That, like any number outside 1 to 4, is read as look
// 1, so that lookKey() is not given a look without a cell.
int QVEditor_Task_Pattern_Facette_Column_Alternative::selectedLook() const
{
    const int look = mColumnAlternativeMatrix->checkedId();
    return look >= 1 && look <= 4 ? look : 1;
}

// Gives null for a number without a cell, such as 0 or 5, as QButtonGroup::button() does for an
// unknown id.
QAbstractButton *QVEditor_Task_Pattern_Facette_Column_Alternative::matrixCell(int look) const
{
    return mColumnAlternativeMatrix->button(look);
}

// The key is made anew at each call from the look selected then; with the third cell checked, base
// is combined with 3. A key kept across a change of look would still address the former look.
QString QVEditor_Task_Pattern_Facette_Column_Alternative::lookKey(QLatin1StringView base) const
{
    return A::alternativeKey(base, selectedLook());
}

// The look has to be reset before refreshUI(), which reads the attributes of whichever cell is
// checked.
void QVEditor_Task_Pattern_Facette_Column_Alternative::show(QWidget *host)
{
    QVEditor_Task_Pattern_Facette::show(host);
    // Each showing starts on the first look.
    mColumnAlternativeMatrix->button(1)->setChecked(true);
    ambianceDidChange();
    refreshUI();
    // Another theme brings other pictures for the four looks.
    QVNotificationCenter &center = QVNotificationCenter::defaultCenter();
    // Removing first means that a second show() without a hide() between them does not add a
    // second registration.
    center.removeObserver(this);
    center.addObserver(this, QString::fromLatin1(QVAmbianceManager::kDidChangeNotification), nullptr,
                       [this](const auto &) { ambianceDidChange(); });
}

void QVEditor_Task_Pattern_Facette_Column_Alternative::hide()
{
    QVNotificationCenter::defaultCenter().removeObserver(this);
    // The cached fonts belong to the look just shown. With mFontManagerButton cleared as well,
    // changeFont() ignores a font that arrives after the pane is hidden.
    mHeaderTextFont.reset();
    mContentTextFont.reset();
    mFontManagerButton = nullptr;
    if (QVDocumentHost *document = qvDocument())
        document->clearFontManagerTarget(this);
    QVEditor_Task_Pattern_Facette::hide();
}

// Reads the style into the controls for the selected look. Each colour or font is searched from
// the particular to the general: the look's own value if its switch is on, for the header then the
// column header's value if that switch is on, and last the style's general value. A control whose
// switch is off thus shows the value it falls back to.
void QVEditor_Task_Pattern_Facette_Column_Alternative::refreshUI()
{
    auto own = [this](QLatin1StringView base) { return styleSwitch(lookKey(base)); };
    // Takes the first candidate that is both in use and readable as a colour. A switch that is on
    // but has no readable colour does not end the search: from (true, nothing), (false, red),
    // (true, blue) the result is blue. If no candidate serves, last is returned.
    auto firstColor = [this](std::initializer_list<std::pair<bool, QVariant>> candidates,
                             const QColor &last) {
        for (const auto &[use, value] : candidates)
            if (use)
                if (const auto color = colorOf(value))
                    return *color;
        return last;
    };
    // The same search for fonts, but without a last resort: the result may be empty, and whoever
    // reads the cached fonts has to allow for that.
    auto firstFont = [](std::initializer_list<std::pair<bool, QVariant>> candidates) -> std::optional<QFont> {
        for (const auto &[use, value] : candidates)
            if (use)
                if (const auto font = fontOf(value))
                    return font;
        return std::nullopt;
    };

    const bool headerForeground = own(A::kColumnAlternativeHeaderForeground);
    mHeaderForegroundButton->setChecked(headerForeground);
    mHeaderForegroundColorWell->setColor(firstColor(
        {{headerForeground, styleAttribute(lookKey(A::kColumnAlternativeHeaderForegroundColor))},
         {styleSwitch(QString(A::kColumnHeaderForeground)), styleAttribute(A::kColumnHeaderForegroundColor)},
         {true, styleAttribute(A::kForegroundColor)}},
        Qt::black));
    const bool headerText = own(A::kColumnAlternativeHeaderText);
    mHeaderTextButton->setChecked(headerText);
    // Kept in a member because headerTextButtonAction() stores this very font and the font panel
    // starts from it. With the look's switch off it is the inherited font, so ticking the box
    // copies that font into the look.
    mHeaderTextFont =
        firstFont({{headerText, styleAttribute(lookKey(A::kColumnAlternativeHeaderTextFont))},
                   {styleSwitch(QString(A::kColumnHeaderText)), styleAttribute(A::kColumnHeaderTextFont)},
                   {true, styleAttribute(A::kTextFont)}});
    mHeaderTextFontButton->setText(QVPatternControls::fontButtonTitle(mHeaderTextFont));

    // The cells have one step less than the header: after the look's own value comes the style's
    // general one, and no column header attribute is consulted.
    const bool contentBackground = own(A::kColumnAlternativeContentBackground);
    mContentBackgroundButton->setChecked(contentBackground);
    mContentBackgroundColorWell->setColor(
        firstColor({{contentBackground, styleAttribute(lookKey(A::kColumnAlternativeContentBackgroundColor))},
                    {true, styleAttribute(A::kBackgroundColor)}},
                   Qt::white));
    const bool contentForeground = own(A::kColumnAlternativeContentForeground);
    mContentForegroundButton->setChecked(contentForeground);
    mContentForegroundColorWell->setColor(
        firstColor({{contentForeground, styleAttribute(lookKey(A::kColumnAlternativeContentForegroundColor))},
                    {true, styleAttribute(A::kForegroundColor)}},
                   Qt::white));
    const bool contentText = own(A::kColumnAlternativeContentText);
    mContentTextButton->setChecked(contentText);
    mContentTextFont =
        firstFont({{contentText, styleAttribute(lookKey(A::kColumnAlternativeContentTextFont))},
                   {true, styleAttribute(A::kTextFont)}});
    mContentTextFontButton->setText(QVPatternControls::fontButtonTitle(mContentTextFont));

    // Comes after both fonts are set, so that a call back into this pane's updateFontPanel() finds
    // the fonts of the look now selected and not those of the former one.
    if (QVDocumentHost *document = qvDocument())
        document->updateFontPanel();
}

// ---- actions

void QVEditor_Task_Pattern_Facette_Column_Alternative::columnAlternativeButtonAction(int look)
{
    // After a click the cell is checked already; the test serves a direct call with a look number.
    // A number without a cell leaves the selection alone, and the pane is merely refreshed.
    if (QAbstractButton *cell = mColumnAlternativeMatrix->button(look); cell && !cell->isChecked())
        cell->setChecked(true);
    refreshUI();
}

// Both keys are made in the same call, so the switch and the colour go to the same look, and
// sendChange2() carries them together.
void QVEditor_Task_Pattern_Facette_Column_Alternative::sendSwitchAndColor(QLatin1StringView switchBase,
                                                                          QLatin1StringView colorBase,
                                                                          bool on, const QColor &color)
{
    keepingFocus([&] { sendChange2(lookKey(switchBase), on, lookKey(colorBase), colorValue(color)); });
}

void QVEditor_Task_Pattern_Facette_Column_Alternative::headerTextButtonAction()
{
    // The font shown is stored with the switch, so that the look keeps it.
    keepingFocus([this] {
        // If refreshUI() found no font, an invalid QVariant goes out in the font's place.
        sendChange2(lookKey(A::kColumnAlternativeHeaderText), mHeaderTextButton->isChecked(),
                    lookKey(A::kColumnAlternativeHeaderTextFont),
                    mHeaderTextFont ? fontValue(*mHeaderTextFont) : QVariant());
    });
}

// Works for the cells as headerTextButtonAction() does for the header, with the font refreshUI()
// left in mContentTextFont.
void QVEditor_Task_Pattern_Facette_Column_Alternative::contentTextButtonAction()
{
    keepingFocus([this] {
        sendChange2(lookKey(A::kColumnAlternativeContentText), mContentTextButton->isChecked(),
                    lookKey(A::kColumnAlternativeContentTextFont),
                    mContentTextFont ? fontValue(*mContentTextFont) : QVariant());
    });
}

// Serves both font buttons. font is what refreshUI() last found for that button, whether the
// look's own or inherited. Without a document there is no panel to open, and the focus stays where
// it is.
void QVEditor_Task_Pattern_Facette_Column_Alternative::fontButtonAction(QToolButton *button,
                                                                        const std::optional<QFont> &font)
{
    QVDocumentHost *document = qvDocument();
    if (!document)
        return;
    button->setFocus();
    // Handed over as a single font and not as several. When none is known, the manager keeps the
    // selection it had.
    if (font)
        QVFontManager::sharedManager().setSelectedFontIsMultiple(*font, false);
    // The panel asks its target for the font to show as it comes forward:
    // the pane and its button must be that target by then, or the panel
    // shows what the former target had (the list's font, as several).
    document->setFontManagerTarget(this);
    mFontManagerButton = button;
    document->orderFrontFontPanel();
}

void QVEditor_Task_Pattern_Facette_Column_Alternative::headerTextFontButtonAction()
{
    fontButtonAction(mHeaderTextFontButton, mHeaderTextFont);
}

void QVEditor_Task_Pattern_Facette_Column_Alternative::contentTextFontButtonAction()
{
    fontButtonAction(mContentTextFontButton, mContentTextFont);
}

// A font is taken only while the pane is in its super view and a font button has been used since
// the last hide(); otherwise there would be no telling whether it is meant for the header or the
// cells.
void QVEditor_Task_Pattern_Facette_Column_Alternative::changeFont(QVFontManager &manager)
{
    if (!isInSuperView() || !mFontManagerButton)
        return;
    if (!manager.hasSelectedFont() && !manager.hasChosenFont())
        return;
    // The selected font is the starting point that convertFont() turns into the new one. This is
    // why fontButtonAction() and updateFontPanel() hand the manager the font shown for the button
    // in use.
    const QFont font = manager.convertFont(manager.selectedFont());
    // The look selected now, whichever was selected when the panel opened.
    const bool header = mFontManagerButton == mHeaderTextFontButton;
    // The switch is sent as on together with the font, so choosing a font for a look whose box was
    // off also turns its own font on.
    keepingFocus([&] {
        if (header)
            sendChange2(lookKey(A::kColumnAlternativeHeaderText), true,
                        lookKey(A::kColumnAlternativeHeaderTextFont), fontValue(font));
        else
            sendChange2(lookKey(A::kColumnAlternativeContentText), true,
                        lookKey(A::kColumnAlternativeContentTextFont), fontValue(font));
    });
}

// Gives the manager the font that goes with the button last used. With a button in use the method
// returns even if that button has no font, so the general font below is not shown in its place.
void QVEditor_Task_Pattern_Facette_Column_Alternative::updateFontPanel()
{
    QVFontManager &manager = QVFontManager::sharedManager();
    if (mFontManagerButton == mHeaderTextFontButton && mFontManagerButton) {
        if (mHeaderTextFont)
            manager.setSelectedFontIsMultiple(*mHeaderTextFont, false);
        return;
    }
    if (mFontManagerButton == mContentTextFontButton && mFontManagerButton) {
        if (mContentTextFont)
            manager.setSelectedFontIsMultiple(*mContentTextFont, false);
        return;
    }
    // No font button is in use since the pane was shown, so the style's general font is given,
    // marked as standing for several.
    if (const auto font = fontOf(styleAttribute(A::kTextFont)))
        manager.setSelectedFontIsMultiple(*font, true);
}
