/*
 * Edits two stored defaults, a maximum count and an on/off flag, through a text field with a
 * stepper beside it and a check box. Loading reads both values into members that stand for the
 * stored state and fills the controls from them. The slots keep field and stepper in step and mark
 * the pane edited when a control differs from those members. Nothing is written until saving,
 * which first refuses an invalid count, then stores and announces the values that differ.
 */
#include "services/QVPreferencePaneQuickSearch.h"

#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUserDefaults.h"
#include "services/QVPreferencesController.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

using QVLocalized::text;

namespace {

// Keeps the keyboard in the maximum's field while its text is not a valid
// count, as a field that refuses to end editing does.
class QVMaximumRecentField : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    // The base class runs first, so the usual end of editing happens before the focus is fetched
    // back. The visibility and active-window tests let the focus go when the pane is hidden or the
    // user turns to another window. text() is the field's own here, not the localisation function.
    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        if (!QVPreferencePaneQuickSearch::isValidMaximumText(text()) && isVisible() &&
            window()->isActiveWindow())
            setFocus(Qt::OtherFocusReason);
    }
};

} // namespace

QString QVPreferencePaneQuickSearch::paneNameKey() const
{
    return QStringLiteral("QV_Preference_Pane_Quick_Search");
}

bool QVPreferencePaneQuickSearch::isValidMaximumText(const QString &value)
{
    // toInt leaves ok false for an empty text, letters, a fraction or a number too large for int,
    // so these fail just as 0 and 100 do, while " 20 " passes after trimming.
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    return ok && number >= kMinimum && number <= kMaximum;
}

bool QVPreferencePaneQuickSearch::controlTextShouldEndEditing() const
{
    return !mMaxRecentSearchesText || isValidMaximumText(mMaxRecentSearchesText->text());
}

QWidget *QVPreferencePaneQuickSearch::makeView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("QVPreferencePaneQuickSearch"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(text("Preference_Quick_Search_Max_Recent")));
    mMaxRecentSearchesText = new QVMaximumRecentField;
    mMaxRecentSearchesText->setObjectName(QStringLiteral("maxRecentSearches"));
    mMaxRecentSearchesText->setFixedWidth(48);
    mMaxRecentSearchesText->setAlignment(Qt::AlignRight);
    mMaxRecentSearchesStepper = new QSpinBox;
    mMaxRecentSearchesStepper->setObjectName(QStringLiteral("maxRecentSearchesStepper"));
    mMaxRecentSearchesStepper->setRange(kMinimum, kMaximum);
    // The stepper's arrows only: the number is typed in the field beside.
    mMaxRecentSearchesStepper->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    mMaxRecentSearchesStepper->setFrame(false);
    mMaxRecentSearchesStepper->setFixedWidth(18);
    mMaxRecentSearchesStepper->findChild<QLineEdit *>()->setVisible(false);
    row->addWidget(mMaxRecentSearchesText);
    row->addWidget(mMaxRecentSearchesStepper);
    row->addWidget(new QLabel(text("Preference_Quick_Search_Searches")));
    row->addStretch(1);
    layout->addLayout(row);
    mListRecentSearchesButton = new QCheckBox(text("Preference_Quick_Search_List_Recent"));
    mListRecentSearchesButton->setObjectName(QStringLiteral("listRecentSearches"));
    layout->addWidget(mListRecentSearchesButton);
    auto *note = new QLabel(text("Preference_Quick_Search_Note"));
    note->setWordWrap(true);
    QPalette dim = note->palette();
    dim.setColor(QPalette::WindowText, dim.color(QPalette::PlaceholderText));
    note->setPalette(dim);
    layout->addWidget(note);
    layout->addStretch(1);

    // textEdited comes from typing and not from setText, so filling the field in load() or from
    // the stepper does not lead back to controlTextDidChange(). The stepper's valueChanged makes
    // no such distinction, which is why its setValue calls sit behind a signal blocker.
    connect(mMaxRecentSearchesText, &QLineEdit::textEdited, this,
            &QVPreferencePaneQuickSearch::controlTextDidChange);
    connect(mMaxRecentSearchesText, &QLineEdit::editingFinished, this,
            &QVPreferencePaneQuickSearch::controlTextDidEndEditing);
    connect(mMaxRecentSearchesStepper, &QSpinBox::valueChanged, this,
            &QVPreferencePaneQuickSearch::maxRecentSearchesStepperAction);
    connect(mListRecentSearchesButton, &QCheckBox::clicked, this,
            &QVPreferencePaneQuickSearch::listRecentSearchesButtonAction);
    mPaneFirstResponder = mMaxRecentSearchesText;
    view->setMinimumWidth(440);
    return view;
}

