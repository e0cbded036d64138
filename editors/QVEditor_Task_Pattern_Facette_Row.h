#pragma once
// The panes of the special rows: column header, total, running sum,
// subtotal and empty line. One implementation fed by a table of the row
// kind's keys; the empty line has no text colour and no font, and its
// height is the row's whole height rather than an addition.
//
// Mechanics every layout pane shares:
// - a switch sends its state with its well's colour, as one step; choosing
//   a colour in the well sends the same pair with the switch on;
// - a number field's arrows send the new value at once; typing in it sends
//   the value when the field is left (the height field only when it changed);
// - a pop-up sends its item's code, then keeps the focus;
// - the font button hands the shown font to the font panel and makes the
//   pane the document's font target until the pane hides;
// - the focus is noted before a change and given back after it.
#include "editors/QVEditor_Task_Pattern_Facette.h"
#include "values/gui/QVFontManager.h"

#include <QLatin1StringView>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class QVPatternColorWell;
class QVPatternNumberField;

class QVEditor_Task_Pattern_Facette_Row : public QVEditor_Task_Pattern_Facette, public QVFontPanelTarget
{
    Q_OBJECT
public:
    // The keys of one row kind. The empty line leaves the text colour and
    // font keys empty, and its height key is the row's whole height.
    struct Keys
    {
        quint32 identification;
        const char *viewName;
        QLatin1StringView background, backgroundColor, backgroundAlpha;
        QLatin1StringView foreground, foregroundColor;
        QLatin1StringView text, textFont;
        QLatin1StringView height;
        QLatin1StringView line, lineColor, lineThickness;
        QLatin1StringView relief;
        bool hasText() const { return !text.isEmpty(); }
    };
    static const Keys &columnHeaderKeys();
    static const Keys &totalKeys();
    static const Keys &cumulKeys();
    static const Keys &sousTotalKeys();
    static const Keys &ligneVideKeys();

    explicit QVEditor_Task_Pattern_Facette_Row(const Keys &keys);
    ~QVEditor_Task_Pattern_Facette_Row() override;

    const Keys &keys() const { return mKeys; }
    quint32 identification() const override { return mKeys.identification; }
    QWidget *firstKeyView() const override;
    QWidget *lastKeyView() const override;
    void show(QWidget *host) override;
    void hide() override;
    void refreshUI() override;

    // QVFontPanelTarget
    void changeFont(QVFontManager &manager) override;
    void updateFontPanel() override;

    // --- the controls (no text colour and font controls for the empty line)
    QCheckBox *backgroundButton() const { return mBackgroundButton; }
    QVPatternColorWell *backgroundColorWell() const { return mBackgroundColorWell; }
    QVPatternNumberField *backgroundAlphaText() const { return mBackgroundAlphaText; }
    QCheckBox *foregroundButton() const { return mForegroundButton; }
    QVPatternColorWell *foregroundColorWell() const { return mForegroundColorWell; }
    QCheckBox *textButton() const { return mTextButton; }
    QToolButton *textFontButton() const { return mTextFontButton; }
    std::optional<QFont> textFontButtonFont() const { return mTextFontButtonFont; }
    QVPatternNumberField *textHeightText() const { return mTextHeightText; }
    float textHeight() const { return mTextHeight; }
    QCheckBox *lineButton() const { return mLineButton; }
    QVPatternColorWell *lineColorWell() const { return mLineColorWell; }
    QVPatternNumberField *lineThicknessText() const { return mLineThicknessText; }
    QComboBox *reliefPopUpButton() const { return mReliefPopUpButton; }

    // --- actions
    void backgroundColorButtonAction();
    void backgroundColorWellAction();
    void foregroundColorButtonAction();
    void foregroundColorWellAction();
    void textButtonAction();
    void textFontButtonAction();
    void reliefPopUpButtonAction(int index);
    // A field's arrows, and the end of typing in it.
    void stepperAction(QVPatternNumberField *field);
    void controlTextDidEndEditing(QVPatternNumberField *field);

private:
    void buildView();
    QString key(QLatin1StringView name) const { return QString(name); }
    QString fieldKey(const QVPatternNumberField *field) const;
    QVariant fieldValue(const QVPatternNumberField *field) const;

    const Keys &mKeys;
    QCheckBox *mBackgroundButton = nullptr;
    QVPatternColorWell *mBackgroundColorWell = nullptr;
    QLabel *mBackgroundAlphaTitle = nullptr;
    QVPatternNumberField *mBackgroundAlphaText = nullptr;
    QCheckBox *mForegroundButton = nullptr;
    QVPatternColorWell *mForegroundColorWell = nullptr;
    QCheckBox *mTextButton = nullptr;
    QToolButton *mTextFontButton = nullptr;
    std::optional<QFont> mTextFontButtonFont;
    QVPatternNumberField *mTextHeightText = nullptr;
    float mTextHeight = 0;
    QCheckBox *mLineButton = nullptr;
    QVPatternColorWell *mLineColorWell = nullptr;
    QLabel *mLineThicknessTitle = nullptr;
    QVPatternNumberField *mLineThicknessText = nullptr;
    QComboBox *mReliefPopUpButton = nullptr;
};
