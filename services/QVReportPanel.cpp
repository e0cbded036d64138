/*
 * Builds and runs a window where the user writes a text, gives a mail address, and sends the text
 * or saves it to a file. buildWindow() comes first, and needs the comment view already made;
 * resetForOpening() then fills the fields and bringToFront() shows the window. The send button has
 * two roles, told apart by mSended: it sends until a sending succeeds, then closes the window.
 * Save panels and alerts go through sheetPresenter().
 */
#include "services/QVReportPanel.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVSaveFile.h"
#include "platform/QVUserDefaults.h"
#include "services/QVWindowPlacement.h"
#include "values/gui/QVSheetPresenter.h"
#include "values/gui/QVWindowAdditions.h"
#include "values/gui/QVWindowSheetPresenter.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

using QVLocalized::text;

QVReportPanel::QVReportPanel() = default;

QVReportPanel::~QVReportPanel()
{
    // The presenter goes before the window it shows its sheets on.
    mOwnPresenter.reset();
}

// mCommentTextView must exist before this call, since its changes are connected at the end. `top`
// becomes the window's child and, with the only stretch in the column, takes the extra height when
// the window grows.
void QVReportPanel::buildWindow(const QString &title, QWidget *top)
{
    mWindow = std::make_unique<QWidget>(nullptr, Qt::Window);
    mWindow->setWindowTitle(title);
    auto *layout = new QVBoxLayout(mWindow.get());
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(top, 1);

    auto *address = new QFormLayout;
    address->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    mMailAddressTextField = new QLineEdit;
    mMailAddressTextField->setObjectName(QStringLiteral("mailAddress"));
    mMailAddressTextField->setPlaceholderText(text("QVReport_Mail_Address_Placeholder"));
    address->addRow(text("QVReport_Mail_Address_Label"), mMailAddressTextField);
    layout->addLayout(address);

    mButtonRow = new QHBoxLayout;
    mButtonRow->setSpacing(8);
    mSendProgressIndicator = new QProgressBar;
    // An empty range makes the bar a busy sign without a percentage, as the length of a sending
    // isn't known.
    mSendProgressIndicator->setRange(0, 0);
    mSendProgressIndicator->setTextVisible(false);
    mSendProgressIndicator->setMaximumWidth(80);
    mSendProgressIndicator->hide();
    mSendProgressTextField = new QLabel;
    mSendProgressTextField->setObjectName(QStringLiteral("progressText"));
    mSendProgressTextField->setWordWrap(true);
    mButtonRow->addWidget(mSendProgressIndicator);
    mButtonRow->addWidget(mSendProgressTextField, 1);
    // The buttons keep to the right while the progress text is hidden.
    mButtonRow->addStretch(0);
    mSaveButton = new QPushButton(text("QVReport_Button_Title_Save"));
    mSaveButton->setObjectName(QStringLiteral("saveButton"));
    mSaveButton->setAutoDefault(false);
    mSendButton = new QPushButton;
    mSendButton->setObjectName(QStringLiteral("sendButton"));
    mSendButton->setDefault(true);
    mButtonRow->addWidget(mSaveButton);
    mButtonRow->addWidget(mSendButton);
    layout->addLayout(mButtonRow);

    connect(mSendButton, &QPushButton::clicked, this, &QVReportPanel::sendButtonAction);
    connect(mSaveButton, &QPushButton::clicked, this, &QVReportPanel::saveButtonAction);
    // Each edit decides again whether there is anything to send.
    connect(mCommentTextView, &QPlainTextEdit::textChanged, this, &QVReportPanel::refreshUI);
    // Escape runs cancelAction() instead of closing the window directly, so both keep to one path.
    QVWindowAdditions::closeOnEscape(mWindow.get(), [this] { cancelAction(); });
}

void QVReportPanel::cancelAction()
{
    mWindow->close();
}

void QVReportPanel::setSheetPresenter(QVSheetPresenter *presenter)
{
    mPresenter = presenter;
}

QVSheetPresenter &QVReportPanel::sheetPresenter()
{
    if (mPresenter)
        return *mPresenter;
    // Made on first need and not in the constructor, because it wants the window, which exists
    // only after buildWindow().
    if (!mOwnPresenter)
        mOwnPresenter = std::make_unique<QVWindowSheetPresenter>(mWindow.get());
    return *mOwnPresenter;
}

