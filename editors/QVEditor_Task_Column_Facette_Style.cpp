/*
 * Shows and edits the look that the selected columns have of their own: header colour and font,
 * cell background, text colour and text font, plus the numbered alternative look. A table
 * describes the five settings, and the building, refreshing and action code all work from it by
 * index. A refresh resolves the value to show for each setting and keeps it in mColors or mFonts;
 * the actions later send these held values to the document when a setting is switched on. Font
 * choices take a longer way: the pane makes itself the document's font target, remembers which
 * button asked, and receives the result in changeFont.
 */
#include "editors/QVEditor_Task_Column_Facette_Style.h"

#include "controls/QVFontPanel.h"
#include "document/QVListDocument.h"
#include "editors/QVEditorImages.h"
#include "editors/QVEditorTexts.h"
#include "model/QVList.h"
#include "model/QVStyleAttributes.h"
#include "values/gui/QVColorAdditions.h"
#include "values/gui/QVFontAdditions.h"
#include "window/QVDocumentHost.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QToolButton>

namespace {

using L = QVListDocument::ColumnLook;
using A = QVStyleAttributes;

// One row of the table behind the pane. The two looks name what a column stores itself, a switch
// and a value; the string keys name where refreshUI searches in the list's style when the column
// has no value of its own.
struct StyleSetting
{
    const char *captionKey;
    // Decides the kind of button built, whether the value is held in mFonts or mColors, and which
    // actions accept the setting.
    bool font;
    L onLook, valueLook;
    // The two alternative keys are not used as they stand: A::alternativeKey combines them with
    // the number of the alternative look. The style keys are looked up directly, the second one
    // when the first gives no usable value.
    QLatin1StringView alternativeSwitch, alternativeValue, styleKey, secondStyleKey;
};

// The index is not checked, so callers must pass 0 to SettingCount - 1. The rows must stay in the
// order of the Setting values, since a setting is used directly as the index here and in
// mSwitches, mValues, mColors and mFonts.
const StyleSetting &styleSetting(int setting)
{
    // Marks a setting that has no second style key; refreshUI then skips that lookup.
    static const QLatin1StringView none;
    static const StyleSetting settings[] = {
        {"QVEditor_Task_Style_Header_Color", false, L::HeaderForeground, L::HeaderForegroundColor,
         A::kColumnAlternativeHeaderForeground, A::kColumnAlternativeHeaderForegroundColor,
         A::kColumnHeaderForegroundColor, none},
        {"QVEditor_Task_Style_Header_Font", true, L::HeaderText, L::HeaderTextFont,
         A::kColumnAlternativeHeaderText, A::kColumnAlternativeHeaderTextFont, A::kColumnHeaderTextFont,
         A::kTextFont},
        {"QVEditor_Task_Style_Background", false, L::Background, L::BackgroundColor,
         A::kColumnAlternativeContentBackground, A::kColumnAlternativeContentBackgroundColor,
         A::kBackgroundColor, none},
        {"QVEditor_Task_Style_Text_Color", false, L::Foreground, L::ForegroundColor,
         A::kColumnAlternativeContentForeground, A::kColumnAlternativeContentForegroundColor,
         A::kForegroundColor, none},
        {"QVEditor_Task_Style_Text_Font", true, L::Text, L::TextFont, A::kColumnAlternativeContentText,
         A::kColumnAlternativeContentTextFont, A::kTextFont, none},
    };
    return settings[setting];
}

// The last resort of the colour settings.
QColor styleLastResort(int setting)
{
    // Used by refreshUI when neither the column, its alternative nor the style yields a colour, so
    // that a colour setting still has something to show and to send. Fonts have no such fallback
    // and may stay unset.
    switch (setting) {
    case QVEditor_Task_Column_Facette_Style::HeaderForeground:
        return QApplication::palette().color(QPalette::Mid);
    case QVEditor_Task_Column_Facette_Style::ContentBackground:
        return Qt::white;
    default:
        return Qt::black;
    }
}

// Draws the framed colour sample for a button, with a lighter frame when disabled. An invalid
// colour gives an empty frame.
QIcon styleSwatch(const QColor &color, bool enabled)
{
    // The same size as the icon size set in buildView, so the sample is shown unscaled.
    QPixmap pixmap(28, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(enabled ? 110 : 170, enabled ? 110 : 170, enabled ? 110 : 170));
    painter.setBrush(color.isValid() ? color : QColor(Qt::transparent));
    // A one pixel outline reaches one pixel beyond the width and height given to drawRect. The
    // rectangle is therefore reduced to 27 by 13, which keeps the right and bottom edges inside
    // the 28 by 14 pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// A colour button that also takes colours dropped on it.
class StyleColorButton : public QToolButton
{
public:
    StyleColorButton(QWidget *parent, std::function<void(const QColor &)> dropped)
        : QToolButton(parent), mDropped(std::move(dropped))
    {
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // Without accepting the enter event no drop would follow, so this check keeps drags
        // without a colour, and drags over a disabled button, away from dropEvent.
        if (isEnabled() && event->mimeData()->hasColor())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        // The cast gives an invalid colour when the data holds none, and the drop is then ignored.
        const QColor color = qvariant_cast<QColor>(event->mimeData()->colorData());
        if (color.isValid() && mDropped) {
            event->acceptProposedAction();
            mDropped(color);
        }
    }

private:
    std::function<void(const QColor &)> mDropped;
};

} // namespace

QVEditor_Task_Column_Facette_Style::QVEditor_Task_Column_Facette_Style()
{
    buildView();
}

QVEditor_Task_Column_Facette_Style::~QVEditor_Task_Column_Facette_Style()
{
    // fontButtonAction hands the document a pointer to this pane. It is withdrawn here too, in
    // case the pane is destroyed without having been hidden, so that no font change is sent to a
    // deleted object.
    if (QVDocumentHost *document = qvDocument())
        document->clearFontManagerTarget(this);
}

void QVEditor_Task_Column_Facette_Style::registerPane()
{
    Registry::setFactory(kStyle, [] { return std::make_unique<QVEditor_Task_Column_Facette_Style>(); });
}

void QVEditor_Task_Column_Facette_Style::buildView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("QVEditor_Task_Column_Facette_Style"));
    auto *grid = new QGridLayout(view);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    for (int setting = 0; setting < SettingCount; ++setting) {
        const StyleSetting &s = styleSetting(setting);
        auto *box = new QCheckBox(QVEditorText(s.captionKey), view);
        // Three states are needed because the selected columns can disagree about a switch. The
        // middle state is meant for display; settingButtonAction turns it into a plain on when a
        // click lands there.
        box->setTristate(true);
        mSwitches[setting] = box;
        // The clicked signal is sent for the user's clicks and not for setCheckState, so a refresh
        // can set the boxes without sending commands to the document.
        connect(box, &QCheckBox::clicked, this, [this, setting] { settingButtonAction(Setting(setting)); });
        QToolButton *button = nullptr;
        if (s.font) {
            button = new QToolButton(view);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            connect(button, &QToolButton::clicked, this,
                    [this, setting] { fontButtonAction(Setting(setting)); });
        } else {
            button = new StyleColorButton(
                view, [this, setting](const QColor &color) { colorWellAction(Setting(setting), color); });
            button->setIconSize(QSize(28, 14));
            button->setToolTip(QVEditorText("QVEditor_Task_Style_Choose_Color"));
            connect(button, &QToolButton::clicked, this, [this, setting] {
                // A colour dialog of its own that stays open beside the editor.
                auto *dialog = new QColorDialog(mColors[setting], mValues[setting]->window());
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                dialog->setWindowModality(Qt::NonModal);
                // The guarded pointer becomes null when the pane is deleted, and a colour
                // confirmed after that does nothing. The dialog itself is the context of the
                // connection, so the connection ends with the dialog.
                QPointer<QVEditor_Task_Column_Facette_Style> self(this);
                connect(dialog, &QColorDialog::colorSelected, dialog, [self, setting](const QColor &color) {
                    if (self)
                        self->colorWellAction(Setting(setting), color);
                });
                dialog->show();
            });
        }
        mValues[setting] = button;
        // Header settings on the left, cell settings on the right.
        const bool header = setting <= HeaderText;
        // Each side counts its rows from 0. The text colour, for example, is at index 3 and the
        // background at index 2, so it goes to row 3 - 2 = 1 on the right.
        const int row = header ? setting : setting - ContentBackground;
        grid->addWidget(box, row, header ? 0 : 2);
        grid->addWidget(button, row, header ? 1 : 3, Qt::AlignLeft);
    }
    mColumnAlternativeButton = new QCheckBox(QVEditorText("QVEditor_Task_Properties_Alternative"), view);
    connect(mColumnAlternativeButton, &QCheckBox::clicked, this, [this] { columnAlternativeButtonAction(); });
    mColumnAlternativeMatrix = new QButtonGroup(this);
    auto *alternatives = new QWidget(view);
    auto *layout = new QHBoxLayout(alternatives);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int number = 1; number <= 4; ++number) {
        auto *cell = new QToolButton(alternatives);
        cell->setCheckable(true);
        cell->setFixedSize(28, 24);
        cell->setToolTip(QVEditorText("QVEditor_Task_Alternative_Look").arg(number));
        // The button's id is the alternative's number, 1 to 4. The click handler passes it on as
        // it is, and refreshUI compares it with the number read from the columns.
        mColumnAlternativeMatrix->addButton(cell, number);
        layout->addWidget(cell);
    }
    layout->addStretch(1);
    connect(mColumnAlternativeMatrix, &QButtonGroup::idClicked, this,
            [this](int number) { columnAlternativeMatrixAction(number); });
    // Row 3 is the first one free below both sides, as the cell settings take rows 0 to 2.
    grid->addWidget(mColumnAlternativeButton, 3, 0);
    grid->addWidget(alternatives, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    QWidget::setTabOrder(mColumnAlternativeButton, mColumnAlternativeMatrix->button(1));
    setView(view);
    ambianceDidChange();
}

