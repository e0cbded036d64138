// The updater's windows: the sheet shown while a search runs, and the
// update window with the versions, the read-me, Install and the progress.
#include "services/QVInternetUpdate.h"

#include "controls/QVTextViewHTML.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "services/QVWindowPlacement.h"
#include "values/gui/QVSafeImageReader.h"
#include "values/gui/QVSheetPresenter.h"
#include "values/gui/QVWindowSheetPresenter.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using QVLocalized::text;

namespace {

// The update window: closing it is its visible Cancel.
class UpdateWindow : public QWidget
{
public:
    // `closing` answers whether the window may close now.
    explicit UpdateWindow(std::function<bool()> closing) : QWidget(nullptr, Qt::Window), mClosing(closing) {}
    // Raised by updateWindowClose around its own close(), so that closing from code does not run
    // the Cancel action.
    bool closingByCode = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // The flag is tested first: when it is set, mClosing is not called at all. An ignored
        // event leaves the window open.
        if (closingByCode || mClosing())
            event->accept();
        else
            event->ignore();
    }

private:
    // Called without a check, so it must hold a function. The one given by buildUpdateWindow
    // captures the updater, which owns this window.
    std::function<bool()> mClosing;
};

} // namespace

// Creates the widgets once and keeps plain pointers to those that change later. The window owns
// them through its layouts, so the pointers last as long as mUpdateWindow. This must run before
// the methods below that show or alter them.
void QVInternetUpdate::buildUpdateWindow()
{
    auto window = std::make_unique<UpdateWindow>([this] { return updateWindowWillClose(); });
    window->setObjectName(QStringLiteral("QVInternetUpdateWindow"));
    window->setWindowTitle(text("QVInternetUpdate_Window_Title"));
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);

    // Widgets put in this layout have no parent yet; they get the window as parent when the layout
    // is added to the main one.
    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    auto *icon = new QLabel;
    // The icon theme comes first, with the bundle's image as the fallback.
    const QIcon programIcon = QIcon::fromTheme(
        QStringLiteral("quirel"), QVSafeImageReader::iconFromFile(QVBundle::mainBundle().pathForImageResource(
                                      QStringLiteral("QVPreferencePaneInternetUpdate@2x"))));
    icon->setPixmap(programIcon.pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    mUpdateHeading = new QLabel(text("QVInternetUpdate_Heading"));
    QFont bold = mUpdateHeading->font();
    bold.setBold(true);
    // Relative to the system font: 10 points become 11.5.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    mUpdateHeading->setFont(bold);
    mUpdateVersionCatalog = new QLabel;
    mUpdateVersionCatalog->setObjectName(QStringLiteral("catalogVersion"));
    mUpdateVersionQuirel = new QLabel;
    mUpdateVersionQuirel->setObjectName(QStringLiteral("installedVersion"));
    texts->addWidget(mUpdateHeading);
    texts->addWidget(mUpdateVersionCatalog);
    texts->addWidget(mUpdateVersionQuirel);
    top->addLayout(texts, 1);
    layout->addLayout(top);

    mUpdateTextView = new QVTextViewHTML;
    mUpdateTextView->setObjectName(QStringLiteral("readMe"));
    // The only stretch in the main column, so the read-me takes the extra height when the window
    // grows.
    layout->addWidget(mUpdateTextView, 1);

    mPackageManagerNote = new QLabel(text("QVInternetUpdate_Package_Manager"));
    mPackageManagerNote->setObjectName(QStringLiteral("packageManagerNote"));
    mPackageManagerNote->setWordWrap(true);
    layout->addWidget(mPackageManagerNote);

    mUpdateProgressIndicator = new QProgressBar;
    mUpdateProgressIndicator->setRange(0, 100);
    mUpdateProgressIndicator->setTextVisible(false);
    mUpdateProgressText = new QLabel;
    mUpdateProgressText->setObjectName(QStringLiteral("progressText"));
    mUpdateProgressText->setWordWrap(true);
    layout->addWidget(mUpdateProgressIndicator);
    layout->addWidget(mUpdateProgressText);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Two buttons share updateCancel: this one serves before an installation, the next one after
    // it has ended. Their titles change with the situation, so the object names are the stable way
    // to find them.
    mUpdateCancelReadMe = new QPushButton(text("QVInternetUpdate_Button_Later"));
    mUpdateCancelReadMe->setObjectName(QStringLiteral("readMeCancel"));
    mUpdateCancelInstall = new QPushButton(text("Annuler"));
    mUpdateCancelInstall->setObjectName(QStringLiteral("installCancel"));
    mUpdateInstall = new QPushButton(text("QVInternetUpdate_Button_Install"));
    mUpdateInstall->setObjectName(QStringLiteral("install"));
    mUpdateInstall->setDefault(true);
    buttons->addWidget(mUpdateCancelReadMe);
    buttons->addWidget(mUpdateCancelInstall);
    buttons->addWidget(mUpdateInstall);
    layout->addLayout(buttons);
    connect(mUpdateInstall, &QPushButton::clicked, this, &QVInternetUpdate::updateInstall);
    connect(mUpdateCancelReadMe, &QPushButton::clicked, this, &QVInternetUpdate::updateCancel);
    connect(mUpdateCancelInstall, &QPushButton::clicked, this, &QVInternetUpdate::updateCancel);
    window->resize(640, 520);
    // Handed over last, when the window is complete.
    mUpdateWindow = std::move(window);
}

