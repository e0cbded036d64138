#pragma once
// The column style pane (column pane 2): the look the selected columns have
// over what the style gives them. Five own settings (header text colour,
// header font, cell background, cell text colour, cell font), each a
// three-state check box (mixed when the columns disagree) beside a colour
// or font button, and which of the style's alternative looks (1 to 4) the
// columns use. A shown value is the columns' own when they share one that
// is switched on, else the alternative look's, else the style's, else a
// last resort. The font buttons route the font panel to the pane while it
// is shown.
#include "editors/QVEditor_Task_Column_Facette.h"
#include "platform/QVFoundationValues.h"
#include "values/gui/QVFontManager.h"

#include <QColor>
#include <QFont>

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QToolButton;

class QVEditor_Task_Column_Facette_Style : public QVEditor_Task_Column_Facette, public QVFontPanelTarget
{
    Q_OBJECT
public:
    // The five settings, in the order they are read.
    enum Setting
    {
        HeaderForeground,
        HeaderText,
        ContentBackground,
        ContentForeground,
        ContentText,
        SettingCount
    };

    QVEditor_Task_Column_Facette_Style();
    ~QVEditor_Task_Column_Facette_Style() override;
    static void registerPane();

    quint32 identification() const override { return kStyle; }
    QWidget *firstKeyView() const override;
    QWidget *lastKeyView() const override;
    void show(QWidget *host) override;
    void hide() override;
    void refreshUI() override;

    // QVFontPanelTarget
    void changeFont(QVFontManager &manager) override;
    void updateFontPanel() override;

    // A font's title on its button: "%@ (%i)".
    static QString fontButtonTitle(const std::optional<QFont> &font);

    // --- the controls and their actions
    QCheckBox &settingButton(Setting setting) const { return *mSwitches[setting]; }
    QToolButton &valueButton(Setting setting) const { return *mValues[setting]; }
    QCheckBox &alternativeButton() const { return *mColumnAlternativeButton; }
    QAbstractButton &alternativeCell(int number) const;
    // The colour or font a setting's button shows.
    QColor shownColor(Setting setting) const { return mColors[setting]; }
    std::optional<QFont> shownFont(Setting setting) const { return mFonts[setting]; }

    void settingButtonAction(Setting setting);
    // A colour chosen for a colour setting (its button's dialog, a drop).
    void colorWellAction(Setting setting, const QColor &color);
    void fontButtonAction(Setting setting);
    void columnAlternativeButtonAction();
    void columnAlternativeMatrixAction(int number);

private:
    void buildView();
    void ambianceDidChange();
    QList<quint32> selectedColumns() const;
    void showValue(Setting setting);
    void disableAll();

    QCheckBox *mSwitches[SettingCount] = {};
    QToolButton *mValues[SettingCount] = {};
    QColor mColors[SettingCount];
    std::optional<QFont> mFonts[SettingCount];
    QCheckBox *mColumnAlternativeButton = nullptr;
    QButtonGroup *mColumnAlternativeMatrix = nullptr;
    // Which font button opened the font panel last (-1 none).
    int mColumnFontManagerButton = -1;
};