void QVEditor_Task_Column_Facette_Style::ambianceDidChange()
{
    // Runs when the view is built and again each time the pane is shown, so the digit images are
    // renewed even if the pane was hidden in the meantime.
    for (int number = 1; number <= 4; ++number)
        QVEditorImages::setButtonImage(*mColumnAlternativeMatrix->button(number), QString::number(number),
                                       QVEditorImages::digit(number));
}

QWidget *QVEditor_Task_Column_Facette_Style::firstKeyView() const
{
    return mColumnAlternativeButton;
}

QWidget *QVEditor_Task_Column_Facette_Style::lastKeyView() const
{
    return mValues[ContentText];
}

QAbstractButton &QVEditor_Task_Column_Facette_Style::alternativeCell(int number) const
{
    return *mColumnAlternativeMatrix->button(number);
}

void QVEditor_Task_Column_Facette_Style::show(QWidget *host)
{
    QVEditor_Task_Column_Facette::show(host);
    ambianceDidChange();
    // Fills the controls from the current selection, which may have changed while the pane was
    // hidden.
    refreshUI();
}

void QVEditor_Task_Column_Facette_Style::hide()
{
    // The font panel goes back to the document.
    if (QVDocumentHost *document = qvDocument())
        document->clearFontManagerTarget(this);
    // With -1 no font button is waiting for the panel: changeFont ignores what arrives, and
    // updateFontPanel falls back to the style's text font.
    mColumnFontManagerButton = -1;
    QVEditor_Task_Column_Facette::hide();
}

