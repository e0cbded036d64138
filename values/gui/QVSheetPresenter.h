#pragma once
// Every sheet, alert and file panel of a window is shown through the window's
// presenter, as a window-modal dialog opened with open(), never exec(): the
// call returns at once and the answer goes to a continuation when the user
// has answered. Tests give the window a scripted presenter
// (QVScriptedSheetPresenter) that answers by script and shows nothing.
//
// A window shows one sheet at a time: a sheet asked for while another is up
// waits for it to end. Destroying a presenter dismisses what it shows
// without calling the continuations, whose captures may be gone with it.
//
// Alerts that belong to no window (failures at the application's level) go
// through the application's presenter, QVSheetPresenter::application().

#include "values/gui/QVAlert.h"
#include "values/gui/QVOpenPanel.h"
#include "values/gui/QVSavePanel.h"

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;

class QVSheetPresenter
{
public:
    using AlertEnded = std::function<void(int returnCode)>;
    // The chosen path; empty when the panel was cancelled.
    using SavePanelEnded = std::function<void(const QString &path)>;
    // The chosen path (empty when cancelled) and the state of the panel's
    // check box when it ended.
    using SavePanelWithCheckBoxEnded = std::function<void(const QString &path, bool checked)>;
    // The chosen paths; empty when the panel was cancelled.
    using OpenPanelEnded = std::function<void(const QStringList &paths)>;
    // The chosen paths (empty when cancelled) and the state of the panel's
    // check box when it ended.
    using OpenPanelWithCheckBoxEnded = std::function<void(const QStringList &paths, bool checked)>;
    // The dialog's result (QDialog::Accepted, Rejected, or what done() was given).
    using SheetEnded = std::function<void(int result)>;

    virtual ~QVSheetPresenter() = default;

    virtual void beginAlert(const QVAlert &alert, AlertEnded ended) = 0;
    virtual void beginSavePanel(const QVSavePanel &panel, SavePanelEnded ended) = 0;
    virtual void beginOpenPanel(const QVOpenPanel &panel, OpenPanelEnded ended) = 0;
    // A save panel showing its check box. A presenter that shows none
    // answers the state the panel started with.
    virtual void beginSavePanelWithCheckBox(const QVSavePanel &panel, SavePanelWithCheckBoxEnded ended)
    {
        const bool state = panel.checkBoxState;
        beginSavePanel(panel, [state, ended = std::move(ended)](const QString &path) {
            if (ended)
                ended(path, state);
        });
    }
    // An open panel showing its check box. A presenter that shows none
    // answers the state the panel started with.
    virtual void beginOpenPanelWithCheckBox(const QVOpenPanel &panel, OpenPanelWithCheckBoxEnded ended)
    {
        const bool state = panel.checkBoxState;
        beginOpenPanel(panel, [state, ended = std::move(ended)](const QStringList &paths) {
            if (ended)
                ended(paths, state);
        });
    }
    // A sheet of the program's own (a name entry, an options sheet). The
    // caller keeps the dialog, reads it in the continuation and may show it
    // again later; the scripted presenter finds it by its objectName.
    virtual void beginSheet(QDialog *sheet, SheetEnded ended) = 0;
    // Whether a sheet is up or waiting.
    virtual bool hasSheet() const = 0;

    // The presenter of alerts that belong to no window; the real one unless
    // a test installed another.
    static QVSheetPresenter &application();
    // Makes `presenter` (not owned) the application's; null restores the real one.
    static void setApplication(QVSheetPresenter *presenter);
};
