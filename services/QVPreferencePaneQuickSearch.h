#pragma once
// How many recent searches the quick-search field of a document keeps
// (1 to 99), and whether each list keeps its own. No undo: the pane
// compares with the stored values, and a maximum outside 1 to 99 refuses
// saving, switching panes, closing the window and quitting until corrected.
// Each stored change is announced by a notification named after its key.

#include "services/QVPreferencePane.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

class QVPreferencePaneQuickSearch : public QVPreferencePane
{
    Q_OBJECT
public:
    static constexpr const char *kMaxRecentSearchesKey = "QVPreference_QuickSearch_Max_Recent_Searches";
    static constexpr const char *kListRecentSearchesKey = "QVPreference_QuickSearch_List_Recent_Searches";
    static constexpr int kMinimum = 1;
    static constexpr int kMaximum = 99;

    QString paneNameKey() const override;
    QString paneClassName() const override { return QStringLiteral("QVPreferencePaneQuickSearch"); }
    void load() override;
    bool save() override { return saveNotifying(true); }
    bool shouldClose() override { return saveNotifying(true); }
    bool shouldRelease() override { return saveNotifying(false); }
    bool revertToSaved() override;

    // Whether the maximum's text is a whole number from 1 to 99.
    static bool isValidMaximumText(const QString &text);
    // Whether the field may be left: its text is valid.
    bool controlTextShouldEndEditing() const;

    QLineEdit *maxRecentSearchesText() const { return mMaxRecentSearchesText; }
    QSpinBox *maxRecentSearchesStepper() const { return mMaxRecentSearchesStepper; }
    QCheckBox *listRecentSearchesButton() const { return mListRecentSearchesButton; }

public slots:
    void controlTextDidChange();
    void controlTextDidEndEditing();
    void maxRecentSearchesStepperAction(int value);
    void listRecentSearchesButtonAction();

protected:
    QWidget *makeView() override;

private:
    bool saveNotifying(bool notify);

    int mMaxRecentSearches = 20;
    QLineEdit *mMaxRecentSearchesText = nullptr;
    QSpinBox *mMaxRecentSearchesStepper = nullptr;
    int mListRecentSearches = 1;
    QCheckBox *mListRecentSearchesButton = nullptr;
};
