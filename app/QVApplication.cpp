#include "app/QVApplication.h"

#include "document/QVDocumentFiles.h"
#include "table/QVTableHeaderView.h"

#include "app/QVAppCommands.h"
#include "app/QVDocumentController.h"
#include "platform/QVUserDefaults.h"

#include "platform/QVBundle.h"
#include "values/gui/QVFileKindNames.h"
#include "values/gui/QVMenuMnemonics.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <memory>

namespace {

// Texts of Qt's printing dialogs that Qt's own tables leave in English in
// some languages (the printer's properties' title, its "Advanced" page):
// the program's tables give them, asked before Qt's.
class QVQtTextsTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const struct
        {
            const char *context;
            const char *sourceText;
            const char *key;
        } kTexts[] = {
            {"QPrintPropertiesDialog", "Printer Properties", "QtText_Printer_Properties"},
            {"QPrintPropertiesWidget", "Advanced", "QtText_Printer_Advanced"},
        };
        for (const auto &text : kTexts)
            if (qstrcmp(context, text.context) == 0 && qstrcmp(sourceText, text.sourceText) == 0)
                return QVLocalizedString(QString::fromLatin1(text.key));
        return QString();
    }
};

} // namespace

QVApplication::QVApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Closing the last window is a quit like any other: it goes through
    // terminate(), so that the open documents are recorded.
    setQuitOnLastWindowClosed(false);
    // Documents read from now on have their style's older header height
    // measured against the titles as the header draws them.
    QVDocumentFiles::setHeaderHeightMeasure(&QVTableHeaderView::computedHeaderHeightOfList);
    // Every menu reached from the keyboard: its items' mnemonics, F10.
    QVMenuMnemonics::setInstalled(true);
    // The file dialogs name the program's own files, which the system's
    // catalogue of file types does not know.
    QVFileKindNames::setProgramKinds(
        {{QLatin1String(QVDocumentController::kDocumentExtension), QStringLiteral("File_Kind_Document")},
         {QLatin1String(QVDocumentController::kTemplateExtension), QStringLiteral("File_Kind_Template")},
         {QLatin1String(QVDocumentController::kOlderDocumentExtension), QStringLiteral("File_Kind_Earlier_Document")},
         {QLatin1String(QVDocumentController::kOlderTemplateExtension),
          QStringLiteral("File_Kind_Earlier_Template")}});
}

void QVApplication::installLanguageLocale()
{
    QLocale::Language language = QLocale::AnyLanguage;
    switch (QVBundle::mainBundle().language()) {
    case QVBundle::English:
        language = QLocale::English;
        break;
    case QVBundle::French:
        language = QLocale::French;
        break;
    case QVBundle::Spanish:
        language = QLocale::Spanish;
        break;
    case QVBundle::German:
        language = QLocale::German;
        break;
    default:
        return;
    }
    // The user's own region when it speaks the program's language, else
    // the language's main one.
    const QLocale system = QLocale::system();
    QLocale::setDefault(system.language() == language ? system : QLocale(language));
}

bool QVApplication::installQtTranslations()
{
    installLanguageLocale();
    // Qt's translator and the one of the texts it lacks, the application's
    // children, replaced when the language changes.
    static QPointer<QTranslator> installed;
    static QPointer<QTranslator> gaps;
    for (QPointer<QTranslator> *held : {&installed, &gaps}) {
        if (*held) {
            QCoreApplication::removeTranslator(*held);
            delete held->data();
        }
    }
    const char *code = nullptr;
    switch (QVBundle::mainBundle().language()) {
    case QVBundle::French:
        code = "fr";
        break;
    case QVBundle::Spanish:
        code = "es";
        break;
    case QVBundle::German:
        code = "de";
        break;
    default:
        return true;
    }
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt_xx" gathers Qt's modules; "qtbase_xx" alone holds the widgets'.
    if (!translator->load(QStringLiteral("qt_") + QLatin1String(code), folder) &&
        !translator->load(QStringLiteral("qtbase_") + QLatin1String(code), folder))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = translator.release();
    // Installed last, it is asked first.
    gaps = new QVQtTextsTranslator(QCoreApplication::instance());
    QCoreApplication::installTranslator(gaps);
    return true;
}

QVApplication *QVApplication::sharedApplication()
{
    return qobject_cast<QVApplication *>(QCoreApplication::instance());
}

void QVApplication::recordOpenDocuments(const QStringList &paths)
{
    const bool reopen =
        QVUserDefaults::boolValueForKeyInDefaultValue(QLatin1String(kLastUsedDocumentsOpenKey), true);
    QVUserDefaults::setObjectValueForKey(reopen ? paths : QStringList(), QLatin1String(kLastUsedDocumentsKey));
    QVUserDefaults::synchronize();
}

void QVApplication::terminate()
{
    terminateRecording(true);
}

void QVApplication::terminateAfterLastWindow()
{
    terminateRecording(false);
}

void QVApplication::terminateRecording(bool recordDocuments)
{
    if (mIsTerminating)
        return;
    mIsTerminating = true;
    // The preferences window first: a pane that refuses to let go keeps
    // the program running, its window in front.
    if (!QVAppCommands::applicationShouldTerminate()) {
        mIsTerminating = false;
        emit terminateCancelled();
        return;
    }
    QVDocumentController *controller = QVDocumentController::sharedDocumentController();
    QStringList paths;
    if (controller) {
        for (const auto &document : controller->documents()) {
            if (!document->endEditing()) {
                document->showWindow();
                document->makeEditorKeyWindow();
                mIsTerminating = false;
                emit terminateCancelled();
                return;
            }
            if (!document->filePath().isEmpty())
                paths.append(document->filePath());
        }
    }
    if (recordDocuments)
        recordOpenDocuments(paths);
    closeNextDocument();
}

void QVApplication::closeNextDocument()
{
    QVDocumentController *controller = QVDocumentController::sharedDocumentController();
    if (!controller || controller->documents().empty()) {
        // Decided: the event loop ends when it next runs.
        mIsTerminating = false;
        quit();
        return;
    }
    QVControlledDocument *document = controller->documents().front().get();
    QPointer<QVApplication> self(this);
    document->canCloseDocument([self](bool closed) {
        if (!self)
            return;
        if (!closed) {
            self->mIsTerminating = false;
            emit self->terminateCancelled();
            return;
        }
        self->closeNextDocument();
    });
}