QString QVEditor_Task_Column_Facette_Style::fontButtonTitle(const std::optional<QFont> &font)
{
    if (!font)
        return QString();
    // A font set in pixels reports a point size of -1, so its pixel size is shown instead. The
    // title drops fractions: 10.5 points appear as "(10)".
    const qreal size = font->pointSizeF() > 0 ? font->pointSizeF() : font->pixelSize();
    return QStringLiteral("%1 (%2)").arg(font->family()).arg(int(size));
}

// Gives the selected columns in selection order, without duplicates and without indexes outside
// the visible columns. With three visible columns, a selection of 2, -1, 2, 5 gives just 2. The
// result is empty without a document, which refreshUI treats like an empty selection.
QList<quint32> QVEditor_Task_Column_Facette_Style::selectedColumns() const
{
    QList<quint32> columns;
    QVDocumentHost *document = qvDocument();
    if (!document)
        return columns;
    const QVList &list = document->listDocument().list();
    for (int column : document->listDocument().selection().columns)
        if (column >= 0 && quint32(column) < list.numberOfVisibleColumns() &&
            !columns.contains(quint32(column)))
            columns.append(quint32(column));
    return columns;
}

// Puts the held font or colour on its button. The colour sample depends on whether the button is
// enabled, so the enabled state must be set before this is called.
void QVEditor_Task_Column_Facette_Style::showValue(Setting setting)
{
    QToolButton *button = mValues[setting];
    if (styleSetting(setting).font) {
        button->setText(fontButtonTitle(mFonts[setting]));
        if (mFonts[setting]) {
            QFont shown = *mFonts[setting];
            // The button is written in the chosen font but at 13 points at most, so a large font
            // doesn't stretch the pane; a font without a point size is drawn at 12. The title
            // still gives the real size.
            shown.setPointSizeF(qMin<qreal>(shown.pointSizeF() > 0 ? shown.pointSizeF() : 12, 13));
            button->setFont(shown);
        }
    } else {
        button->setIcon(styleSwatch(mColors[setting], button->isEnabled()));
    }
}

