#pragma once
// The files a document is read from and written to, without any window: the
// document types the program accepts, the type of a file, reading a file
// into a list with the error that says what went wrong, and writing a list
// onto a file safely.
//
// Accepted types, by name (the names the window's document compares):
// - "Quirel": the program's document, a keyed archive whose root is the
//   list. "Quirel, modele": a template of the same archive, opened as a new
//   untitled document.
// - "Corvanel 4" and "Corvanel 4, modele": documents and templates of the
//   earlier product's version 4, the same archive; they open as "Quirel".
// - "Corvanel 3": list files of the earlier product's version 3, converted
//   and written as a document beside the file, under the first free name.
// - vCard and delimited-text files ("QVVCFFormat", "QVTEXT1Format",
//   "QVTEXT2Format", "QVCSVFormat") are recognised, but become lists only
//   through the import's field mapping, which is not there yet: reading one
//   answers an error that says so, and makes no file beside it.
// - Spreadsheet and XML files are refused with their own codes.
//
// Writing goes through a QVSaveFile: the archive is streamed straight onto
// the temporary file, every write is checked, and only a complete file
// replaces the old one, which stays whole when anything fails.

#include "io/QVConvertFiles.h" // the type names of the files the import reads
#include "model/QVListArchive.h"
#include "platform/QVError.h"
#include "platform/QVFileStamp.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QVList;
class QVProgress;

inline const QString kQVDocumentType = QStringLiteral("Quirel");
inline const QString kQVTemplateType = QStringLiteral("Quirel, modele");
inline const QString kQVEarlierDocumentType = QStringLiteral("Corvanel 4");
inline const QString kQVEarlierTemplateType = QStringLiteral("Corvanel 4, modele");

// What reading a file gave.
struct QVDocumentReadResult
{
    // The list; none when reading failed or needs the user's answer.
    std::shared_ptr<QVList> list;
    // The error when reading failed.
    QVError error;
    // A conversion of an earlier product's list file would be written
    // beside a document of the same name: the user is to be asked
    // ("Convertir" or "Annuler", which ends the opening without a message);
    // reading again with convertBesideExisting makes a copy of another name.
    bool needsConversionConfirmation = false;
    // The type the document takes ("Quirel" after any successful read).
    QString fileType;
    // The file the document refers to from now on: the file read, the
    // converted copy, or empty for a template (the document is untitled
    // and marked as changed once).
    QString filePath;
    bool isTemplate = false;
    // The file holds a version of the document the person opened as such
    // (a document of the program's or of the earlier product's), which
    // Revert may go back to; a copy the program converted does not.
    bool isSavedVersion = false;

    bool ok() const { return list != nullptr; }
};
struct QVDocumentReadOptions
{
    // The user chose "Convertir": the converted copy takes the first
    // free name of kCopyNameFormat.
    bool convertBesideExisting = false;
};

class QVDocumentFiles
{
public:
    static constexpr const char *kDocumentExtension = "quirel";
    static constexpr const char *kEarlierDocumentExtension = "crvn";
    static constexpr const char *kTemplateExtension = "quirelmodel";
    static constexpr const char *kEarlierTemplateExtension = "crvnmodele";
    // The name of a converted copy when the plain name is taken: the base
    // name and a counter from 1, in the running language (the key of the
    // default string table), then the document extension.
    static constexpr const char *kCopyNameFormat = "%@ [copie %d]";

    enum class Kind
    {
        Unknown,
        Document,
        Template,
        EarlierDocument,
        EarlierTemplate,
        Corvanel3,
        VCard,
        DelimitedText,
        Spreadsheet,
        XML,
    };
    static Kind kindForType(const QString &typeName);
    // The document types the program opens (the first four read as lists,
    // then the earlier product's list files, then those that wait for the
    // import's mapping).
    static QStringList readableTypes();
    // The file name extensions of a type, without the dot; none for the
    // earlier product's list files, which are known by their contents.
    static QStringList extensionsForType(const QString &typeName);

    // The type of a file: by its extension (compared exactly, as the
    // document types declare them), else by its first bytes. Empty when
    // neither says (the file is then read as a document and refused as
    // unreadable when it is not one).
    static QString typeForFile(const QString &path);
    static QString typeForData(const QByteArray &data);

    using ReadResult = QVDocumentReadResult;
    using ReadOptions = QVDocumentReadOptions;

