/*
 * Offers a pop-up of number formats with OK and Cancel, and hands the chosen formatter to a
 * continuation. The menu and mFormatters are filled side by side, one list entry per item, so that
 * the current index of the menu finds its formatter directly. getSheetForWindow() creates the
 * sheet, fills it and passes it to the presenter; when the sheet ends, the selection is read, the
 * sheet is scheduled for deletion and the caller's function is run, in that order.
 */
#include "editors/QVGetNumberFormatter.h"

#include "editors/QVEditorTexts.h"
#include "platform/QVBundle.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVSheetPresenter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QVGetNumberFormatter::QVGetNumberFormatter(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(kObjectName));
    setWindowTitle(QVEditorText("QVGetNumberFormatter_Title"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QVEditorText("QVGetNumberFormatter_Message"), this);
    label->setWordWrap(true);
    layout->addWidget(label);
    mFormatMenu = new QComboBox(this);
    mFormatMenu->setObjectName(QStringLiteral("mFormatMenu"));
    mFormatMenu->setMinimumWidth(260);
    layout->addWidget(mFormatMenu);
    auto *buttons = new QDialogButtonBox(this);
    mOkButton = buttons->addButton(QVAlert::okButtonTitle(), QDialogButtonBox::AcceptRole);
    mCancelButton =
        buttons->addButton(QVLocalizedString(QStringLiteral("Annuler")), QDialogButtonBox::RejectRole);
    mOkButton->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void QVGetNumberFormatter::setAllowNumbers(bool, bool allowCheckBoxes, bool allowScores,
                                           const QList<QVNumberFormatterConstPtr> &durations)
{
    // Plain numbers have no entry: the pane converts to them without asking.
    mFormatMenu->clear();
    // Both lists are emptied together: a formatter left over here would shift each later index
    // against the menu.
    mFormatters.clear();
    auto add = [this](const QString &title, QVNumberFormatterConstPtr formatter) {
        mFormatMenu->addItem(title);
        mFormatters.append(std::move(formatter));
    };
    // A separator takes an index of its own in the combo box, so a null goes into mFormatters to
    // keep step. With every kind allowed and two durations, 0 to 2 are check boxes, 3 a separator,
    // 4 the score, 5 a separator, 6 and 7 the durations.
    auto separator = [this] {
        if (mFormatMenu->count() == 0)
            return;
        mFormatMenu->insertSeparator(mFormatMenu->count());
        mFormatters.append(nullptr);
    };
    auto formatter = [](const char *format) {
        auto made = std::make_shared<QVNumberFormatter>();
        made->setFormat(QString::fromLatin1(format));
        return QVNumberFormatterConstPtr(made);
    };
    if (allowCheckBoxes) {
        add(QVLocalizedString(QStringLiteral("QV_Number_Format_CheckBox_Mini")), formatter("CheckBox, mini"));
        add(QVLocalizedString(QStringLiteral("QV_Number_Format_CheckBox_Small")),
            formatter("CheckBox, small"));
        add(QVLocalizedString(QStringLiteral("QV_Number_Format_CheckBox_Regular")),
            formatter("CheckBox, regular"));
    }
    if (allowScores) {
        separator();
        add(QVLocalizedString(QStringLiteral("QV_Number_Format_Score_5")), formatter("Score, 5"));
    }
    if (!durations.isEmpty()) {
        separator();
        for (const QVNumberFormatterConstPtr &duration : durations)
            if (duration)
                add(duration->durationName(), duration);
    }
    // Item 0 is a real format whenever there is one, since separator() adds nothing to an empty
    // menu.
    if (mFormatMenu->count() > 0)
        mFormatMenu->setCurrentIndex(0);
    // With no format to pick, only Cancel can end the sheet through its buttons.
    mOkButton->setEnabled(mFormatMenu->count() > 0);
}

QVNumberFormatterConstPtr QVGetNumberFormatter::selectedFormatter() const
{
    const int index = mFormatMenu->currentIndex();
    // An empty menu has the index -1, which gives null here, as does a separator's entry.
    return index >= 0 && index < mFormatters.size() ? mFormatters[index] : nullptr;
}

QStringList QVGetNumberFormatter::itemTitles() const
{
    QStringList titles;
    for (int i = 0; i < mFormatMenu->count(); ++i)
        titles << (mFormatters.value(i) ? mFormatMenu->itemText(i) : QString());
    return titles;
}

QVGetNumberFormatter *
QVGetNumberFormatter::getSheetForWindow(QVSheetPresenter &presenter, QWidget *window, bool allowNumbers,
                                        bool allowCheckBoxes, bool allowScores,
                                        const QList<QVNumberFormatterConstPtr> &durations, Ended ended)
{
    auto *sheet = new QVGetNumberFormatter(window);
    sheet->setAllowNumbers(allowNumbers, allowCheckBoxes, allowScores, durations);
    // The guard turns null if the sheet is destroyed before it ends, for instance along with its
    // parent window; `ended` is then not called.
    QPointer<QVGetNumberFormatter> guard(sheet);
    presenter.beginSheet(sheet, [guard, ended = std::move(ended)](int result) {
        if (!guard)
            return;
        // The shared pointer is taken before the deletion is scheduled, so the formatter outlives
        // the sheet. It is passed on for Cancel too: the receiver must look at the return code
        // before using it.
        const QVNumberFormatterConstPtr chosen = guard->selectedFormatter();
        guard->deleteLater();
        if (ended)
            ended(chosen, result == QDialog::Accepted ? 1 : 0);
    });
    return sheet;
}
