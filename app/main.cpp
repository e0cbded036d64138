// The program's entry: the core's support first, then the application
// object, its delegate and the documents it opens (the files it is given,
// else those of the last run, else an untitled one).
//
//   quirel [file ...]
//   quirel --grab image.png [file]   (for developers: saves a picture of the
//                                     first window once shown, then quits)
#include "app/QVAppDelegate.h"
#include "app/QVApplication.h"
#include "app/QVDocumentController.h"
#include "editors/QVEditor_Note.h"
#include "editors/QVEditor_Style.h"
#include "editors/QVEditor_Task.h"
#include "labels/QVDocumentLabel.h"
#include "services/QVCrashHandler.h"
#include "services/QVPersonalModels.h"
#include "services/QVServices.h"
#include "sheets/QVDocumentSheet.h"
#include "window/QVDocument.h"

#include <QCommandLineParser>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    // An update whose installer was stopped half way is finished, or the
    // former version put back, before anything of the program is read.
    QVServices::finishStoppedUpdate();
    QVAppDelegate::installCoreSupport();
    QCoreApplication::setOrganizationName(QStringLiteral("Quirel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quirel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUIREL_VERSION));
    // A crash from here on leaves a log the next run offers to report.
    QVCrashHandler::install();
    QVApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("quirel"));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quirel")));
    // After the names: the language may be a setting of the program's.
    QVApplication::installQtTranslations();

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption grab(QStringLiteral("grab"),
                                  QStringLiteral("Save a picture of the first window."),
                                  QStringLiteral("image"));
    parser.addOption(grab);
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Documents to open."),
                                 QStringLiteral("[file ...]"));
    parser.process(application);

    // The mapping sheets offer the user's templates as targets of a new list.
    QVPersonalModels::installAsMappingTemplates();

    // The preferences, release notes and reports of the menus.
    QVServices::installApplicationCommands();

    // The editors docked under the list: the task editor and the note editor.
    QVEditor_Task::installFactory();
    QVEditor_Note::installFactory();
    QVEditor_Style::installFactory();
    // The label viewer and editor of every document window.
    QVDocumentLabel::installPages();
    // The record-sheet viewer and editor.
    QVDocumentSheet::installPages();

    QVAppDelegate delegate;
    delegate.documentController().setDocumentFactory([&delegate](QVDocumentController::Opening opening) {
        return std::make_unique<QVDocument>(std::move(opening), &delegate.documentController());
    });
    delegate.applicationWillFinishLaunching(!parser.isSet(grab));
    delegate.applicationDidFinishLaunching(parser.positionalArguments());
    if (!parser.isSet(grab))
        QVServices::applicationDidFinishLaunching();

    if (parser.isSet(grab)) {
        const QString image = parser.value(grab);
        QTimer::singleShot(1500, &application, [&delegate, image] {
            const auto &documents = delegate.documentController().documents();
            int status = 1;
            if (!documents.empty() && documents.front()->window())
                status = documents.front()->window()->grab().save(image) ? 0 : 1;
            QCoreApplication::exit(status);
        });
    }
    return application.exec();
}