bool QVReportPanel::isOnScreen() const
{
    // The first test makes this answer false, and not crash, before buildWindow() has run.
    return mWindow && mWindow->isVisible();
}

void QVReportPanel::bringToFront(QWidget *focus)
{
    QVWindowPlacement::centerOnFirstShow(mWindow.get());
    mWindow->show();
    mWindow->raise();
    mWindow->activateWindow();
    // Given last, once the window is up and asked to be active; null leaves the focus where it
    // was.
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void QVReportPanel::resetForOpening(const char *sendTitleKey, const char *defaultCommentKey)
{
    mSendButton->setText(text(sendTitleKey));
    // A panel that has sent once still has its closing title and role. The title above and this
    // flag go back together, or the button would say one thing and do another.
    mSended = false;
    mSendProgressTextField->clear();
    mCommentTextView->setPlainText(text(defaultCommentKey));
    // Typing replaces the invitation.
    mCommentTextView->selectAll();
    // The address typed at the last sending, or an empty field when none was stored.
    mMailAddressTextField->setText(
        QVUserDefaults::stringValueForKeyInDefaultValue(QLatin1String(kMailAddressKey), QString()));
    refreshUI();
}

void QVReportPanel::refreshUI()
{
    // Spaces and line ends alone count as no text: " \n" leaves the button off.
    mSendButton->setEnabled(!mCommentTextView->toPlainText().trimmed().isEmpty());
}

void QVReportPanel::sendButtonAction()
{
    // After a successful sending the same button closes the window, so a report can't go twice by
    // a second click.
    if (mSended) {
        mWindow->close();
        return;
    }
    // Off while sending, so that another click can't start a second one.
    mSendButton->setEnabled(false);
    willSend();
    mSendProgressIndicator->setRange(0, 0);
    mSendProgressTextField->setText(text("QVSendComment_Progressing"));
    // setText() only schedules a redraw, and send() runs before control returns to the event loop.
    // Without this the text would not appear until the sending was over.
    mSendProgressTextField->repaint();
    // Stored before the sending, so the address is kept for the next opening even if this one
    // fails.
    QVUserDefaults::setStringValueForKey(mMailAddressTextField->text(), QLatin1String(kMailAddressKey));
    const std::optional<QString> failure = send();
    // send() returns the reason for a failure, so an empty value is the success.
    if (!failure) {
        mSendProgressTextField->setText(text("QVSendComment_Success"));
        mSendButton->setText(text(closeTitleKey()));
        mSendButton->setEnabled(true);
        mSended = true;
    } else {
        mSendProgressTextField->setText(text("QVSendComment_Failed"));
    }
    // Called after success and failure alike, once the texts and mSended are settled, with true
    // for success.
    didSend(!failure);
    mSendProgressIndicator->hide();
}

void QVReportPanel::saveButtonAction()
{
    QVSavePanel panel;
    panel.title = text("QVReport_Save_Panel_Title");
    panel.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    panel.fileName = saveFileName();
    panel.nameFilters = {text("QVReport_Save_Filter")};
    panel.defaultSuffix = QStringLiteral("txt");
    // The save panel answers later, and this object may have gone by then.
    QPointer<QVReportPanel> self(this);
    sheetPresenter().beginSavePanel(panel, [self](const QString &path) {
        if (!self || path.isEmpty())
            return;
        QVSaveFile file(path);
        // Asked for once the path is known and not when the panel opens.
        const QByteArray contents = self->savedContents();
        // The steps stop at the first failure. A write that took fewer bytes than given counts as
        // one, so commit() is reached only with the whole contents written.
        if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit())
            return;
        // Reached when a step above failed. The alert shows the file's name without its folders,
        // with the reason the file gives below it.
        self->sheetPresenter().beginAlert(
            QVAlert::withButtons(QVAlert::Style::Warning,
                                 qvFormat(text("QVReport_Save_Failed"), {path.section(QLatin1Char('/'), -1)}),
                                 file.reason(), QVAlert::okButtonTitle()),
            [](int) {});
    });
}
