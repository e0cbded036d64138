#pragma once
// The find and replace bar above the tables: a find field, a replace field,
// the result, previous and next, the options (four match modes and the case
// choice), the replace button with its target (the selected cells or every
// displayed cell) and a close button. The headless document finds, selects
// and replaces; the bar holds the settings and shows the result.
#include "appearance/QVGradientView.h"
#include "document/QVFindOptions.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class QVDocument;

class QVFindBar : public QVGradientView
{
    Q_OBJECT
public:
    // The tags of the options menu besides the modes 0 to 3.
    static constexpr int kCaseTag = 100;
    static constexpr int kInertTag = 200;
    // The targets of replace.
    static constexpr int kTargetSelection = 0;
    static constexpr int kTargetEveryCell = 1;

    explicit QVFindBar(QVDocument &document, QWidget *parent = nullptr);

    // The find menu's actions (tag 1 show or hide, 2 next, 3 previous, 7
    // use the selection); nothing in the work display types.
    void performFindPanelAction(int tag);
    void showBar();
    void hideBar();
    bool isShown() const { return !isHidden(); }

    QString findText() const;
    void setFindText(const QString &text);
    QString replaceText() const;
    void setReplaceText(const QString &text);
    QString findResult() const;
    void setFindResult(const QString &text);
    // A replace undone (no texts: the result is cleared) or redone (its
    // find text, replace text and result shown again).
    void showReplaceTexts(const QStringList &texts);
    quint32 mode() const { return mOptions.mode; }
    void setMode(quint32 mode);
    bool caseInsensitive() const { return mOptions.caseInsensitive; }
    void setCaseInsensitive(bool on);
    int replaceTarget() const;
    void setReplaceTarget(int target);
    QVFindOptions options() const;

    bool findNext();
    bool findPrevious();
    // Replaces in the target as one step, and shows how many cells; over
    // every cell of a long list behind the progress sheet.
    void replace();
    void useSelectionForFind();
    // Whether the replace button would act.
    bool canReplace() const;
    bool canFind() const;

    void updateFindButtons();
    void updateReplaceTargetMatrix();
    void updateOnSelectionChange();

    QLineEdit &findField() const { return *mFindField; }
    QLineEdit &replaceField() const { return *mReplaceField; }
    QToolButton &previousButton() const { return *mPrevious; }
    QToolButton &nextButton() const { return *mNext; }
    QPushButton &replaceButton() const { return *mReplaceButton; }
    QToolButton &optionsButton() const { return *mOptionsButton; }
    QMenu &optionsMenu() const { return *mOptionsMenu; }

private:
    void optionChosen(int tag);
    void updateOptionsMenu();
    void showFoundCell();

    QVDocument &mDocument;
    QVFindOptions mOptions;
    QLineEdit *mFindField;
    QLineEdit *mReplaceField;
    QLabel *mResult;
    QToolButton *mPrevious;
    QToolButton *mNext;
    QToolButton *mOptionsButton;
    QMenu *mOptionsMenu;
    QPushButton *mReplaceButton;
    QRadioButton *mTargetSelection;
    QRadioButton *mTargetEveryCell;
    QButtonGroup *mTarget;
    QToolButton *mClose;
};
