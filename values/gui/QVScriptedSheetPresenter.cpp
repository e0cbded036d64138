/*
 * Pairs scripted answers with sheet requests and hands the results back through the event loop.
 * The answer calls queue scripts; the begin calls queue requests, each with a closure that unpacks
 * an Answer into the arguments of the caller's continuation. Both sides end in match(), so either
 * may come first. A matched pair moves to a ready queue, which a queued call or deliverAnswers()
 * empties from the front.
 */
#include "values/gui/QVScriptedSheetPresenter.h"

#include <QDialog>

#include <algorithm>

QVScriptedSheetPresenter::QVScriptedSheetPresenter(QObject *parent) : QObject(parent) {}

QVScriptedSheetPresenter::~QVScriptedSheetPresenter()
{
    // Having been installed once is not enough: another presenter may have taken over since, and
    // that one must stay. Clearing the pointer otherwise keeps application() from returning a
    // destroyed object.
    if (mApplicationPresenter && &QVSheetPresenter::application() == this)
        QVSheetPresenter::setApplication(nullptr);
}

void QVScriptedSheetPresenter::installAsApplicationPresenter()
{
    mApplicationPresenter = true;
    QVSheetPresenter::setApplication(this);
}

void QVScriptedSheetPresenter::answerAlert(const QString &title, int returnCode)
{
    Answer answer;
    answer.code = returnCode;
    addScript({Kind::Alert, title, answer});
}

void QVScriptedSheetPresenter::answerAlertWithEscape(const QString &title)
{
    Answer answer;
    answer.escape = true;
    addScript({Kind::Alert, title, answer});
}

void QVScriptedSheetPresenter::answerSavePanel(const QString &path, const QString &title)
{
    Answer answer;
    answer.path = path;
    addScript({Kind::SavePanel, title, answer});
}

void QVScriptedSheetPresenter::answerSavePanelWithCheckBox(const QString &path, bool checked,
                                                           const QString &title)
{
    Answer answer;
    answer.path = path;
    // A stored false differs from no state at all: without one, the request answers with the state
    // its panel started with.
    answer.checked = checked;
    addScript({Kind::SavePanel, title, answer});
}

void QVScriptedSheetPresenter::answerOpenPanel(const QStringList &paths, const QString &title)
{
    Answer answer;
    answer.paths = paths;
    addScript({Kind::OpenPanel, title, answer});
}

void QVScriptedSheetPresenter::answerOpenPanelWithCheckBox(const QStringList &paths, bool checked,
                                                           const QString &title)
{
    Answer answer;
    answer.paths = paths;
    answer.checked = checked;
    addScript({Kind::OpenPanel, title, answer});
}

void QVScriptedSheetPresenter::answerSheet(const QString &objectName, std::function<int(QDialog &)> fill)
{
    Answer answer;
    answer.fill = std::move(fill);
    addScript({Kind::Sheet, objectName, answer});
}

void QVScriptedSheetPresenter::answerSheet(const QString &objectName, int result)
{
    answerSheet(objectName, [result](QDialog &) { return result; });
}

void QVScriptedSheetPresenter::beginAlert(const QVAlert &alert, AlertEnded ended)
{
    Request request{Kind::Alert, alert.messageText, alert, {}, {}, {}};
    // The escape code is read now, because `alert` is the caller's object and may be gone by the
    // time the answer is delivered.
    addRequest(request, [ended = std::move(ended), escape = alert.escapeReturn()](const Answer &answer) {
        if (ended)
            ended(answer.escape ? escape : answer.code);
    });
}

void QVScriptedSheetPresenter::beginSavePanel(const QVSavePanel &panel, SavePanelEnded ended)
{
    Request request{Kind::SavePanel, panel.title, {}, panel, {}, {}};
    addRequest(request, [ended = std::move(ended)](const Answer &answer) {
        if (ended)
            ended(answer.path);
    });
}

void QVScriptedSheetPresenter::beginSavePanelWithCheckBox(const QVSavePanel &panel,
                                                          SavePanelWithCheckBoxEnded ended)
{
    Request request{Kind::SavePanel, panel.title, {}, panel, {}, {}};
    const bool startState = panel.checkBoxState;
    addRequest(request, [startState, ended = std::move(ended)](const Answer &answer) {
        // For a panel that starts checked, a script without a state answers true and a script that
        // gave false answers false.
        if (ended)
            ended(answer.path, answer.checked.value_or(startState));
    });
}

