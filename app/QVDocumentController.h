#pragma once
// The program's document controller: it owns the open documents, opens
// files by their type (renaming a file that still carries the earlier
// product's extension first), tells what is wrong with a file that does not
// open, makes untitled documents as the create-document preference says,
// runs the open panel from the remembered documents folder, keeps the list
// of recent documents and shows errors in the program's alert.
//
// It reads lists and makes documents without knowing windows: the window
// side is made by the factory the program installs.

#include "app/QVControlledDocument.h"
#include "document/QVListDocument.h"
#include "platform/QVError.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QVList;
class QVListDocument;

class QVDocumentController : public QObject
{
    Q_OBJECT
public:
    // User defaults.
    static constexpr const char *kCreateDocumentTypeKey = "QVPreference_General_Create_Document_Type";
    static constexpr const char *kCreateDocumentModelKey = "QVPreference_General_Create_Document_Model";
    static constexpr const char *kRecentDocumentsKey = "QVRecentDocuments";
    static constexpr int kMaximumRecentDocuments = 10;

    // File extensions: documents, the earlier product's documents, templates.
    static constexpr const char *kDocumentExtension = "quirel";
    static constexpr const char *kOlderDocumentExtension = "crvn";
    static constexpr const char *kTemplateExtension = "quirelmodel";
    static constexpr const char *kOlderTemplateExtension = "crvnmodele";

    // What a new document is made of: the headless document, its file (empty
    // for an untitled one) and whether it starts changed (a template).
    struct Opening
    {
        std::unique_ptr<QVListDocument> document;
        QString filePath;
        bool edited = false;
    };
    using DocumentFactory = std::function<std::unique_ptr<QVControlledDocument>(Opening opening)>;
    // Reads a file of a given type: the list, or the error, or the question
    // to ask before an earlier product's list file is converted.
    using DocumentReader = std::function<QVDocumentReadResult(const QString &path, const QString &type,
                                                              const QVDocumentReadOptions &options)>;

    QVDocumentController();
    ~QVDocumentController() override;

    // The controller of the running program; null before one is made.
    static QVDocumentController *sharedDocumentController();

    void setDocumentFactory(DocumentFactory factory) { mFactory = std::move(factory); }
    void setDocumentReader(DocumentReader reader) { mReader = std::move(reader); }

    const std::vector<std::unique_ptr<QVControlledDocument>> &documents() const { return mDocuments; }
    QVControlledDocument *documentForPath(const QString &path) const;

    // The document type of a file, by its extension ("Quirel", "Corvanel 4",
    // "Quirel, modele", "Corvanel 4, modele", "QVVCFFormat", "QVCSVFormat",
    // "QVTEXT1Format", "QVXLSFormat", "QVXMLFormat"); "Corvanel 3" for any
    // other file.
    static QString typeForPath(const QString &path);
    static bool isTemplateType(const QString &type);

    // Opens the file (an open document is only brought to the front); null
    // and the error when it cannot: the reader's, or what is wrong with the
    // file (0x20001 missing, 0x20010 a folder, 0x20002 unreadable, 0x20003
    // not writable).
    QVControlledDocument *openDocumentWithContentsOfUrl(const QString &path, bool display, QVError *error);
    // The same, the error shown in the program's alert.
    QVControlledDocument *openDocument(const QString &path);
    // An empty untitled document, whatever the preference says.
    QVControlledDocument *qvOpenUntitledDocumentAndDisplay(bool display, QVError *error = nullptr);
    // An untitled document as the create-document preference says: empty,
    // from the template chooser (empty until it exists), or a copy of the
    // template file the preference names.
    QVControlledDocument *openUntitledDocumentAndDisplay(bool display, QVError *error = nullptr);
    // The open panel on the remembered documents folder; the chosen files
    // open. `cancelled` runs when the panel is cancelled.
    void openDocumentFromPanel(std::function<void()> cancelled = {});
    // The open panel's filters: every file the program opens together, then
    // its documents and templates, the earlier product's, text files,
    // vCards, and all files.
    static QStringList openPanelNameFilters();

    // The error in the program's alert; errors of the program's domain with
    // code 0 or 1 (a cancelled conversion) show nothing.
    void presentError(const QVError &error);

    // Most recent first.
    QStringList recentDocumentPaths() const;
    void noteNewRecentDocumentPath(const QString &path);
    void clearRecentDocuments();

    // A document whose window closed; it is let go at the next pass of the
    // event loop (its window may still be in a call).
    void removeDocument(QVControlledDocument *document);
    // A file opened in `opened` (a document, a template, the list of an
    // imported file once made): the untouched untitled documents go.
    void closeUntouchedUntitledDocuments(const QVControlledDocument *opened);

signals:
    void documentsChanged();
    void recentDocumentsChanged();
    // An alert about a file to open (its failure, the question before a
    // conversion) was answered; what the answer opened is open.
    void openingAlertEnded();
    // A document made from a file (a vCard, a delimited text) closed before
    // the file gave it its list: its mapping sheet was cancelled or the
    // import failed. The opening came to nothing, as a file that does not
    // open, and the document is gone from the controller.
    void openingCameToNothing();

private:
    QVControlledDocument *addDocument(Opening opening, bool display);
    // A document over what a file gave; the file becomes a recent document.
    QVControlledDocument *addReadDocument(QVDocumentReadResult read, const QString &path, bool display);
    // Asks before an earlier product's list file is converted beside a
    // document of the same name; "Convertir" opens a numbered copy.
    void askToConvert(const QString &path, const QString &type, bool display);
    // The question itself, for any file converted beside itself: `convert`
    // runs on "Convertir"; "Annuler" ends the opening without a message.
    void askToConvertThen(const QString &path, std::function<void()> convert);
    static QVError diagnose(const QString &path, const QVError &readError);
    // Delimited text and vCard files open as new documents through their
    // mapping sheets.
    static bool isImportedType(const QString &type);
    // The document of such a file takes an empty document file beside it
    // (`documentPath`) at once, which keeps its name for it while the user
    // maps the fields, and is titled by it; the import saves the list into
    // it, and a document closed before removes it.
    QVControlledDocument *openImportedFile(const QString &path, const QString &type, bool display, QVError *error);
    QVControlledDocument *openImportedFileAt(const QString &path, const QString &type, const QString &documentPath,
                                             bool display, QVError *error);

    DocumentFactory mFactory;
    DocumentReader mReader;
    std::vector<std::unique_ptr<QVControlledDocument>> mDocuments;
};
