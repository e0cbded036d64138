#pragma once
// What the comment and crash-report panels share: a window of their own
// built in code, the text the user writes, the user's address (remembered
// under "Crash Report Mail Addess", spelt as stored), a progress text, Save
// (the text, and the crash log, into a file the user chooses) and Send,
// which hands the report to the mail program and then reads Close.

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVSheetPresenter;
class QWidget;

class QVReportPanel : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kMailAddressKey = "Crash Report Mail Addess";

    ~QVReportPanel() override;

    QWidget *window() const { return mWindow.get(); }
    QPlainTextEdit *commentTextView() const { return mCommentTextView; }
    QLineEdit *mailAddressTextField() const { return mMailAddressTextField; }
    QPushButton *sendButton() const { return mSendButton; }
    QPushButton *saveButton() const { return mSaveButton; }
    QLabel *sendProgressTextField() const { return mSendProgressTextField; }

    // Alerts and the save panel go through this presenter (not owned); null
    // restores the window's own.
    void setSheetPresenter(QVSheetPresenter *presenter);
    QVSheetPresenter &sheetPresenter();

public slots:
    void sendButtonAction();
    void saveButtonAction();
    // Send is enabled exactly when the text holds more than blanks and line ends.
    void refreshUI();

protected:
    QVReportPanel();
    // Builds the window: `top` holds what comes above the address line.
    void buildWindow(const QString &title, QWidget *top);
    QBoxLayout *buttonRow() const { return mButtonRow; }
    bool isOnScreen() const;
    void bringToFront(QWidget *focus);
    void resetForOpening(const char *sendTitleKey, const char *defaultCommentKey);

    // Escape: the window closes; a panel may do more.
    virtual void cancelAction();

    // What each panel does with the text.
    virtual std::optional<QString> send() = 0;
    virtual void didSend(bool handedOver) = 0;
    virtual void willSend() {}
    virtual const char *closeTitleKey() const = 0;
    // The file's proposed name and contents for Save.
    virtual QString saveFileName() const = 0;
    virtual QByteArray savedContents() const = 0;

    std::unique_ptr<QWidget> mWindow;
    QPushButton *mSendButton = nullptr;
    QPushButton *mSaveButton = nullptr;
    QLabel *mSendProgressTextField = nullptr;
    QProgressBar *mSendProgressIndicator = nullptr;
    QPlainTextEdit *mCommentTextView = nullptr;
    QLineEdit *mMailAddressTextField = nullptr;
    QBoxLayout *mButtonRow = nullptr;
    bool mSended = false;

private:
    std::unique_ptr<QVSheetPresenter> mOwnPresenter;
    QVSheetPresenter *mPresenter = nullptr;
};
