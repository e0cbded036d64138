/*
 * Builds and runs the pane of one kind of row, with a Keys table saying which style attributes its
 * controls read and write. The fill and text controls are on the left, the line, height and relief
 * on the right; the empty line has no text controls and treats its height differently. refreshUI
 * brings the style into the controls and remembers the height and font shown, which the height
 * field's end of editing and the font panel later rely on. The actions send changes through the
 * base class, often a switch and its value together. While its font is being chosen the pane is
 * the document's font target, and it has to give that role up when hidden or destroyed.
 */
#include "editors/QVEditor_Task_Pattern_Facette_Row.h"

#include "appearance/QVRelief.h"
#include "editors/QVEditorTexts.h"
#include "editors/QVEditor_Task_Pattern_Controls.h"
#include "model/QVStyleAttributes.h"
#include "table/QVListTableLayout.h"
#include "window/QVDocumentHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include <cmath>

using A = QVStyleAttributes;

namespace {
// Fills the places of the text keys that the empty line does not have.
const QLatin1StringView none;
} // namespace

// The entries go by position, in the same order in all five tables: fill, text colour, font,
// height, line, relief. Most are keys of the same type, so the compiler would not notice two of
// them swapped, and a control would then edit another's attribute.
const QVEditor_Task_Pattern_Facette_Row::Keys &QVEditor_Task_Pattern_Facette_Row::columnHeaderKeys()
{
    // The header's height and relief keys begin with "g".
    static const Keys keys{kColumn_Header,
                           "QVEditor_Task_Pattern_Facette_Column_Header",
                           A::kColumnHeaderBackground,
                           A::kColumnHeaderBackgroundColor,
                           A::kColumnHeaderBackgroundAlpha,
                           A::kColumnHeaderForeground,
                           A::kColumnHeaderForegroundColor,
                           A::kColumnHeaderText,
                           A::kColumnHeaderTextFont,
                           A::kColumnHeaderTextEase,
                           A::kColumnHeaderLine,
                           A::kColumnHeaderLineColor,
                           A::kColumnHeaderLineThickness,
                           A::kColumnHeaderRelief};
    return keys;
}

const QVEditor_Task_Pattern_Facette_Row::Keys &QVEditor_Task_Pattern_Facette_Row::totalKeys()
{
    static const Keys keys{kTotal,
                           "QVEditor_Task_Pattern_Facette_Total",
                           A::kTotalBackground,
                           A::kTotalBackgroundColor,
                           A::kTotalBackgroundAlpha,
                           A::kTotalForeground,
                           A::kTotalForegroundColor,
                           A::kTotalText,
                           A::kTotalTextFont,
                           A::kTotalTextEase,
                           A::kTotalLine,
                           A::kTotalLineColor,
                           A::kTotalLineThickness,
                           A::kTotalRelief};
    return keys;
}

const QVEditor_Task_Pattern_Facette_Row::Keys &QVEditor_Task_Pattern_Facette_Row::cumulKeys()
{
    static const Keys keys{kCumul,
                           "QVEditor_Task_Pattern_Facette_Cumul",
                           A::kCumulBackground,
                           A::kCumulBackgroundColor,
                           A::kCumulBackgroundAlpha,
                           A::kCumulForeground,
                           A::kCumulForegroundColor,
                           A::kCumulText,
                           A::kCumulTextFont,
                           A::kCumulTextEase,
                           A::kCumulLine,
                           A::kCumulLineColor,
                           A::kCumulLineThickness,
                           A::kCumulRelief};
    return keys;
}

const QVEditor_Task_Pattern_Facette_Row::Keys &QVEditor_Task_Pattern_Facette_Row::sousTotalKeys()
{
    static const Keys keys{kSous_Total,
                           "QVEditor_Task_Pattern_Facette_Sous_Total",
                           A::kSousTotalBackground,
                           A::kSousTotalBackgroundColor,
                           A::kSousTotalBackgroundAlpha,
                           A::kSousTotalForeground,
                           A::kSousTotalForegroundColor,
                           A::kSousTotalText,
                           A::kSousTotalTextFont,
                           A::kSousTotalTextEase,
                           A::kSousTotalLine,
                           A::kSousTotalLineColor,
                           A::kSousTotalLineThickness,
                           A::kSousTotalRelief};
    return keys;
}

