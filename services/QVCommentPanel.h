#pragma once
// The window in which the user writes a comment to the maker; Send hands it
// to the mail program (QVReportMAIL), Annuler and Escape close it unsent.
// One for the whole run.

#include "services/QVReportPanel.h"

class QVCommentPanel : public QVReportPanel
{
    Q_OBJECT
public:
    static QVCommentPanel &sharedPanel();
    QVCommentPanel();

public slots:
    // Brings the panel forward; a panel that was off screen starts afresh
    // (the invitation selected, the remembered address), one on screen keeps
    // its text.
    void showCommentPanel();

    QPushButton *cancelButton() const { return mCancelButton; }

protected:
    std::optional<QString> send() override;
    void didSend(bool handedOver) override;
    const char *closeTitleKey() const override { return "QVSendComment_Button_Title_Close"; }
    QString saveFileName() const override;
    QByteArray savedContents() const override;

private:
    QPushButton *mCancelButton = nullptr;
};