// The state without a usable selection: everything is unchecked and disabled, and the values come
// from the list's style. It must also work without a document, in which case the two lookups below
// return their fallbacks.
void QVEditor_Task_Column_Facette_Style::disableAll()
{
    QVDocumentHost *document = qvDocument();
    const QVList *list = document ? &document->listDocument().list() : nullptr;
    auto styleColor = [list](QLatin1StringView key, const QColor &fallback) {
        if (list)
            if (const auto color = A::colorOf(list->currentStyleAttribute(QString(key))))
                return QVColorAdditions::qvColorFromValue(*color);
        return fallback;
    };
    auto styleFont = [list](QLatin1StringView key) -> std::optional<QFont> {
        if (list)
            if (const auto font = A::fontOf(list->currentStyleAttribute(QString(key))))
                return QVFontAdditions::qvFontFromValue(*font);
        return std::nullopt;
    };
    mColumnAlternativeButton->setChecked(false);
    mColumnAlternativeButton->setEnabled(false);
    // An exclusive group refuses to uncheck its checked button. Exclusivity is lifted while the
    // cells are cleared, otherwise the last chosen alternative would stay marked.
    mColumnAlternativeMatrix->setExclusive(false);
    for (QAbstractButton *cell : mColumnAlternativeMatrix->buttons()) {
        cell->setChecked(false);
        cell->setEnabled(false);
    }
    mColumnAlternativeMatrix->setExclusive(true);
    for (int setting = 0; setting < SettingCount; ++setting) {
        mSwitches[setting]->setCheckState(Qt::Unchecked);
        mSwitches[setting]->setEnabled(false);
        mValues[setting]->setEnabled(false);
    }
    mColors[HeaderForeground] = styleColor(A::kForegroundColor, Qt::black);
    mColors[ContentBackground] = styleColor(A::kBackgroundColor, Qt::white);
    mColors[ContentForeground] = styleColor(A::kForegroundColor, Qt::black);
    // The held fonts stay; the buttons show the style's.
    std::optional<QFont> header = styleFont(A::kColumnHeaderTextFont);
    if (!header)
        header = styleFont(A::kTextFont);
    // Set directly and not through showValue, which would display the fonts still held from the
    // last selection.
    mValues[HeaderText]->setText(fontButtonTitle(header));
    mValues[ContentText]->setText(fontButtonTitle(styleFont(A::kTextFont)));
    for (Setting setting : {HeaderForeground, ContentBackground, ContentForeground})
        showValue(setting);
}

