#pragma once
// The layout pane of the style's four alternative column looks: a row of
// four exclusive buttons chooses the look being edited (each showing starts
// on look 1), and the controls under it show and change that look's header
// text colour and font and its cells' background, text colour and font.
//
// Keys are the look's ("…_N"). A well's colour turns its switch on in the
// same step. An own-font switch stores the font it shows with its state, so
// that a look keeps the font it was given even when the style's fonts
// change later. A font chosen in the font panel goes to the header or cell
// font of the look selected when it arrives, after the font button last used.
#include "editors/QVEditor_Task_Pattern_Facette.h"
#include "values/gui/QVFontManager.h"

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QToolButton;
class QVPatternColorWell;

class QVEditor_Task_Pattern_Facette_Column_Alternative : public QVEditor_Task_Pattern_Facette,
                                                         public QVFontPanelTarget
{
    Q_OBJECT
public:
    QVEditor_Task_Pattern_Facette_Column_Alternative();
    ~QVEditor_Task_Pattern_Facette_Column_Alternative() override;

    quint32 identification() const override { return kColumn_Alternative; }
    QWidget *firstKeyView() const override;
    QWidget *lastKeyView() const override;
    void show(QWidget *host) override;
    void hide() override;
    void refreshUI() override;

    // QVFontPanelTarget
    void changeFont(QVFontManager &manager) override;
    void updateFontPanel() override;

    // The look being edited, 1 to 4.
    int selectedLook() const;
    QAbstractButton *matrixCell(int look) const;

    QCheckBox *headerForegroundButton() const { return mHeaderForegroundButton; }
    QVPatternColorWell *headerForegroundColorWell() const { return mHeaderForegroundColorWell; }
    QCheckBox *headerTextButton() const { return mHeaderTextButton; }
    QToolButton *headerTextFontButton() const { return mHeaderTextFontButton; }
    std::optional<QFont> headerTextFont() const { return mHeaderTextFont; }
    QCheckBox *contentBackgroundButton() const { return mContentBackgroundButton; }
    QVPatternColorWell *contentBackgroundColorWell() const { return mContentBackgroundColorWell; }
    QCheckBox *contentForegroundButton() const { return mContentForegroundButton; }
    QVPatternColorWell *contentForegroundColorWell() const { return mContentForegroundColorWell; }
    QCheckBox *contentTextButton() const { return mContentTextButton; }
    QToolButton *contentTextFontButton() const { return mContentTextFontButton; }
    std::optional<QFont> contentTextFont() const { return mContentTextFont; }

    // --- actions
    void columnAlternativeButtonAction(int look);
    void headerTextButtonAction();
    void contentTextButtonAction();
    void headerTextFontButtonAction();
    void contentTextFontButtonAction();

private:
    void buildView();
    void ambianceDidChange();
    QString lookKey(QLatin1StringView base) const;
    // A switch and its well: the switch's state (or, from the well, on)
    // with the well's colour, as one step.
    void sendSwitchAndColor(QLatin1StringView switchBase, QLatin1StringView colorBase, bool on,
                            const QColor &color);
    void fontButtonAction(QToolButton *button, const std::optional<QFont> &font);

    QButtonGroup *mColumnAlternativeMatrix = nullptr;
    QCheckBox *mHeaderForegroundButton = nullptr;
    QVPatternColorWell *mHeaderForegroundColorWell = nullptr;
    QCheckBox *mHeaderTextButton = nullptr;
    QToolButton *mHeaderTextFontButton = nullptr;
    std::optional<QFont> mHeaderTextFont;
    QCheckBox *mContentBackgroundButton = nullptr;
    QVPatternColorWell *mContentBackgroundColorWell = nullptr;
    QCheckBox *mContentForegroundButton = nullptr;
    QVPatternColorWell *mContentForegroundColorWell = nullptr;
    QCheckBox *mContentTextButton = nullptr;
    QToolButton *mContentTextFontButton = nullptr;
    std::optional<QFont> mContentTextFont;
    // The font button that last opened the font panel (not owned).
    QToolButton *mFontManagerButton = nullptr;
};
