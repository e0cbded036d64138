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

#include <QDialog>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

class QFileDialog;
class QWidget;

// What an alert says and which buttons it offers.
struct QVAlert
{
    enum class Style
    {
        Warning,
        Informational,
        Critical
    };
    struct Button
    {
        QString title;
        int returnCode;
    };

    // The answers of the three buttons of an alert sheet.
    static constexpr int DefaultReturn = 1;
    static constexpr int AlternateReturn = 0;
    static constexpr int OtherReturn = -1;

    Style style = Style::Warning;
    QString messageText;     // the alert's title, shown in bold
    QString informativeText; // the explanation under it
    // In the order of the design: the first answers Return; the one whose
    // return code is OtherReturn (else the only one) answers Escape.
    QList<Button> buttons;

    // An alert of up to three buttons answering 1, 0 and -1; empty titles
    // are left out.
    static QVAlert withButtons(Style style, const QString &messageText, const QString &informativeText,
                               const QString &defaultButton, const QString &alternateButton = QString(),
                               const QString &otherButton = QString());
    // The confirmation of a save: critical, "Enregistrer" (1), "Ne pas
    // enregistrer" (0), "Annuler" (-1), texts from the string tables.
    static QVAlert saveConfirmation(const QString &messageText, const QString &informativeText);
    // A failure at the application's level: titled "Quirel", one button "D'accord" (1).
    static QVAlert applicationAlert(const QString &informativeText);

    // The button texts, from the default string table.
    static QString saveButtonTitle();
    static QString dontSaveButtonTitle();
    static QString cancelButtonTitle();
    static QString okButtonTitle();
    static constexpr const char *kApplicationAlertTitle = "Quirel";
};

struct QVSavePanel
{
    QString title;
    QString directory;
    QString fileName;        // proposed name
    QStringList nameFilters; // "Documents Quirel (*.quirel)"
    QString defaultSuffix;   // added to a name typed without one
};

struct QVOpenPanel
{
    QString title;
    QString directory;
    QStringList nameFilters;
    bool allowsMultipleSelection = false;
    bool choosesDirectories = false;
};

class QVSheetPresenter
{
public:
    using AlertEnded = std::function<void(int returnCode)>;
    // The chosen path; empty when the panel was cancelled.
    using SavePanelEnded = std::function<void(const QString &path)>;
    // The chosen paths; empty when the panel was cancelled.
    using OpenPanelEnded = std::function<void(const QStringList &paths)>;
    // The dialog's result (QDialog::Accepted, Rejected, or what done() was given).
    using SheetEnded = std::function<void(int result)>;

    virtual ~QVSheetPresenter() = default;

    virtual void beginAlert(const QVAlert &alert, AlertEnded ended) = 0;
    virtual void beginSavePanel(const QVSavePanel &panel, SavePanelEnded ended) = 0;
    virtual void beginOpenPanel(const QVOpenPanel &panel, OpenPanelEnded ended) = 0;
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

// The real presenter: dialogs window-modal to `window`, or application-modal
// for the application's presenter (no window).
class QVWindowSheetPresenter : public QVSheetPresenter
{
public:
    explicit QVWindowSheetPresenter(QWidget *window);
    ~QVWindowSheetPresenter() override;
    QVWindowSheetPresenter(const QVWindowSheetPresenter &) = delete;
    QVWindowSheetPresenter &operator=(const QVWindowSheetPresenter &) = delete;

    void beginAlert(const QVAlert &alert, AlertEnded ended) override;
    void beginSavePanel(const QVSavePanel &panel, SavePanelEnded ended) override;
    void beginOpenPanel(const QVOpenPanel &panel, OpenPanelEnded ended) override;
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
    QFileDialog *fileDialog(const QString &title, const QString &directory,
                            const QStringList &nameFilters) const;

    QPointer<QWidget> mWindow;
    bool mWindowless;
    QPointer<QDialog> mShown;
    QMetaObject::Connection mShownConnection;
    bool mShownOwned = false;
    std::deque<Opening> mWaiting;
};