void QVEditor_Task_Column_Facette_Style::refreshUI()
{
    QVDocumentHost *document = qvDocument();
    const QList<quint32> columns = selectedColumns();
    if (!document || columns.isEmpty()) {
        disableAll();
        return;
    }
    QVListDocument &core = document->listDocument();
    const QVList &list = core.list();
    // Reads one look from all selected columns. No result means that they differ, while an invalid
    // value means that they agree on having none; the callers rely on this difference. Two invalid
    // values count as equal whatever valuesEqual says.
    auto common = [&](L look) -> std::optional<QVariant> {
        std::optional<QVariant> found;
        for (quint32 column : columns) {
            const QVariant value = core.columnLookOfColumnAtIndex(look, column);
            if (!found)
                found = value;
            else if (!A::valuesEqual(*found, value) && (found->isValid() || value.isValid()))
                return std::nullopt;
        }
        return found;
    };
    // The alternative look.
    const std::optional<QVariant> alternative = common(L::Alternative);
    // Columns that all use alternative 2 give 2. Columns using 2 and 3 differ and give 0, the same
    // as no alternative: the box and the cells are then unchecked, and no alternative values are
    // looked up below.
    const qint64 number = alternative ? alternative->toLongLong() : 0;
    mColumnAlternativeButton->setChecked(number != 0);
    // Lifted as in disableAll, since with number 0 no cell may remain checked.
    mColumnAlternativeMatrix->setExclusive(false);
    for (QAbstractButton *cell : mColumnAlternativeMatrix->buttons())
        cell->setChecked(mColumnAlternativeMatrix->id(cell) == number);
    mColumnAlternativeMatrix->setExclusive(true);
    mColumnAlternativeButton->setEnabled(true);
    for (QAbstractButton *cell : mColumnAlternativeMatrix->buttons())
        cell->setEnabled(true);

    for (int setting = 0; setting < SettingCount; ++setting) {
        const StyleSetting &s = styleSetting(setting);
        const std::optional<QVariant> on = common(s.onLook);
        const bool switched = on && A::isOn(*on);
        // Columns that disagree show the middle state. They also count as not switched, so no own
        // value is read for them.
        mSwitches[setting]->setCheckState(!on        ? Qt::PartiallyChecked
                                          : switched ? Qt::Checked
                                                     : Qt::Unchecked);
        mSwitches[setting]->setEnabled(true);
        // The first found: own, alternative, style, last resort.
        QVariant value;
        // If the columns all have the switch on but hold different values, there is no common one,
        // and the search goes on as if they had none.
        if (switched)
            if (const std::optional<QVariant> own = common(s.valueLook); own && own->isValid())
                value = *own;
        // The style must both define a value for this alternative and have its switch on; a value
        // whose switch is off is passed over.
        if (!value.isValid() && number != 0 &&
            A::isOn(list.currentStyleAttribute(A::alternativeKey(s.alternativeSwitch, number))))
            value = list.currentStyleAttribute(A::alternativeKey(s.alternativeValue, number));
        // A value of the wrong kind, such as one that can't be read as a font for a font setting,
        // is replaced here just like a missing one.
        if (!value.isValid() || (s.font ? !A::fontOf(value) : !A::colorOf(value)))
            value = list.currentStyleAttribute(QString(s.styleKey));
        if ((!value.isValid() || (s.font && !A::fontOf(value))) && !s.secondStyleKey.isEmpty())
            value = list.currentStyleAttribute(QString(s.secondStyleKey));
        if (s.font) {
            const auto font = A::fontOf(value);
            mFonts[setting] =
                font ? std::optional<QFont>(QVFontAdditions::qvFontFromValue(*font)) : std::nullopt;
        } else {
            const auto color = A::colorOf(value);
            mColors[setting] = color ? QVColorAdditions::qvColorFromValue(*color) : styleLastResort(setting);
        }
        // Must come before showValue, which draws the sample's frame by the enabled state.
        mValues[setting]->setEnabled(true);
        showValue(Setting(setting));
    }
}

// ---- actions

void QVEditor_Task_Column_Facette_Style::settingButtonAction(Setting setting)
{
    QVDocumentHost *document = qvDocument();
    if (!document)
        return;
    QVListDocument &core = document->listDocument();
    const StyleSetting &s = styleSetting(setting);
    // A click on a mixed box turns it on.
    const bool on = mSwitches[setting]->checkState() != Qt::Unchecked;
    mSwitches[setting]->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    QWidget *focus = QApplication::focusWidget();
    if (on) {
        // The value shown so far is stored as the columns' own, so switching on starts from what
        // the button displays. If no font is held, just the switch is set.
        core.setColumnLook(s.onLook, true);
        if (s.font) {
            if (mFonts[setting])
                core.setColumnLook(
                    s.valueLook, QVariant::fromValue(QVFontAdditions::qvFontValueFromFont(*mFonts[setting])));
        } else {
            core.setColumnLook(
                s.valueLook, QVariant::fromValue(QVColorAdditions::qvColorValueFromColor(mColors[setting])));
        }
    } else {
        // The stored value is not touched. Once a refresh has run with the switch off, the pane
        // holds the alternative's or the style's value, and switching on again starts from that
        // one.
        core.setColumnLook(s.onLook, false);
    }
    if (focus)
        focus->setFocus();
}