void QVPreferencePaneQuickSearch::load()
{
    paneView();
    mMaxRecentSearches =
        QVUserDefaults::intValueForKeyInDefaultValue(QLatin1String(kMaxRecentSearchesKey), 20);
    mMaxRecentSearchesText->setText(QString::number(mMaxRecentSearches));
    {
        const QSignalBlocker blocker(mMaxRecentSearchesStepper);
        mMaxRecentSearchesStepper->setValue(mMaxRecentSearches);
    }
    mListRecentSearches =
        QVUserDefaults::intValueForKeyInDefaultValue(QLatin1String(kListRecentSearchesKey), 1);
    mListRecentSearchesButton->setChecked(mListRecentSearches == 1);
}

void QVPreferencePaneQuickSearch::controlTextDidChange()
{
    // Unfinished text, such as an empty field, leaves the stepper and the edited mark alone. The
    // mark is set but not taken back here: retyping the stored number leaves the pane edited, and
    // saving then finds nothing to write and clears it.
    const QString typed = mMaxRecentSearchesText->text();
    if (!isValidMaximumText(typed))
        return;
    const int value = typed.trimmed().toInt();
    {
        // Unblocked, the stepper would call maxRecentSearchesStepperAction(), which rewrites the
        // field during typing and moves the cursor to its end.
        const QSignalBlocker blocker(mMaxRecentSearchesStepper);
        mMaxRecentSearchesStepper->setValue(value);
    }
    if (value != mMaxRecentSearches)
        setEdited(true);
}

void QVPreferencePaneQuickSearch::controlTextDidEndEditing()
{
    controlTextDidChange();
}

void QVPreferencePaneQuickSearch::maxRecentSearchesStepperAction(int value)
{
    mMaxRecentSearchesText->setText(QString::number(value));
    if (value != mMaxRecentSearches)
        setEdited(true);
}

void QVPreferencePaneQuickSearch::listRecentSearchesButtonAction()
{
    // Both sides are reduced to 0 or 1 the way load() shows them, so a stored 5 with the box off
    // counts as no change.
    if ((mListRecentSearchesButton->isChecked() ? 1 : 0) != (mListRecentSearches == 1 ? 1 : 0))
        setEdited(true);
}

bool QVPreferencePaneQuickSearch::saveNotifying(bool notify)
{
    if (!mView)
        return true;
    // This test must come before the one for edits: erasing the field does not mark the pane
    // edited, so the other order would report success with an invalid count still showing.
    if (!controlTextShouldEndEditing()) {
        mMaxRecentSearchesText->setFocus(Qt::OtherFocusReason);
        if (controller() && controller()->preferencesWindow()) {
            controller()->preferencesWindow()->raise();
            controller()->preferencesWindow()->activateWindow();
        }
        return false;
    }
    if (!isEdited())
        return true;
    QVNotificationCenter &center = QVNotificationCenter::defaultCenter();
    const int maximum = mMaxRecentSearchesText->text().trimmed().toInt();
    if (maximum != mMaxRecentSearches) {
        QVUserDefaults::setIntValueForKey(maximum, QLatin1String(kMaxRecentSearchesKey));
        mMaxRecentSearches = maximum;
        if (notify)
            center.postNotificationName(QLatin1String(kMaxRecentSearchesKey));
    }
    const int list = mListRecentSearchesButton->isChecked() ? 1 : 0;
    if (list != (mListRecentSearches == 1 ? 1 : 0)) {
        QVUserDefaults::setIntValueForKey(list, QLatin1String(kListRecentSearchesKey));
        mListRecentSearches = list;
        if (notify)
            center.postNotificationName(QLatin1String(kListRecentSearchesKey));
    }
    QVUserDefaults::synchronize();
    setEdited(false);
    return true;
}

bool QVPreferencePaneQuickSearch::revertToSaved()
{
    load();
    // load() leaves the edited mark as it is, so it is cleared separately.
    setEdited(false);
    return true;
}
