#pragma once
// The real presenter: dialogs window-modal to `window`, or application-modal
// for the application's presenter (no window). A window shows one sheet at a
// time: a sheet asked for while another is up waits for it to end.
#include "values/gui/QVSheetPresenter.h"

#include <QDialog>
#include <QMetaObject>
#include <QPointer>

#include <deque>
#include <functional>

class QCheckBox;
class QFileDialog;
class QWidget;

class QVWindowSheetPresenter : public QVSheetPresenter
{
public:
    explicit QVWindowSheetPresenter(QWidget *window);
    ~QVWindowSheetPresenter() override;
    QVWindowSheetPresenter(const QVWindowSheetPresenter &) = delete;
    QVWindowSheetPresenter &operator=(const QVWindowSheetPresenter &) = delete;

    void beginAlert(const QVAlert &alert, AlertEnded ended) override;
    void beginSavePanel(const QVSavePanel &panel, SavePanelEnded ended) override;
    void beginSavePanelWithCheckBox(const QVSavePanel &panel, SavePanelWithCheckBoxEnded ended) override;
    void beginOpenPanel(const QVOpenPanel &panel, OpenPanelEnded ended) override;
    void beginOpenPanelWithCheckBox(const QVOpenPanel &panel, OpenPanelWithCheckBoxEnded ended) override;
    void beginSheet(QDialog *sheet, SheetEnded ended) override;
    bool hasSheet() const override { return mShown || !mWaiting.empty(); }

    QWidget *window() const { return mWindow; }
    // The dialog up now (an alert, a file panel or a sheet), for tests that
    // drive the real dialogs; null when none.
    QDialog *shownDialog() const { return mShown; }

private:
    // Makes the dialog and connects its end; called when its turn comes.
    using Opening = std::function<QDialog *()>;
    void enqueue(Opening opening);
    void showNext();
    void open(QDialog *dialog);
    void ended();
    // Connects the end of a dialog about to show: the presenter lets it go,
    // `deliver` gives the continuation its answer, the next sheet shows.
    void whenEnded(QDialog *dialog, bool owned, std::function<void(int result)> deliver);
    // Adds the panel's check box under the file list (the desktop's own
    // panel takes no extra controls: ours is used then).
    static QCheckBox *addCheckBox(QFileDialog *dialog, const QString &title, bool state,
                                  const QString &objectName);
    QFileDialog *fileDialog(const QString &title, const QString &directory,
                            const QStringList &nameFilters) const;

    QPointer<QWidget> mWindow;
    bool mWindowless;
    QPointer<QDialog> mShown;
    QMetaObject::Connection mShownConnection;
    bool mShownOwned = false;
    std::deque<Opening> mWaiting;
};