const QVEditor_Task_Pattern_Facette_Row::Keys &QVEditor_Task_Pattern_Facette_Row::ligneVideKeys()
{
    // The four text places are left without a key. The height place holds a whole row height here,
    // where the other tables give an extra height added to the text, which is why refreshUI and
    // fieldValue treat it apart.
    static const Keys keys{kLigne_Vide,
                           "QVEditor_Task_Pattern_Facette_Ligne_Vide",
                           A::kLigneVideBackground,
                           A::kLigneVideBackgroundColor,
                           A::kLigneVideBackgroundAlpha,
                           none,
                           none,
                           none,
                           none,
                           A::kLigneVideTextHeight,
                           A::kLigneVideLine,
                           A::kLigneVideLineColor,
                           A::kLigneVideLineThickness,
                           A::kLigneVideRelief};
    return keys;
}

QVEditor_Task_Pattern_Facette_Row::QVEditor_Task_Pattern_Facette_Row(const Keys &keys) : mKeys(keys)
{
    // The controls depend on mKeys, since hasText decides which of them are created, so the keys
    // have to be set before this call.
    buildView();
}

QVEditor_Task_Pattern_Facette_Row::~QVEditor_Task_Pattern_Facette_Row()
{
    // The document may still hold this pane as its font target; left there, it would point at a
    // destroyed object. There may also be no document.
    if (QVDocumentHost *document = qvDocument())
        document->clearFontManagerTarget(this);
}

