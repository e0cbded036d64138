#include "app/QVDocumentController.h"

#include "app/QVAppCommands.h"

#include "document/QVDocumentFiles.h"
#include "document/QVListDocument.h"
#include "io/QVConvertFiles.h"
#include "io/QVFileParser.h"
#include "io/QVFileParserVCF.h"
#include "io/QVTextImportOptions.h"
#include "model/QVList.h"
#include "model/QVListArchive.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVFormat.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVSheetPresenter.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {

QVDocumentController *gSharedController = nullptr;

} // namespace

QVDocumentController::QVDocumentController()
    : mReader([](const QString &path, const QString &type, const QVDocumentReadOptions &options) {
          return QVDocumentFiles::readFile(path, type, options);
      })
{
    gSharedController = this;
}

QVDocumentController::~QVDocumentController()
{
    if (gSharedController == this)
        gSharedController = nullptr;
}

QVDocumentController *QVDocumentController::sharedDocumentController()
{
    return gSharedController;
}

QVControlledDocument *QVDocumentController::documentForPath(const QString &path) const
{
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (const auto &document : mDocuments)
        if (!document->filePath().isEmpty() && QFileInfo(document->filePath()).absoluteFilePath() == wanted)
            return document.get();
    return nullptr;
}

QString QVDocumentController::typeForPath(const QString &path)
{
    // A name's case says nothing of what the file holds: "MAJ.CRVN", copied
    // from a disk that writes names in capitals, is the earlier product's
    // document all the same.
    const QString lower = QFileInfo(path).suffix().toLower();
    if (lower == QLatin1String(kDocumentExtension))
        return QStringLiteral("Quirel");
    if (lower == QLatin1String(kOlderDocumentExtension))
        return QStringLiteral("Corvanel 4");
    if (lower == QLatin1String(kTemplateExtension))
        return QStringLiteral("Quirel, modele");
    if (lower == QLatin1String(kOlderTemplateExtension))
        return QStringLiteral("Corvanel 4, modele");
    if (lower == u"vcf" || lower == u"vcard")
        return QStringLiteral("QVVCFFormat");
    if (lower == u"csv")
        return QStringLiteral("QVCSVFormat");
    if (lower == u"txt" || lower == u"text" || lower == u"tab" || lower == u"tsv")
        return QStringLiteral("QVTEXT1Format");
    if (lower == u"xls" || lower == u"xlsx")
        return QStringLiteral("QVXLSFormat");
    if (lower == u"xml")
        return QStringLiteral("QVXMLFormat");
    return QStringLiteral("Corvanel 3");
}

bool QVDocumentController::isTemplateType(const QString &type)
{
    return type == u"Quirel, modele" || type == u"Corvanel 4, modele";
}

QVError QVDocumentController::diagnose(const QString &path, const QVError &readError)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QVError::withFilePath(QVError::FileDoesntExistError, path);
    if (info.isDir())
        return QVError::withFilePath(QVError::FilePathIsFolderError, path);
    // An unreadable file is told as such, not as one that cannot be written.
    if (!info.isReadable())
        return QVError::withFilePath(QVError::FileUnreadableError, path);
    if (!info.isWritable())
        return QVError::withFilePath(QVError::FileUnwritableError, path);
    return readError;
}

QVControlledDocument *QVDocumentController::openDocumentWithContentsOfUrl(const QString &asked, bool display,
                                                                          QVError *error)
{
    QString path = QFileInfo(asked).absoluteFilePath();
    // A file that still carries the earlier product's extension takes the
    // current one, unless a file already has that name. A move that fails
    // leaves the file where it is, and it opens from there.
    const QFileInfo askedInfo(path);
    if (askedInfo.suffix() == QLatin1String(kOlderDocumentExtension) && askedInfo.isFile()) {
        const QString renamed =
            askedInfo.path() + u'/' + askedInfo.completeBaseName() + u'.' + QLatin1String(kDocumentExtension);
        if (!QFileInfo::exists(renamed) && QFile::rename(path, renamed))
            path = renamed;
    }
    if (QVControlledDocument *open = documentForPath(path)) {
        if (display)
            open->showWindow();
        return open;
    }

    const QString type = typeForPath(path);
    if (isImportedType(type))
        return openImportedFile(path, type, display, error);
    QVDocumentReadResult read;
    if (QFileInfo(path).isFile() && QFileInfo(path).isReadable())
        read = mReader(path, type, {});
    if (read.needsConversionConfirmation) {
        // The question comes first; no document and no error until then.
        if (error)
            *error = {};
        askToConvert(path, type, display);
        return nullptr;
    }
    if (!read.ok()) {
        if (error)
            *error = diagnose(path, read.error.isNull() ? QVError::withFilePath(QVError::UnarchiveError,
                                                                                QFileInfo(path).fileName())
                                                        : read.error);
        return nullptr;
    }
    return addReadDocument(std::move(read), path, display);
}

