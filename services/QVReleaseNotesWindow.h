#pragma once
// The release notes: the bundle's page "QVReleaseNotes.html" of the running
// language (UTF-8, no base address) in a window of its own, loaded again
// each time the window comes back on screen. The notes print with a page
// layout of their own: 72-point margins and the text laid out to the width
// of the paper, kept apart from the documents' layouts.

#include <QObject>
#include <QPageLayout>

#include <memory>

class QMainWindow;
class QPrinter;
class QVNotesBrowser;
class QVSheetPresenter;

class QVReleaseNotesWindow : public QObject
{
    Q_OBJECT
public:
    static QVReleaseNotesWindow &sharedWindow();
    QVReleaseNotesWindow();
    ~QVReleaseNotesWindow() override;

    QMainWindow *window() const { return mWindow.get(); }
    QVNotesBrowser *webView() const { return mWebView; }

    // The notes' own page layout, made on first use.
    QPageLayout printInfo();
    void setPrintInfo(const QPageLayout &layout);
    QSizeF paperSize();
    void setPaperSize(const QSizeF &points);

    // How many times the page was read (tests).
    int loadCount() const { return mLoadCount; }

    // The page setup and print dialogs go through this presenter (not
    // owned); null restores the window's own.
    void setSheetPresenter(QVSheetPresenter *presenter);

    // Prints the notes on a printer set up by the caller (tests print to
    // PDF); the printer's layout is the notes' own.
    bool printOnPrinter(QPrinter &printer);

public slots:
    void showReleaseNotesWindow();
    void runPageLayout();
    void printDocument();

private:
    void loadPage();
    QVSheetPresenter &sheetPresenter();

    std::unique_ptr<QMainWindow> mWindow;
    QVNotesBrowser *mWebView = nullptr;
    std::unique_ptr<QPageLayout> mPrintInfo;
    std::unique_ptr<QVSheetPresenter> mOwnPresenter;
    QVSheetPresenter *mPresenter = nullptr;
    int mLoadCount = 0;
};