void QVEditor_Task_Pattern_Facette_Row::buildView()
{
    auto *view = new QWidget;
    view->setObjectName(QString::fromLatin1(mKeys.viewName));
    auto *grid = new QGridLayout(view);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);

    // Makes a number field whose signals pass the field itself. The handlers find its style key
    // from that pointer in fieldKey, so a field added here needs a case there too or its changes
    // are dropped.
    auto field = [this, view](double minimum, double maximum, double step, const QString &suffix) {
        auto *text = new QVPatternNumberField(view);
        text->setRange(minimum, maximum);
        text->setStepperRange(minimum, maximum);
        text->setSingleStep(step);
        text->setSuffix(suffix);
        connect(text, &QVPatternNumberField::stepped, this, [this, text] { stepperAction(text); });
        connect(text, &QVPatternNumberField::editingEnded, this,
                [this, text] { controlTextDidEndEditing(text); });
        return text;
    };
    auto caption = [view](const char *key) {
        auto *label = new QLabel(QVEditorText(key), view);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };

    // Left: what fills the row and its text; right: its line, height and relief.
    mBackgroundButton = new QCheckBox(QVEditorText("QVLayout_Background"), view);
    mBackgroundColorWell = new QVPatternColorWell(view);
    mBackgroundAlphaTitle = caption("QVLayout_Opacity");
    mBackgroundAlphaText = field(0, 100, 10, QStringLiteral(" %"));
    connect(mBackgroundButton, &QCheckBox::clicked, this, [this] { backgroundColorButtonAction(); });
    connect(mBackgroundColorWell, &QVPatternColorWell::colorChosen, this,
            [this] { backgroundColorWellAction(); });
    grid->addWidget(mBackgroundButton, 0, 0);
    grid->addWidget(mBackgroundColorWell, 0, 1, Qt::AlignLeft);
    grid->addWidget(mBackgroundAlphaTitle, 1, 0);
    grid->addWidget(mBackgroundAlphaText, 1, 1, Qt::AlignLeft);
    // The empty line creates none of these controls, so code that touches them has to test hasText
    // first.
    if (mKeys.hasText()) {
        mForegroundButton = new QCheckBox(QVEditorText("QVLayout_Text_Color"), view);
        mForegroundColorWell = new QVPatternColorWell(view);
        connect(mForegroundButton, &QCheckBox::clicked, this, [this] { foregroundColorButtonAction(); });
        connect(mForegroundColorWell, &QVPatternColorWell::colorChosen, this,
                [this] { foregroundColorWellAction(); });
        mTextButton = new QCheckBox(QVEditorText("QVLayout_Own_Font"), view);
        mTextFontButton = new QToolButton(view);
        mTextFontButton->setObjectName(QStringLiteral("mTextFontButton"));
        mTextFontButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        mTextFontButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        mTextFontButton->setMinimumWidth(130);
        connect(mTextButton, &QCheckBox::clicked, this, [this] { textButtonAction(); });
        connect(mTextFontButton, &QToolButton::clicked, this, [this] { textFontButtonAction(); });
        grid->addWidget(mForegroundButton, 2, 0);
        grid->addWidget(mForegroundColorWell, 2, 1, Qt::AlignLeft);
        grid->addWidget(mTextButton, 3, 0);
        grid->addWidget(mTextFontButton, 3, 1);
    }
    // The spare height goes below the four rows in use, 0 to 3, which keeps both halves at the
    // top.
    grid->setRowStretch(4, 1);

    // Columns 0 and 1 are the left half, 2 is the gap, 3 and 4 are the right half, and 5 takes the
    // spare width.
    const int right = 3;
    mLineButton = new QCheckBox(QVEditorText("QVLayout_Line"), view);
    mLineColorWell = new QVPatternColorWell(view);
    mLineThicknessTitle = caption("QVLayout_Thickness");
    mLineThicknessText = field(0, 20, 1, QStringLiteral(" pt"));
    connect(mLineButton, &QCheckBox::clicked, this, [this] {
        keepingFocus([this] {
            sendChange2(key(mKeys.line), mLineButton->isChecked(), key(mKeys.lineColor),
                        colorValue(mLineColorWell->color()));
        });
    });
    // Choosing a line colour also turns the line on, as the other wells of this pane do with their
    // switches.
    connect(mLineColorWell, &QVPatternColorWell::colorChosen, this, [this] {
        keepingFocus([this] {
            sendChange2(key(mKeys.line), true, key(mKeys.lineColor), colorValue(mLineColorWell->color()));
        });
    });
    grid->addWidget(mLineButton, 0, right);
    grid->addWidget(mLineColorWell, 0, right + 1, Qt::AlignLeft);
    grid->addWidget(mLineThicknessTitle, 1, right);
    grid->addWidget(mLineThicknessText, 1, right + 1, Qt::AlignLeft);
    mTextHeightText = field(0, 100, 1, QStringLiteral(" pt"));
    // An extra height may be a fraction, such as 1.25 pt; the empty line's height is in whole
    // points. The range given above is only a start for the empty line, as refreshUI replaces it
    // from the computed height.
    mTextHeightText->setDecimals(mKeys.hasText() ? 2 : 0);
    grid->addWidget(caption(mKeys.hasText() ? "QVLayout_Extra_Height" : "QVLayout_Height"), 2, right);
    grid->addWidget(mTextHeightText, 2, right + 1, Qt::AlignLeft);
    // The pop-up stays empty until show fills it from the relief store.
    mReliefPopUpButton = new QComboBox(view);
    mReliefPopUpButton->setObjectName(QStringLiteral("mReliefPopUpButton"));
    mReliefPopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(mReliefPopUpButton, &QComboBox::activated, this,
            [this](int index) { reliefPopUpButtonAction(index); });
    grid->addWidget(caption("QVLayout_Relief"), 3, right);
    grid->addWidget(mReliefPopUpButton, 3, right + 1, Qt::AlignLeft);
    grid->setColumnMinimumWidth(2, 28);
    grid->setColumnStretch(5, 1);

    // The tab order is set by hand because it differs from the layout: after the left half it goes
    // to the height and the relief, and only then up to the line's controls.
    QWidget::setTabOrder(mBackgroundButton, mBackgroundColorWell);
    QWidget::setTabOrder(mBackgroundColorWell, mBackgroundAlphaText);
    QWidget *previous = mBackgroundAlphaText;
    if (mKeys.hasText()) {
        for (QWidget *next : std::initializer_list<QWidget *>{mForegroundButton, mForegroundColorWell,
                                                              mTextButton, mTextFontButton}) {
            QWidget::setTabOrder(previous, next);
            previous = next;
        }
    }
    // The chain ends at the line thickness, which lastKeyView answers; the two have to change
    // together.
    for (QWidget *next : std::initializer_list<QWidget *>{mTextHeightText, mReliefPopUpButton, mLineButton,
                                                          mLineColorWell, mLineThicknessText}) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
    setView(view);
}