QVControlledDocument *QVDocumentController::addReadDocument(QVDocumentReadResult read, const QString &path,
                                                            bool display)
{
    // The headless document takes the file it refers to from now on (none
    // for a template, which opens untitled and changed, so that closing it
    // asks where to save and the template itself is never written).
    Opening opening;
    opening.filePath = read.filePath;
    opening.document = std::make_unique<QVListDocument>(std::move(read));
    QVControlledDocument *document = addDocument(std::move(opening), display);
    if (document) {
        noteNewRecentDocumentPath(path);
        closeUntouchedUntitledDocuments(document);
    }
    return document;
}

void QVDocumentController::closeUntouchedUntitledDocuments(const QVControlledDocument *opened)
{
    std::vector<QVControlledDocument *> untouched;
    for (const auto &document : mDocuments)
        if (document.get() != opened && document->isUntouchedUntitled())
            untouched.push_back(document.get());
    // Nothing to save: each closes without a question.
    for (QVControlledDocument *document : untouched)
        document->canCloseDocument({});
}

void QVDocumentController::askToConvert(const QString &path, const QString &type, bool display)
{
    askToConvertThen(path, [this, path, type, display] {
        QVDocumentReadOptions options;
        options.convertBesideExisting = true;
        QVDocumentReadResult read = mReader(path, type, options);
        if (!read.ok())
            presentError(read.error);
        else
            addReadDocument(std::move(read), path, display);
    });
}

void QVDocumentController::askToConvertThen(const QString &path, std::function<void()> convert)
{
    const QVAlert alert = QVAlert::withButtons(
        QVAlert::Style::Warning, QVLocalizedString(QStringLiteral("File_Conversion_Error_Title")),
        qvFormat(QVLocalizedString(QStringLiteral("File_Conversion_Error_Already_Quirel")),
                 {QFileInfo(path).completeBaseName()}),
        QVLocalizedString(QStringLiteral("Annuler")), QVLocalizedString(QStringLiteral("Convertir")));
    QPointer<QVDocumentController> self(this);
    QVSheetPresenter::application().beginAlert(alert, [self, convert = std::move(convert)](int code) {
        if (!self)
            return;
        // "Annuler" ends the opening without a further message.
        if (code == QVAlert::AlternateReturn)
            convert();
        emit self->openingAlertEnded();
    });
}

bool QVDocumentController::isImportedType(const QString &type)
{
    const QVConvertFiles::FileKind kind = QVConvertFiles::fileKindForType(type);
    return kind == QVConvertFiles::FileKind::Text || kind == QVConvertFiles::FileKind::CSV ||
           kind == QVConvertFiles::FileKind::VCard;
}