    // Reads the file as the type (its own type when empty). The errors:
    // 0x10000 (with the file name) for a damaged document or template,
    // 0x10001 (with the file name) for one written by a newer version;
    // 0x10000 without the name for the earlier product's documents, whose
    // version is not theirs to tell; 0xB0001 and 0xC0001 for spreadsheet
    // and XML files; ImportNotSupportedYetError for vCard and text files;
    // the converter's error, or a write error of the copy, for the earlier
    // product's list files. Nothing is ever written but a converted copy.
    static ReadResult readFile(const QString &path, const QString &typeName = {},
                               const ReadOptions &options = {});
    // The same for bytes already read, as the file at `path` (which gives
    // the name for errors and the folder of a converted copy).
    static ReadResult readData(const QByteArray &data, const QString &typeName, const QString &path,
                               const ReadOptions &options = {});

    // --- the older header height, converted once when a list is read
    // (QVDocumentHeaderHeight.cpp). A style of the older kind kept the
    // header's absolute height; newer ones keep the height added to what
    // the titles need. The measure answers what the list's titles need
    // (the window's fonts give it; the program installs it once). Without
    // a measure the style is left as it is.
    using HeaderHeightMeasure = std::function<double(const QVList &list)>;
    static void setHeaderHeightMeasure(HeaderHeightMeasure measure);
    // The current style's older height becomes its extra height (the part
    // above what the titles need, rounded; 0 when they need more), and the
    // older setting goes. A style that has an extra height keeps it and
    // loses the older setting. False when there was nothing to convert.
    static bool convertOlderHeaderHeight(QVList &list, const HeaderHeightMeasure &measure);
    static const HeaderHeightMeasure &headerHeightMeasure();

    // Writes the list as a document (or a template) onto the file: a null
    // error, or FileUnwritableError with the path and the reason, the old
    // file being left as it was. With a progress (a save behind the
    // progress sheet) its total is the bytes to write, the disk is asked to
    // take them as they are written so that the bar follows it and the
    // final sync is short, and a cancel stops the writing: the old file is
    // then left as it was too, and the error says nothing more.
    //
    // A document's save says what it may replace and learns what it wrote
    // (QVSaveFile::expectAtPath): with `replacing`, the path is replaced
    // only while it stands as expected, else `changedMeanwhile` is set and
    // the old file stays; once written, `saved` is the path as this save
    // left it.
    struct Replacing
    {
        std::optional<QVFileStamp> expected;
        bool replacingLink = false; // a link at the path is replaced, not written through
        bool changedMeanwhile = false;
        QVFileStamp saved;
    };
    static QVError writeList(const QVList &list, const QString &path,
                             QVListArchiveKind kind = QVListArchiveKind::Document,
                             QVProgress *progress = nullptr, Replacing *replacing = nullptr);
    // The same onto a device (a test's failing device, a pipe); the device
    // is opened by the caller and left open. `path` names it in the error.
    static QVError writeListToDevice(const QVList &list, QIODevice *device, const QString &path,
                                     QVListArchiveKind kind = QVListArchiveKind::Document,
                                     QVProgress *progress = nullptr);

    // --- what the document controller does before and after reading
    // A file with the earlier extension ("crvn", exactly) is moved to the
    // same name with the document extension when that name is free; the
    // path to open: the new one after a move, else the one given (a move
    // that fails leaves the file where it is, and it is opened there).
    static QString moveEarlierDocument(const QString &path);
    // The error of a failed open by what is (or is not) at the path:
    // 0x20001 nothing there, 0x20010 a folder, 0x20003 not readable or not
    // writable; else the reading's own error.
    static QVError diagnoseOpenFailure(const QString &path, const QVError &readError);

    // What a new untitled document starts from, by the create-document
    // preference; any value but 1 and 2 makes an empty document.
    enum class NewDocumentSource
    {
        Empty = 0,
        TemplateChooser = 1,
        TemplateFile = 2,
    };
    static NewDocumentSource newDocumentSourceForValue(int preference);
    // The list of the template file a new document starts from: none with a
    // read error (the file cannot be read: an alert tells it), none without
    // error (the file is no list: the new document stays empty, silently).
    static std::shared_ptr<QVList> readTemplateForNewDocument(const QString &path,
                                                              QVError *readError = nullptr);
    // The list of a template file as the template chooser shows and uses
    // it, read as a document is (its large arrays from the file); none and
    // an error naming the template and why it cannot be read: its file
    // cannot be read (with the system's reason), it is damaged or no
    // template, or a newer version wrote it.
    static std::shared_ptr<QVList> readTemplate(const QString &path, QVError *error = nullptr);

    // The converted copy's name beside `path`: the base name with the
    // document extension, or, when that is taken and `besideExisting`, the
    // first free name of kCopyNameFormat.
    static QString convertedCopyPath(const QString &path, bool besideExisting);
};