void QVScriptedSheetPresenter::beginOpenPanel(const QVOpenPanel &panel, OpenPanelEnded ended)
{
    Request request{Kind::OpenPanel, panel.title, {}, {}, panel, {}};
    addRequest(request, [ended = std::move(ended)](const Answer &answer) {
        if (ended)
            ended(answer.paths);
    });
}

void QVScriptedSheetPresenter::beginOpenPanelWithCheckBox(const QVOpenPanel &panel,
                                                          OpenPanelWithCheckBoxEnded ended)
{
    Request request{Kind::OpenPanel, panel.title, {}, {}, panel, {}};
    const bool startState = panel.checkBoxState;
    addRequest(request, [startState, ended = std::move(ended)](const Answer &answer) {
        if (ended)
            ended(answer.paths, answer.checked.value_or(startState));
    });
}

void QVScriptedSheetPresenter::beginSheet(QDialog *sheet, SheetEnded ended)
{
    // The caller owns the dialog and may destroy it before the answer comes. The pointer then
    // reads null, the fill is skipped, and the continuation still runs, with Rejected.
    QPointer<QDialog> guarded(sheet);
    Request request{Kind::Sheet, sheet ? sheet->objectName() : QString(), {}, {}, {}, guarded};
    addRequest(request, [guarded, ended = std::move(ended)](const Answer &answer) {
        // The sheet is filled when its answer is delivered, as the user
        // would fill it while it is up.
        int result = QDialog::Rejected;
        if (guarded && answer.fill)
            result = answer.fill(*guarded);
        // Tested again because the fill function may have destroyed the dialog. setResult() only
        // records the value, so the dialog's result() agrees with what the continuation is given.
        if (guarded)
            guarded->setResult(result);
        if (ended)
            ended(result);
    });
}

bool QVScriptedSheetPresenter::hasSheet() const
{
    // A matched request still counts until its answer is taken off the ready queue for delivery.
    return !mWaiting.empty() || !mReady.empty();
}

int QVScriptedSheetPresenter::unansweredCount() const
{
    return int(mWaiting.size());
}

void QVScriptedSheetPresenter::addScript(Script script)
{
    mScripts.push_back(std::move(script));
    match();
}

void QVScriptedSheetPresenter::addRequest(Request request, std::function<void(const Answer &)> deliver)
{
    mRequests.append(std::move(request));
    // The request is kept by index because the list may move its elements as it grows.
    mWaiting.push_back({mRequests.size() - 1, std::move(deliver)});
    match();
}

void QVScriptedSheetPresenter::match()
{
    // Oldest request first, each taking the first script that fits. With scripts titled A and
    // null, a request B takes the null one and leaves A for a later request A.
    for (auto waiting = mWaiting.begin(); waiting != mWaiting.end();) {
        Request &request = mRequests[waiting->request];
        const auto script = std::find_if(mScripts.begin(), mScripts.end(), [&](const Script &s) {
            // Only a null title is a wildcard; an empty title that is not null fits just the
            // requests with an empty title.
            return s.kind == request.kind && (s.title.isNull() || s.title == request.title);
        });
        if (script == mScripts.end()) {
            ++waiting;
            continue;
        }
        request.answered = true;
        // Both moves must precede the erasures, which destroy the script and the waiting entry
        // they take from.
        mReady.push_back({std::move(waiting->deliver), std::move(script->answer)});
        mScripts.erase(script);
        waiting = mWaiting.erase(waiting);
    }
    if (!mReady.empty())
        scheduleDelivery();
}

void QVScriptedSheetPresenter::scheduleDelivery()
{
    if (mDeliveryScheduled)
        return;
    mDeliveryScheduled = true;
    // With this object as context, Qt drops the queued call if the presenter is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before delivering, so that an answer made ready by a continuation can
            // schedule a call of its own; that call does nothing if the queue is already empty.
            mDeliveryScheduled = false;
            deliverAnswers();
        },
        Qt::QueuedConnection);
}

void QVScriptedSheetPresenter::deliverAnswers()
{
    while (!mReady.empty()) {
        // Taken off the queue before it runs, since the continuation may add to the queue or call
        // deliverAnswers() itself. No answer is delivered twice.
        Ready ready = std::move(mReady.front());
        mReady.pop_front();
        ready.deliver(ready.answer);
    }
}
