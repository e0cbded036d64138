#pragma once
// The program's folders: the documents folder that open and save dialogs
// start in, remembered across launches under the user default
// "QVDocumentsFolderPath", and four personal folders under the
// application-data folder (favourites, frame images, background images,
// templates). A personal folder is created on demand, taken over from its
// older name when one exists, and given localized-name files so that file
// browsers that know the ".localized" convention show its name in the
// user's language. Used from the main thread.

#include "platform/QVError.h"

#include <QString>

class QVFileManager
{
public:
    // What a personal folder getter checks besides existence.
    enum AccessFlag : unsigned
    {
        NoAccessCheck = 0,
        MustBeReadable = 0x1,
        MustBeWritable = 0x10
    };

    static QVFileManager &sharedManager();

    // ---- Documents folder
    // Sets the documents folder from the user default as at start: a stored
    // path ("~" expanded) when it is an existing folder, else none; with no
    // stored path, "Quirel" in the user's documents folder, created if needed.
    void loadDocumentsFolder();
    // The folder open and save dialogs start in; empty when none is known.
    QString documentsFolderPath() const { return mDocumentsFolderPath; }
    // Before an open or a save dialog runs: it starts in the documents
    // folder when one is known, and is left alone otherwise. Any dialog
    // with setDirectory(const QString &) will do, QFileDialog among them.
    template <typename Panel> void prepareToOpenDocument(Panel &panel) const
    {
        startInDocumentsFolder(panel);
    }
    template <typename Panel> void prepareToSaveDocument(Panel &panel) const
    {
        startInDocumentsFolder(panel);
    }
    // After an open dialog: with return code 1 (OK) and a directory, that
    // directory becomes the documents folder and is stored.
    void adjustAfterOpenDocumentInReturnCode(const QString &directory, int returnCode);
    // After a save: the saved file's folder becomes the documents folder and is stored.
    void adjustAfterSaveDocument(const QString &filePath);

    // ---- Personal folders
    // The folder that holds the personal folders.
    static QString baseFolderPath();
    // Each answers the folder's path, or empty and an error (0x30001 cannot
    // be created or moved into place, 0x30002 not readable, 0x30003 not
    // writable, 0x30010 its localized names cannot be written).
    QString favoritesFolderPath(unsigned flags, QVError *error = nullptr);
    QString personalFrameImagesFolderPath(unsigned flags, QVError *error = nullptr);
    QString personalBackImagesFolderPath(unsigned flags, QVError *error = nullptr);
    QString personalModelFolderPath(unsigned flags, QVError *error = nullptr);

    // Writes the ".localized" sub-folder of a folder named "Name.localized":
    // one string file per language ("en.strings", ...; UTF-16 with a
    // byte-order mark) naming the folder in that language, from the keys
    // "Name.localized.<code>" of the "Unlocalizable" table; a language
    // without a key gets no file. False with error 0x30010 on failure.
    bool localizeFolderAtPath(const QString &path, QVError *error = nullptr);

    // Creates a template family: one folder named `name` in the templates
    // folder. The name must be one path component (no "/", no control
    // characters, not "." or ".."). An existing family folder is fine.
    bool personalModelCreateFamily(const QString &name, QVError *error = nullptr);
    static bool isValidFamilyName(const QString &name);
    // The name a folder shows: for a folder named "Name.localized", its name
    // in the running language (the "Name.localized.<code>" keys of the
    // "Unlocalizable" table), else "Name"; for any other, its own name.
    static QString displayNameAtPath(const QString &path);
    void adjustAfterSaveModel() {}

    // Renames a user's item that stands where a folder must go, adding
    // " (old)", " (old 2)", ... to its name; answers the new path, or empty
    // when nothing was there or it could not be moved.
    static QString moveItemAside(const QString &path);

    // The temporary files that the program's own writing of the file at
    // `path` left beside it when it was stopped between making its
    // temporary file and putting it in place (QVSaveFile names them
    // ".name.qv-" and six characters, a name no person gives a file):
    // removed by the next write of that file. Only files of exactly that
    // pattern and of the file's owner go, never a name a person could have
    // given ("name.backup" stays); answers how many.
    static int removeSaveLeftovers(const QString &path);

    // Whether a name read from outside (a document, a template, the
    // clipboard) is one file name and nothing more: not empty, not "." or
    // "..", without a separator or a NUL. Only such names are looked up in
    // the program's folders, so that outside input never reaches other files.
    static bool isBareFileName(const QString &name);

    static constexpr const char *documentsFolderPathKey = "QVDocumentsFolderPath";

private:
    enum Folder
    {
        Favorites,
        FrameImages,
        BackImages,
        Templates,
        FolderCount
    };

    QVFileManager();
    template <typename Panel> void startInDocumentsFolder(Panel &panel) const
    {
        if (!mDocumentsFolderPath.isEmpty())
            panel.setDirectory(mDocumentsFolderPath);
    }
    QString personalFolderPath(Folder folder, unsigned flags, QVError *error);
    void setDocumentsFolderPath(const QString &path);

    QString mDocumentsFolderPath;
    QString mFolderPaths[FolderCount]; // each set when its getter last succeeded
};