void QVEditor_Task_Column_Facette_Style::colorWellAction(Setting setting, const QColor &color)
{
    QVDocumentHost *document = qvDocument();
    const StyleSetting &s = styleSetting(setting);
    // Reached from both the dialog and a drop, so the checks are made here for both.
    if (!document || s.font || !color.isValid())
        return;
    QVListDocument &core = document->listDocument();
    // Choosing a colour also switches the own colour on.
    core.setColumnLook(s.onLook, true);
    core.setColumnLook(s.valueLook, QVariant::fromValue(QVColorAdditions::qvColorValueFromColor(color)));
}

void QVEditor_Task_Column_Facette_Style::fontButtonAction(Setting setting)
{
    QVDocumentHost *document = qvDocument();
    if (!document || !styleSetting(setting).font)
        return;
    QVFontManager &manager = QVFontManager::sharedManager();
    // Gives the panel the font shown on the button as a single, not mixed, selection.
    if (mFonts[setting])
        manager.setSelectedFontIsMultiple(*mFonts[setting], false);
    // The pane and its button are the panel's target before it comes
    // forward and asks what to show.
    document->setFontManagerTarget(this);
    mColumnFontManagerButton = setting;
    document->orderFrontFontPanel();
}

void QVEditor_Task_Column_Facette_Style::changeFont(QVFontManager &manager)
{
    QVDocumentHost *document = qvDocument();
    // Does nothing unless a font button of this pane has asked for the panel since the pane was
    // last hidden.
    if (!document || mColumnFontManagerButton < 0)
        return;
    if (!manager.hasSelectedFont() && !manager.hasChosenFont())
        return;
    const QFont font = manager.convertFont(manager.selectedFont());
    const StyleSetting &s = styleSetting(mColumnFontManagerButton);
    QVListDocument &core = document->listDocument();
    QWidget *focus = QApplication::focusWidget();
    // As with colours, choosing a font also switches the setting on, since refreshUI reads an own
    // value only while its switch is on.
    core.setColumnLook(s.onLook, true);
    core.setColumnLook(s.valueLook, QVariant::fromValue(QVFontAdditions::qvFontValueFromFont(font)));
    if (focus)
        focus->setFocus();
}

void QVEditor_Task_Column_Facette_Style::updateFontPanel()
{
    QVFontManager &manager = QVFontManager::sharedManager();
    // The font of the button that asked is shown as a single selection. Without such a button, or
    // when it holds no font, the style's text font is shown and marked as multiple.
    if (mColumnFontManagerButton >= 0 && mFonts[mColumnFontManagerButton]) {
        manager.setSelectedFontIsMultiple(*mFonts[mColumnFontManagerButton], false);
        return;
    }
    if (QVDocumentHost *document = qvDocument())
        if (const auto font =
                A::fontOf(document->listDocument().list().currentStyleAttribute(QString(A::kTextFont))))
            manager.setSelectedFontIsMultiple(QVFontAdditions::qvFontFromValue(*font), true);
}

void QVEditor_Task_Column_Facette_Style::columnAlternativeButtonAction()
{
    // Checking the box starts with alternative 1, and another is then picked in the cells.
    // Unchecking sends 0, which refreshUI reads as no alternative.
    if (QVDocumentHost *document = qvDocument())
        document->listDocument().setColumnAlternative(mColumnAlternativeButton->isChecked() ? 1 : 0);
}

void QVEditor_Task_Column_Facette_Style::columnAlternativeMatrixAction(int number)
{
    // The number is the id of the clicked cell, 1 to 4. Clicking the cell already checked doesn't
    // clear it, as the group is exclusive; the check box is the way back to none.
    if (QVDocumentHost *document = qvDocument())
        document->listDocument().setColumnAlternative(number);
}