QWidget *QVEditor_Task_Pattern_Facette_Row::firstKeyView() const
{
    // The first control of the tab chain set in buildView, and one that every row pane has.
    return mBackgroundButton;
}

QWidget *QVEditor_Task_Pattern_Facette_Row::lastKeyView() const
{
    return mLineThicknessText;
}

void QVEditor_Task_Pattern_Facette_Row::show(QWidget *host)
{
    QVEditor_Task_Pattern_Facette::show(host);
    // The reliefs as the store has them now: no relief, the built-in ones,
    // then the definitions.
    const QSignalBlocker block(mReliefPopUpButton);
    // The items have to be in place before refreshUI, which selects the row's relief by its code.
    // The blocker lasts until the end of the method, so neither the refill nor the selection is
    // signalled.
    QVRelief::sharedManager().updateBreakPopUpMenu(mReliefPopUpButton);
    refreshUI();
}

void QVEditor_Task_Pattern_Facette_Row::hide()
{
    // The font panel goes back to the document.
    mTextFontButtonFont.reset();
    // With the remembered font already dropped, updateFontPanel gives the panel nothing until the
    // next refreshUI.
    if (QVDocumentHost *document = qvDocument())
        document->clearFontManagerTarget(this);
    QVEditor_Task_Pattern_Facette::hide();
}

void QVEditor_Task_Pattern_Facette_Row::refreshUI()
{
    auto switchOf = [this](QLatin1StringView name) { return styleSwitch(key(name)); };
    auto colorOr = [this](QLatin1StringView name, const QColor &fallback) {
        return colorOf(styleAttribute(name)).value_or(fallback);
    };
    auto numberOr = [this](QLatin1StringView name, double fallback) {
        return A::numberOf(styleAttribute(name)).value_or(fallback);
    };
    // The table's general background, shown for a row that has no fill of its own; black when the
    // style has none either.
    const QColor general = colorOr(A::kBackgroundColor, Qt::black);

    const bool background = switchOf(mKeys.background);
    mBackgroundButton->setChecked(background);
    // The row's own colour shows only while its switch is on. With the switch off the well shows
    // the general colour, even if the row has one stored.
    mBackgroundColorWell->setColor(
        background ? colorOf(styleAttribute(mKeys.backgroundColor)).value_or(general) : general);
    mBackgroundAlphaText->showValue(numberOr(mKeys.backgroundAlpha, 100));

    if (mKeys.hasText()) {
        // The text colour follows the same rule as the fill, falling back on the general text
        // colour.
        const bool foreground = switchOf(mKeys.foreground);
        const QColor text = colorOr(A::kForegroundColor, Qt::black);
        mForegroundButton->setChecked(foreground);
        mForegroundColorWell->setColor(
            foreground ? colorOf(styleAttribute(mKeys.foregroundColor)).value_or(text) : text);
        const bool own = switchOf(mKeys.text);
        mTextButton->setChecked(own);
        // The font is looked for in two steps: the row's own if its switch is on, then the table's
        // general font. It can still be missing after both, and the button's title is then made
        // from an empty optional.
        std::optional<QFont> font = own ? fontOf(styleAttribute(mKeys.textFont)) : std::nullopt;
        if (!font)
            font = fontOf(styleAttribute(A::kTextFont));
        mTextFontButton->setText(QVPatternControls::fontButtonTitle(font));
        // The button stays usable with the switch off, because choosing a font turns the switch on
        // in changeFont.
        mTextFontButton->setEnabled(true);
        mTextFontButtonFont = font;
        // The remembered font is set just before this, since updateFontPanel hands that very value
        // to the font manager when the pane is the target.
        if (QVDocumentHost *document = qvDocument())
            document->updateFontPanel();

        // Kept as the value last shown, so that controlTextDidEndEditing can tell a real edit from
        // a field that was only passed through.
        mTextHeight = float(numberOr(mKeys.height, 0));
        mTextHeightText->setRange(0, 100);
        mTextHeightText->setStepperRange(0, 100);
        mTextHeightText->showValue(mTextHeight);
    } else {
        // The empty line's whole height: the computed one when it has none.
        QVDocumentHost *document = qvDocument();
        const double computed = document ? document->layout().computedLigneVideHeight() : 0;
        // A stored height of 0 counts as none. With a computed height of 17.5, a row without its
        // own shows 17, can be typed from 0 to 175 and stepped from 1 to 175. Typing 0 therefore
        // goes back to the computed height, and the stepper cannot reach that by accident.
        qint64 height = qint64(numberOr(mKeys.height, 0));
        if (height == 0)
            height = qint64(computed);
        mTextHeightText->setRange(0, std::trunc(computed * 10));
        mTextHeightText->setStepperRange(1, computed * 10);
        mTextHeight = float(height);
        mTextHeightText->showValue(double(height));
    }

    mLineButton->setChecked(switchOf(mKeys.line));
    // Unlike the fill and text wells, this one shows the stored line colour even while the line is
    // off, and white when there is none.
    mLineColorWell->setColor(colorOr(mKeys.lineColor, Qt::white));
    mLineThicknessText->showValue(numberOr(mKeys.lineThickness, 1));

    const QVariant relief = styleAttribute(mKeys.relief);
    bool fixedColor = false;
    if (relief.isValid()) {
        // The code is matched with the items' data, not their position, because the list of
        // reliefs changes with the definitions in the store.
        const quint32 code = A::unsignedOf(relief);
        QVPatternControls::selectItemWithTag(*mReliefPopUpButton, code);
        fixedColor = QVRelief::sharedManager().reliefWithCodeFixedColor(code);
    } else {
        // Without a relief the first item, no relief, is shown. The pop-up is still empty if show
        // has not filled it yet, and -1 then selects nothing.
        const QSignalBlocker block(mReliefPopUpButton);
        mReliefPopUpButton->setCurrentIndex(mReliefPopUpButton->count() > 0 ? 0 : -1);
    }
    // A relief that brings its own colours leaves nothing to the well.
    if (fixedColor)
        mBackgroundColorWell->setColor(Qt::transparent);
    // This comes last in the refresh because it overrides the colour that the well was given
    // above. The well opens again as soon as a relief without fixed colours is chosen.
    mBackgroundColorWell->setEnabled(!fixedColor);
}

