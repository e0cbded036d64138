/*
 * Builds a dialog with one check box per entry of kComponents and turns the ticked boxes into a
 * flag word. The index into kComponents is also the index into mButtons, so that table sets order,
 * titles and flags alike. Each toggle runs checkButtons, which keeps OK enabled only while some
 * flag is ticked. getTaskComponentsSheet shows the dialog and, at its end, hands the caller's map
 * back with the flags added.
 */
#include "window/sheets/QVGetSingleTaskComponents.h"

#include "model/QVTask.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/sheets/QVSheetSupport.h"
#include "window/sheets/QVTaskComponents.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

using QVSheetSupport::text;

using QVTaskComponents::kComponents;

QVGetSingleTaskComponents::QVGetSingleTaskComponents(const QVariantMap &info, quint32 taskFlags,
                                                     QWidget *parent)
    : QDialog(parent), mTaskInfo(info), mTaskFlags(taskFlags)
{
    setObjectName(QStringLiteral("QVGetSingleTaskComponents"));
    setWindowTitle(text("Composants_Titre"));
    mMessageField = new QLabel(this);
    mMessageField->setObjectName(QStringLiteral("messageField"));
    mMessageField->setWordWrap(true);
    mMessageField->setText(text("Composants_Message_Simple")
                               .arg(info.value(QString::fromLatin1(kSourceNameKey)).toString(),
                                    info.value(QString::fromLatin1(kDestinationNameKey)).toString()));
    auto *box = new QGroupBox(text("Composants_A_Copier"), this);
    auto *grid = new QGridLayout(box);
    for (size_t i = 0; i < kComponents.size(); ++i) {
        mButtons[i] = new QCheckBox(text(kComponents[i].title), box);
        mButtons[i]->setObjectName(QString::fromLatin1(kComponents[i].name));
        // Row i % 3 and column i / 3 fill the grid downwards, three to a column: index 4 lands in
        // row 1, column 1.
        grid->addWidget(mButtons[i], int(i % 3), int(i / 3));
        connect(mButtons[i], &QCheckBox::toggled, this, [this] { checkButtons(); });
    }
    QDialogButtonBox *buttons = QVSheetSupport::okCancelButtons(this, text("Copier"));
    // The buttons are found by the object names okCancelButtons gives them, so a name changed
    // there leaves these pointers null.
    mOkButton = buttons->findChild<QPushButton *>(QStringLiteral("okButton"));
    mCancelButton = buttons->findChild<QPushButton *>(QStringLiteral("cancelButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mMessageField);
    layout->addWidget(box);
    mContent = new QVBoxLayout;
    layout->addLayout(mContent);
    layout->addWidget(buttons);
    // Virtual calls made during construction stop at this class, so a subclass's setTaskFlags or
    // checkButtons does not run here; the qualified name makes that plain. The boxes and mOkButton
    // must already exist.
    QVGetSingleTaskComponents::setTaskFlags(taskFlags);
}

void QVGetSingleTaskComponents::getTaskComponentsSheet(QVSheetPresenter &presenter, QWidget *window,
                                                       const QVariantMap &info, quint32 taskFlags,
                                                       DidEnd didEnd)
{
    auto *sheet = new QVGetSingleTaskComponents(info, taskFlags, window);
    presenter.beginSheet(sheet, [sheet, didEnd = std::move(didEnd)](int result) {
        // The info is read from the widgets before the sheet is given up, and deleteLater leaves
        // the object alive until the event loop can delete it, as it may still be in its own
        // signal handling.
        const QVariantMap filled = sheet->endInfo();
        sheet->deleteLater();
        if (didEnd)
            didEnd(filled, result == QDialog::Accepted ? 1 : 0);
    });
}

void QVGetSingleTaskComponents::setTaskFlags(quint32 flags)
{
    for (size_t i = 0; i < kComponents.size(); ++i) {
        const bool on = flags & kComponents[i].flag;
        mButtons[i]->setChecked(on);
        mButtons[i]->setEnabled(on);
    }
    // setChecked emits toggled only when the state changes. With flags 0 on fresh boxes nothing
    // toggles, so without this call OK would stay enabled.
    checkButtons();
}

quint32 QVGetSingleTaskComponents::checkedFlags() const
{
    quint32 flags = 0;
    for (size_t i = 0; i < kComponents.size(); ++i)
        if (mButtons[i]->isChecked())
            flags |= kComponents[i].flag;
    return flags;
}

QCheckBox *QVGetSingleTaskComponents::componentButton(quint32 flag) const
{
    for (size_t i = 0; i < kComponents.size(); ++i)
        if (kComponents[i].flag == flag)
            return mButtons[i];
    return nullptr;
}

QVariantMap QVGetSingleTaskComponents::endInfo() const
{
    QVariantMap info = mTaskInfo;
    // insert replaces a value already under this key; the caller's other entries pass through.
    info.insert(QString::fromLatin1(kFlagsKey), qulonglong(checkedFlags()));
    return info;
}

void QVGetSingleTaskComponents::checkButtons()
{
    if (mOkButton)
        mOkButton->setEnabled(checkedFlags() != 0);
}