// A presenter set from elsewhere wins. Otherwise one is made on first use and kept; it is attached
// to the update window, which must therefore be built already.
QVSheetPresenter &QVInternetUpdate::sheetPresenter()
{
    if (mPresenter)
        return *mPresenter;
    if (!mOwnPresenter)
        mOwnPresenter = std::make_unique<QVWindowSheetPresenter>(mUpdateWindow.get());
    return *mOwnPresenter;
}

void QVInternetUpdate::showCheckWindow(QWidget *window)
{
    // A sheet still open from an earlier search is closed first, so that mCheckWindow refers to
    // the one on screen.
    checkWindowClose();
    auto *sheet = new QDialog(window);
    sheet->setObjectName(QStringLiteral("QVInternetUpdateCheck"));
    // The dialog deletes itself on closing, which is why checkWindowClose drops its pointer
    // straight after accept().
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(text("QVInternetUpdate_Window_Title"));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(20, 18, 20, 16);
    auto *label = new QLabel(text("QVInternetUpdate_Checking"));
    auto *progress = new QProgressBar;
    // No end is known for a search, so the bar only shows activity.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMinimumWidth(300);
    auto *cancel = new QPushButton(text("Annuler"));
    cancel->setObjectName(QStringLiteral("checkCancel"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    layout->addWidget(label);
    layout->addWidget(progress);
    layout->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &QVInternetUpdate::checkCancel);
    // Escape and the title bar's close are the Cancel button.
    connect(sheet, &QDialog::rejected, this, [this] {
        // Only while the sheet counts as shown, which is state 2; once checkWindowClose has reset
        // the state, a rejection cancels nothing.
        if (mCheckWindowState == 2)
            checkCancel();
    });
    mCheckWindow = sheet;
    // Set before the sheet opens, so that a rejection finds the right state from the start.
    mCheckWindowState = 2;
    // Modal to its parent window, and returns at once: the search goes on behind it.
    sheet->open();
}

void QVInternetUpdate::checkWindowClose()
{
    if (mCheckWindowState != 2)
        return;
    // Reset before the dialog closes, so that whatever the closing sets off sees the sheet as
    // gone. accept() rather than reject() keeps the rejected handler, and so checkCancel, out of
    // it.
    mCheckWindowState = 0;
    if (mCheckWindow) {
        mCheckWindow->accept();
        mCheckWindow = nullptr;
    }
}

// Puts the window in its starting arrangement whatever an earlier attempt left behind. Where
// canInstall is false, Install gives way to the package manager note and the remaining button
// reads "Fermer" instead of offering to wait.
void QVInternetUpdate::updateWindowShow()
{
    const bool installable = canInstall();
    mUpdateInstall->setVisible(installable);
    mUpdateInstall->setEnabled(installable);
    mUpdateCancelReadMe->setText(installable ? text("QVInternetUpdate_Button_Later") : text("Fermer"));
    mUpdateCancelReadMe->show();
    mPackageManagerNote->setVisible(!installable);
    // The installation's own widgets stay hidden until there is something to report.
    mUpdateCancelInstall->hide();
    mUpdateProgressIndicator->hide();
    mUpdateProgressText->hide();
    mUpdateVersionCatalog->setText(qvFormat(text("QVInternetUpdate_Version_Catalog"), {mCatalog.version}));
    mUpdateVersionQuirel->setText(qvFormat(text("QVInternetUpdate_Version_Quirel"), {mInstalledVersion}));
    mUpdateTextView->setContentWithHTML(mUpdateData);
    QVWindowPlacement::centerOnFirstShow(mUpdateWindow.get());
    mUpdateWindow->show();
    mUpdateWindow->raise();
    mUpdateWindow->activateWindow();
    // State 1 means shown; updateWindowClose does nothing in another state.
    mUpdateWindowState = 1;
}

void QVInternetUpdate::updateWindowClose()
{
    if (mUpdateWindowState != 1)
        return;
    // The cast holds because buildUpdateWindow puts nothing but an UpdateWindow here.
    static_cast<UpdateWindow *>(mUpdateWindow.get())->closingByCode = true;
    mUpdateWindow->close();
    // The window object is used again, so the flag must drop: the next close from the title bar
    // has to ask updateWindowWillClose.
    static_cast<UpdateWindow *>(mUpdateWindow.get())->closingByCode = false;
    mUpdateWindowState = 0;
    setState(Idle);
}

// Answers the window's close event: false keeps it open, true lets it go after the Cancel action
// has run.
bool QVInternetUpdate::updateWindowWillClose()
{
    // Closed by its title bar: what its visible Cancel would do; an
    // installation under way keeps the window until it ends.
    if (mInstalling)
        return false;
    updateCancel();
    mUpdateWindowState = 0;
    return true;
}

// The arrangement for InstallWaiting: progress is hidden and Install offered again, so the person
// can save the documents and retry.
void QVInternetUpdate::showWaitingButtons()
{
    mUpdateInstall->show();
    mUpdateCancelReadMe->show();
    mUpdateCancelInstall->hide();
    mUpdateProgressIndicator->hide();
    mUpdateProgressText->hide();
}

// Shows the error and offers "Fermer". It records neither state nor result; failInstallation and
// applyInstallerOutput do that.
void QVInternetUpdate::showFailure(const QString &error)
{
    mUpdateProgressText->setText(qvFormat(text("QVInternetUpdate_Progression_Error"), {error}));
    // Shown explicitly because a failed size or digest check comes before install has made this
    // text visible.
    mUpdateProgressText->show();
    // The failure may come during unpacking, when the range is 0 to 0; without a real range the
    // bar would go on moving.
    mUpdateProgressIndicator->setRange(0, 100);
    mUpdateProgressIndicator->setValue(0);
    mUpdateCancelInstall->setText(text("Fermer"));
    mUpdateCancelInstall->show();
}

// The alert only informs, so its answer is ignored; install itself sets the waiting state.
void QVInternetUpdate::alertUnsavedDocuments()
{
    sheetPresenter().beginAlert(QVAlert::withButtons(QVAlert::Style::Critical, QStringLiteral("Quirel"),
                                                     text("QVInternetUpdate_Save_Documents"),
                                                     QVAlert::okButtonTitle()),
                                [](int) {});
}