// ---- actions

void QVEditor_Task_Pattern_Facette_Row::backgroundColorButtonAction()
{
    // The colour sent is the one on screen. When the switch was off that is the general
    // background, so a row turned on starts out with the colour it was already showing.
    keepingFocus([this] {
        sendChange2(key(mKeys.background), mBackgroundButton->isChecked(), key(mKeys.backgroundColor),
                    colorValue(mBackgroundColorWell->color()));
    });
}

void QVEditor_Task_Pattern_Facette_Row::backgroundColorWellAction()
{
    // The switch is sent as on whatever the box says; refreshUI is what ticks the box.
    keepingFocus([this] {
        sendChange2(key(mKeys.background), true, key(mKeys.backgroundColor),
                    colorValue(mBackgroundColorWell->color()));
    });
}

void QVEditor_Task_Pattern_Facette_Row::foregroundColorButtonAction()
{
    // The empty line has no text switch or well to read.
    if (!mKeys.hasText())
        return;
    keepingFocus([this] {
        sendChange2(key(mKeys.foreground), mForegroundButton->isChecked(), key(mKeys.foregroundColor),
                    colorValue(mForegroundColorWell->color()));
    });
}

void QVEditor_Task_Pattern_Facette_Row::foregroundColorWellAction()
{
    if (!mKeys.hasText())
        return;
    // As with the fill, a chosen text colour takes effect at once because its switch is sent on
    // with it.
    keepingFocus([this] {
        sendChange2(key(mKeys.foreground), true, key(mKeys.foregroundColor),
                    colorValue(mForegroundColorWell->color()));
    });
}

void QVEditor_Task_Pattern_Facette_Row::textButtonAction()
{
    if (!mKeys.hasText())
        return;
    // The switch stores no font: turned on, the row keeps showing the
    // general font until one is chosen; turned off, a chosen one goes.
    keepingFocus(
        [this] { sendChange2(key(mKeys.text), mTextButton->isChecked(), key(mKeys.textFont), QVariant()); });
}

