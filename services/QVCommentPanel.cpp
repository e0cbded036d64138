/*
 * Builds the comment window and supplies what the base panel needs to send or save its text. The
 * constructor puts heading, explanation and editor into one widget, hands that to buildWindow and
 * then adds Annuler to the button row. send and savedContents both read the editor at the moment
 * they are called, so what leaves the panel is the text it holds then.
 */
#include "services/QVCommentPanel.h"

#include "platform/QVBundle.h"
#include "services/QVReportMAIL.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using QVLocalized::text;

QVCommentPanel &QVCommentPanel::sharedPanel()
{
    // Made at the first call, when QApplication must already exist, and not deleted, so that no
    // widget is destroyed by static teardown after QApplication has gone.
    static QVCommentPanel *panel = new QVCommentPanel; // lives for the whole run
    return *panel;
}

QVCommentPanel::QVCommentPanel()
{
    auto *top = new QWidget;
    auto *layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *heading = new QLabel(text("QVSendComment_Heading"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    heading->setFont(bold);
    auto *explanation = new QLabel(text("QVSendComment_Explanation"));
    explanation->setWordWrap(true);
    mCommentTextView = new QPlainTextEdit;
    mCommentTextView->setObjectName(QStringLiteral("commentText"));
    // Tab moves on to the next control instead of entering a tab character.
    mCommentTextView->setTabChangesFocus(true);
    layout->addWidget(heading);
    layout->addWidget(explanation);
    layout->addWidget(mCommentTextView, 1);
    buildWindow(text("QVSendComment_Window_Title"), top);
    mWindow->setObjectName(QStringLiteral("QVCommentPanel"));
    // Annuler closes the panel without sending, as Escape does.
    mCancelButton = new QPushButton(text("Annuler"));
    mCancelButton->setObjectName(QStringLiteral("cancelButton"));
    mCancelButton->setAutoDefault(false);
    // Takes the index of mSaveButton, which pushes that button one place on; the row is ready only
    // after buildWindow.
    buttonRow()->insertWidget(buttonRow()->indexOf(mSaveButton), mCancelButton);
    connect(mCancelButton, &QPushButton::clicked, this, &QVCommentPanel::cancelAction);
    mWindow->resize(520, 420);
}

void QVCommentPanel::showCommentPanel()
{
    refreshUI();
    if (!isOnScreen())
        resetForOpening("QVSendComment_Button_Title_Send", "QVSendComment_Default_Comment");
    bringToFront(mCommentTextView);
}

std::optional<QString> QVCommentPanel::send()
{
    return QVReportMAIL::sendCommentString(mCommentTextView->toPlainText());
}

void QVCommentPanel::didSend(bool)
{
    // After a failure Send comes back with the next edit of the comment.
}

QString QVCommentPanel::saveFileName() const
{
    return text("QVSendComment_Save_File_Name");
}

QByteArray QVCommentPanel::savedContents() const
{
    return (QVReportMAIL::commentSubject() + QStringLiteral("\n\n") + mCommentTextView->toPlainText() +
            QLatin1Char('\n'))
        .toUtf8();
}