QVControlledDocument *QVDocumentController::openImportedFile(const QString &path, const QString &type, bool display,
                                                             QVError *error)
{
    // The file must read before a window opens for it: a damaged or empty
    // file is told at once, and nothing is made.
    QVError readError;
    bool reads = false;
    if (QFileInfo(path).isFile() && QFileInfo(path).isReadable()) {
        if (QVConvertFiles::fileKindForType(type) == QVConvertFiles::FileKind::VCard) {
            // A look at its start, when it shows a card: the cards themselves
            // are read by the document, behind its progress sheet.
            QFile file(path);
            const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(64 * 1024) : QByteArray();
            if (QVFileParserVCF::mayHoldCards(head)) {
                reads = true;
            } else {
                const std::optional<QByteArray> data = QVFileParser::readFileData(path, &readError);
                reads = data && QVFileParserVCF(*data, type, path).load(&readError);
            }
        } else if (const auto head = QVTextImportOptions::readHead(path, 1000, &readError)) {
            QVFileParser parser(head->bytes, type, path);
            reads = parser.load(&readError) && parser.lineCount() > 0;
            if (!reads && readError.isNull())
                readError = QVError(QVError::FileEmptyError);
        }
    }
    if (!reads) {
        if (error) {
            const QString name = QFileInfo(path).fileName();
            *error = diagnose(path, readError.isNull() || readError.filePath().isEmpty()
                                        ? QVError::withFilePath(readError.isNull() ? int(QVError::FileUnreadableError)
                                                                                   : readError.code(),
                                                                name)
                                        : readError);
        }
        return nullptr;
    }
    // A document of the file's name beside it already (an earlier import):
    // the user is asked first, and a copy of another name is made only when
    // they choose to convert all the same.
    const QString beside = QVDocumentFiles::convertedCopyPath(path, false);
    if (beside.isEmpty()) {
        if (error)
            *error = {};
        askToConvertThen(path, [this, path, type, display] {
            QVError failed;
            if (!openImportedFileAt(path, type, QVDocumentFiles::convertedCopyPath(path, true), display, &failed))
                presentError(failed);
        });
        return nullptr;
    }
    return openImportedFileAt(path, type, beside, display, error);
}

QVControlledDocument *QVDocumentController::openImportedFileAt(const QString &path, const QString &type,
                                                               const QString &documentPath, bool display,
                                                               QVError *error)
{
    // Made new, never over a file: the name is this document's from now on.
    QFile reserved(documentPath);
    if (!reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // The folder takes no new file.
        if (error)
            *error = QVError::withFilePath(QVError::FileUnwritableError, QFileInfo(documentPath).fileName());
        return nullptr;
    }
    reserved.close();
    Opening opening;
    opening.document = std::make_unique<QVListDocument>();
    opening.filePath = documentPath;
    QVControlledDocument *document = addDocument(std::move(opening), display);
    if (!document) {
        QFile::remove(documentPath);
        return nullptr;
    }
    document->makeListFromImportedFile(path, type);
    return document;
}

QVControlledDocument *QVDocumentController::openDocument(const QString &path)
{
    QVError error;
    QVControlledDocument *document = openDocumentWithContentsOfUrl(path, true, &error);
    if (!document)
        presentError(error);
    return document;
}

QVControlledDocument *QVDocumentController::qvOpenUntitledDocumentAndDisplay(bool display, QVError *error)
{
    Q_UNUSED(error);
    Opening opening;
    opening.document = std::make_unique<QVListDocument>();
    return addDocument(std::move(opening), display);
}

QVControlledDocument *QVDocumentController::openUntitledDocumentAndDisplay(bool display, QVError *error)
{
    const int type = QVUserDefaults::intValueForKeyInDefaultValue(QLatin1String(kCreateDocumentTypeKey), 1);
    const QString model =
        QVUserDefaults::stringValueForKeyInDefaultValue(QLatin1String(kCreateDocumentModelKey), {});
    // 0 an empty list; 1 the template chooser, which comes with the templates
    // and until then gives the empty list; 2 a copy of a template file. Any
    // other stored value gives the empty list rather than no document.
    if (type == 1) {
        // An empty document on which the template chooser opens.
        QVControlledDocument *made = qvOpenUntitledDocumentAndDisplay(display, error);
        if (made && display)
            QVAppCommands::qvNewDocumentFromModel(*made);
        return made;
    }
    if (type != 2 || model.isEmpty())
        return qvOpenUntitledDocumentAndDisplay(display, error);

    QFile file(model);
    if (!file.open(QIODevice::ReadOnly)) {
        presentError(diagnose(model, QVError::withFilePath(QVError::FileUnreadableError, model)));
        return qvOpenUntitledDocumentAndDisplay(display, error);
    }
    // A template that cannot be decoded leaves the empty document, unreported.
    std::shared_ptr<QVList> list = listWithArchivedData(file.readAll());
    if (!list)
        return qvOpenUntitledDocumentAndDisplay(display, error);
    Opening opening;
    opening.document = std::make_unique<QVListDocument>(std::move(list));
    opening.document->updateTableView(true);
    opening.edited = true;
    return addDocument(std::move(opening), display);
}