void QVEditor_Task_Pattern_Facette_Row::textFontButtonAction()
{
    QVDocumentHost *document = qvDocument();
    // Without a document there is nobody to bring the font panel forward or to hold the target.
    if (!mKeys.hasText() || !document)
        return;
    mTextFontButton->setFocus();
    // The panel starts from the row's own font, whatever the switch says, then from the general
    // one. If neither exists the manager keeps the font it had.
    std::optional<QFont> font = fontOf(styleAttribute(mKeys.textFont));
    if (!font)
        font = fontOf(styleAttribute(A::kTextFont));
    if (font)
        QVFontManager::sharedManager().setSelectedFontIsMultiple(*font, false);
    // The panel asks its target for the font to show as it comes forward:
    // the pane is that target by then, or the panel would show what the
    // former target had (the list's font, as several).
    document->setFontManagerTarget(this);
    document->orderFrontFontPanel();
}

void QVEditor_Task_Pattern_Facette_Row::changeFont(QVFontManager &manager)
{
    // The font manager may call while the pane is not on screen; its changes are then not meant
    // for this row.
    if (!mKeys.hasText() || !isInSuperView())
        return;
    // With neither a selected nor a chosen font there is nothing to convert.
    if (!manager.hasSelectedFont() && !manager.hasChosenFont())
        return;
    // The conversion starts from the manager's selected font, so that has to be this row's font
    // beforehand. textFontButtonAction and updateFontPanel set it. The result is sent with the
    // switch on, so the new font shows even if the row used the general one before.
    const QFont font = manager.convertFont(manager.selectedFont());
    keepingFocus([this, &font] { sendChange2(key(mKeys.text), true, key(mKeys.textFont), fontValue(font)); });
}

void QVEditor_Task_Pattern_Facette_Row::updateFontPanel()
{
    // Empty while the pane is hidden, and in the empty line's pane, where refreshUI never sets it;
    // the manager is then left alone.
    if (mTextFontButtonFont)
        QVFontManager::sharedManager().setSelectedFontIsMultiple(*mTextFontButtonFont, false);
}

void QVEditor_Task_Pattern_Facette_Row::reliefPopUpButtonAction(int index)
{
    if (index < 0 || index >= mReliefPopUpButton->count())
        return;
    // An item without data has no relief code, so choosing it changes nothing.
    const QVariant code = mReliefPopUpButton->itemData(index);
    if (!code.isValid())
        return;
    sendChange(key(mKeys.relief), qint64(code.toLongLong()));
    mReliefPopUpButton->setFocus();
}

QString QVEditor_Task_Pattern_Facette_Row::fieldKey(const QVPatternNumberField *field) const
{
    // The fields are told apart by pointer. An unknown one gives an empty key, which both callers
    // take as a reason to send nothing.
    if (field == mBackgroundAlphaText)
        return key(mKeys.backgroundAlpha);
    if (field == mLineThicknessText)
        return key(mKeys.lineThickness);
    if (field == mTextHeightText)
        return key(mKeys.height);
    return QString();
}

QVariant QVEditor_Task_Pattern_Facette_Row::fieldValue(const QVPatternNumberField *field) const
{
    // The empty line's height is a whole number of points.
    if (field == mTextHeightText && !mKeys.hasText())
        return qint64(field->value());
    // The other fields are sent as doubles, so an extra height of 1.25 keeps its fraction.
    return field->value();
}

void QVEditor_Task_Pattern_Facette_Row::stepperAction(QVPatternNumberField *field)
{
    const QString name = fieldKey(field);
    if (name.isEmpty())
        return;
    // A step is sent without being compared with mTextHeight, unlike the end of typing.
    keepingFocus([this, field, &name] { sendChange(name, fieldValue(field)); });
}

void QVEditor_Task_Pattern_Facette_Row::controlTextDidEndEditing(QVPatternNumberField *field)
{
    // The height test below matters most for the empty line. With none stored and 17 shown from
    // the computed height, merely tabbing through the field would otherwise send 17 and fix the
    // height there. The field's double is narrowed to float first because mTextHeight is a float:
    // 2.35 kept as a float is not equal to the double 2.35, and would look edited.
    const QString name = fieldKey(field);
    if (name.isEmpty())
        return;
    // An unchanged height sends nothing; the document drops the other
    // fields' unchanged values itself.
    if (field == mTextHeightText && float(field->value()) == mTextHeight)
        return;
    sendChange(name, fieldValue(field));
}
