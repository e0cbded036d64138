#pragma once
// The presenter tests give a window: it shows nothing and never blocks. A
// test scripts the answers ("the next alert titled X answers 1", "the next
// save panel answers this path"); each request is matched with the first
// unused script of its kind whose title fits, in the order both came. A
// request that no script fits waits, like a sheet nobody answers, until a
// later script fits it.
//
// As with real sheets, a continuation never runs inside the call that began
// its sheet: answers are delivered when the event loop next runs, or at
// once by deliverAnswers(). Everything asked is kept in requests(), so a
// test can check what was shown.

#include "values/gui/QVSheetPresenter.h"

#include <QObject>
#include <QPointer>

#include <deque>
#include <optional>

class QVScriptedSheetPresenter : public QObject, public QVSheetPresenter
{
    Q_OBJECT
public:
    enum class Kind
    {
        Alert,
        SavePanel,
        OpenPanel,
        Sheet
    };

    struct Request
    {
        Kind kind;
        // What a script's title is matched against: an alert's message text,
        // a panel's title, a sheet's objectName.
        QString title;
        QVAlert alert;
        QVSavePanel savePanel;
        QVOpenPanel openPanel;
        QPointer<QDialog> sheet;
        bool answered = false;
    };

    explicit QVScriptedSheetPresenter(QObject *parent = nullptr);
    ~QVScriptedSheetPresenter() override;

    // Scripts. A null title fits any request of the kind.
    void answerAlert(const QString &title, int returnCode);
    // The alert answers as the Escape key would (QVAlert::escapeReturn).
    void answerAlertWithEscape(const QString &title = QString());
    void answerSavePanel(const QString &path, const QString &title = QString()); // empty path: cancelled
    // The same, the panel's check box left in the state given.
    void answerSavePanelWithCheckBox(const QString &path, bool checked, const QString &title = QString());
    void answerOpenPanel(const QStringList &paths, const QString &title = QString()); // empty: cancelled
    // The same, the panel's check box left in the state given.
    void answerOpenPanelWithCheckBox(const QStringList &paths, bool checked,
                                     const QString &title = QString());
    // `fill` sets the sheet's fields as a user would and returns its result.
    void answerSheet(const QString &objectName, std::function<int(QDialog &)> fill);
    void answerSheet(const QString &objectName, int result);

    // Makes this the application's presenter while it lives.
    void installAsApplicationPresenter();

    void beginAlert(const QVAlert &alert, AlertEnded ended) override;
    void beginSavePanel(const QVSavePanel &panel, SavePanelEnded ended) override;
    void beginSavePanelWithCheckBox(const QVSavePanel &panel, SavePanelWithCheckBoxEnded ended) override;
    void beginOpenPanel(const QVOpenPanel &panel, OpenPanelEnded ended) override;
    void beginOpenPanelWithCheckBox(const QVOpenPanel &panel, OpenPanelWithCheckBoxEnded ended) override;
    void beginSheet(QDialog *sheet, SheetEnded ended) override;
    bool hasSheet() const override;

    // Runs now the continuations of answered requests, and of the requests
    // their continuations make, until none is left.
    void deliverAnswers();

    const QList<Request> &requests() const { return mRequests; }
    // Requests no script has answered yet.
    int unansweredCount() const;
    // Scripts no request has used yet.
    int unusedScriptCount() const { return int(mScripts.size()); }

private:
    struct Answer
    {
        int code = 0;
        bool escape = false;
        QString path;
        QStringList paths;
        std::optional<bool> checked;
        std::function<int(QDialog &)> fill;
    };
    struct Script
    {
        Kind kind;
        QString title;
        Answer answer;
    };
    struct Waiting
    {
        qsizetype request;
        std::function<void(const Answer &)> deliver;
    };
    struct Ready
    {
        std::function<void(const Answer &)> deliver;
        Answer answer;
    };

    void addScript(Script script);
    void addRequest(Request request, std::function<void(const Answer &)> deliver);
    void match();
    void scheduleDelivery();

    QList<Request> mRequests;
    std::vector<Script> mScripts;
    std::vector<Waiting> mWaiting;
    std::deque<Ready> mReady;
    bool mDeliveryScheduled = false;
    bool mApplicationPresenter = false;
};