QVControlledDocument *QVDocumentController::addDocument(Opening opening, bool display)
{
    if (!mFactory)
        return nullptr;
    std::unique_ptr<QVControlledDocument> document = mFactory(std::move(opening));
    if (!document)
        return nullptr;
    QVControlledDocument *made = document.get();
    mDocuments.push_back(std::move(document));
    if (display)
        made->showWindow();
    emit documentsChanged();
    return made;
}

void QVDocumentController::removeDocument(QVControlledDocument *document)
{
    auto found = std::find_if(mDocuments.begin(), mDocuments.end(),
                              [document](const auto &held) { return held.get() == document; });
    if (found == mDocuments.end())
        return;
    // The document leaves the list at once (a quit no longer sees it); it is
    // destroyed when the call that closed it has returned.
    std::shared_ptr<QVControlledDocument> leaving(std::move(*found));
    mDocuments.erase(found);
    QTimer::singleShot(0, this, [leaving] {});
    emit documentsChanged();
}

QStringList QVDocumentController::openPanelNameFilters()
{
    // What the program opens, all together first, then kind by kind; the
    // earlier product's list files of its version 3 have no extension of
    // their own and are reached through "all files".
    const QString documents = QStringLiteral("*.quirel *.quirelmodel");
    const QString earlier = QStringLiteral("*.crvn *.crvnmodele");
    const QString texts = QStringLiteral("*.txt *.csv *.tab *.tsv");
    const QString cards = QStringLiteral("*.vcf");
    const auto filter = [](const char *key, const QString &patterns) {
        return QVLocalizedString(QString::fromLatin1(key)) + QStringLiteral(" (") + patterns + u')';
    };
    return {filter("Open_Filter_Readable", documents + u' ' + earlier + u' ' + texts + u' ' + cards),
            filter("Documents Quirel", documents),
            filter("Open_Filter_Earlier", earlier),
            filter("Open_Filter_Text", texts),
            filter("Open_Filter_VCard", cards),
            filter("Tous les fichiers", QStringLiteral("*"))};
}

void QVDocumentController::openDocumentFromPanel(std::function<void()> cancelled)
{
    QVOpenPanel panel;
    panel.title = QVLocalizedString(QStringLiteral("Ouvrir un document"));
    panel.directory = QVFileManager::sharedManager().documentsFolderPath();
    panel.nameFilters = openPanelNameFilters();
    panel.allowsMultipleSelection = true;
    QPointer<QVDocumentController> self(this);
    QVSheetPresenter::application().beginOpenPanel(panel, [self, cancelled](const QStringList &paths) {
        if (!self)
            return;
        if (paths.isEmpty()) {
            if (cancelled)
                cancelled();
            return;
        }
        QVFileManager::sharedManager().adjustAfterOpenDocumentInReturnCode(QFileInfo(paths.first()).path(),
                                                                           1);
        for (const QString &path : paths)
            self->openDocument(path);
    });
}

void QVDocumentController::presentError(const QVError &error)
{
    if (error.isNull() || (error.domain() == gQVErrorDomain && (error.code() == 0 || error.code() == 1)))
        return;
    QPointer<QVDocumentController> self(this);
    QVSheetPresenter::application().beginAlert(QVAlert::errorAlert(error), [self](int) {
        if (self)
            emit self->openingAlertEnded();
    });
}

QStringList QVDocumentController::recentDocumentPaths() const
{
    return QVUserDefaults::objectValueForKeyInDefaultValue(QLatin1String(kRecentDocumentsKey), QStringList())
        .toStringList();
}

void QVDocumentController::noteNewRecentDocumentPath(const QString &path)
{
    QStringList paths = recentDocumentPaths();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    paths.removeAll(absolute);
    paths.prepend(absolute);
    while (paths.size() > kMaximumRecentDocuments)
        paths.removeLast();
    QVUserDefaults::setObjectValueForKey(paths, QLatin1String(kRecentDocumentsKey));
    emit recentDocumentsChanged();
}

void QVDocumentController::clearRecentDocuments()
{
    QVUserDefaults::removeObjectForKey(QLatin1String(kRecentDocumentsKey));
    emit recentDocumentsChanged();
}
