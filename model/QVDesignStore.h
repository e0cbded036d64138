#pragma once
// A shared store of label or record-sheet designs kept in one file: the
// user's favourites (QVPreferredLabels, QVPreferredSheets) or the built-in
// designs of the bundle (QVBuiltInLabels, QVBuiltInSheets). The file is a
// keyed archive whose root object is the array of designs; the store
// writes it again after every addition or removal.
//
// The stores hand out their designs themselves, not copies: whoever edits
// one takes a mutable copy first. They post nothing; the document's label
// and sheet controllers tell the open documents.
//
// Writing never loses a file: the new file is written aside and renamed
// over the old one, so a failed write leaves the old file as it was and
// answers false (lastError says why); the next write removes what a write
// stopped half way left beside the file. A file that exists but cannot be
// read is never overwritten: the favourites move it aside in its folder
// ("name (old)", movedAsidePath) as soon as they read it, and the user is
// told once (QVStorageProblems); should it not move, the first write tries
// again before writing the new one. The favourites also tell the user,
// once per folder, when they cannot be written; the designs stay in memory
// for the run. A store writes only where the running user's permissions
// allow it, as the file's mode bits give them (so that a program run with
// every right still leaves an installed bundle alone).
//
// A file's designs cost what the file holds: an array that names one
// design twice, or a design that contains itself, makes the file unreadable
// before its designs are made.

#include "platform/QVError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

class QVDesignStoreFile
{
public:
    virtual ~QVDesignStoreFile() = default;

    // The file's path; empty when the store has none (no favourites folder).
    QString filePath() const { return mFilePath; }
    // Another file (tests); the designs are not reloaded.
    void setFilePath(const QString &path);

    // Why the last write failed; no error after a write that succeeded.
    const QVError &lastError() const { return mLastError; }
    // Where the last reading or write put an unreadable file it found;
    // empty when it found none.
    QString movedAsidePath() const { return mMovedAsidePath; }
    // The file was there at the last reading but could not be read.
    bool isFileUnreadable() const { return mFileUnreadable; }

    // Whether the running user may replace the file at `path` (or create
    // it), by the mode bits of the file and of its folder.
    static bool isWritableByModeBits(const QString &path);

    // Whether a write that fails tells the user, once per folder, that
    // changes hold until the program quits (the favourites do). A caller
    // that tells of the failure itself and keeps nothing of the change
    // turns it off while it writes.
    bool tellsWriteFailures() const { return mTellsWriteFailures; }
    void setTellsWriteFailures(bool tells) { mTellsWriteFailures = tells; }

protected:
    // The favourites file named by the localized `fileNameKey`; empty
    // without a favourites folder.
    static QString favoritesFilePath(const QString &fileNameKey);
    // The bundle's resource, or where a save creates it.
    static QString builtInFilePath(const QString &name, const QString &type);
    static bool isFrench();
    // The file's bytes; empty when it is missing or cannot be opened.
    QByteArray readFile() const;
    void setFileUnreadable(bool unreadable) { mFileUnreadable = unreadable; }
    // What reading refused of a file it could read otherwise: the names of
    // the designs (or styles) it left out.
    void setRefusedNames(const QStringList &names) { mRefusedNames = names; }
    // The favourites' part after reading: an unreadable file is moved aside
    // and the user told. A file some of whose favourites were refused is
    // moved aside whole too, so that nothing of it is lost, the favourites
    // read are written again in its place (writeKeptItems) and the user is
    // told which were set aside. Their write failures are told too.
    void setAsideUnreadableFile();
    // Writes what the store holds as its file; nothing when it holds
    // nothing.
    virtual bool writeKeptItems() { return false; }
    // Writes `data` as the file, as told above.
    bool writeFile(const QByteArray &data);
    void setLastError(const QVError &error) { mLastError = error; }

    QString mFilePath;

private:
    QVError mLastError;
    // Moves the unreadable file aside; false when it stays.
    bool moveUnreadableFileAside();

    QString mMovedAsidePath;
    QStringList mRefusedNames;
    bool mFileUnreadable = false;
    bool mTellsWriteFailures = false;
};

template <typename Design> class QVDesignStore : public QVDesignStoreFile
{
public:
    using DesignType = Design;
    using DesignPtr = std::shared_ptr<Design>;
    using Designs = std::vector<DesignPtr>;

    // In store order; empty when nothing was loaded or added.
    const Designs &designs() const { return mDesigns; }
    // Replaces the designs, writing nothing.
    void setDesigns(Designs designs) { mDesigns = std::move(designs); }
    // The first design, or nothing.
    DesignPtr defaultDesign() const { return mDesigns.empty() ? nullptr : mDesigns.front(); }
    DesignPtr designWithName(const QString &name) const
    {
        for (const DesignPtr &design : mDesigns)
            if (design->designName() == name)
                return design;
        return nullptr;
    }
    // A null identifier finds nothing.
    DesignPtr designWithNameInID(const QString &name, const QString &identifier) const
    {
        if (identifier.isNull())
            return nullptr;
        for (const DesignPtr &design : mDesigns)
            if (design->designName() == name && design->designID() == identifier)
                return design;
        return nullptr;
    }
    QStringList designsNames() const
    {
        QStringList names;
        for (const DesignPtr &design : mDesigns)
            names.append(design->designName());
        return names;
    }

    // A design of the same name is replaced in place; otherwise the design
    // is appended and the designs ordered by name. Then the file is
    // written: false when it could not be. A null design changes nothing.
    bool addDesign(const DesignPtr &added)
    {
        if (!added)
            return false;
        addDesignTo(mDesigns, added);
        return save();
    }
    // Remove the first design of that name (and identifier), if any, then
    // write the file in any case.
    bool removeDesignWithName(const QString &name)
    {
        removeDesign(designWithName(name));
        return save();
    }
    bool removeDesignWithNameInID(const QString &name, const QString &identifier)
    {
        removeDesign(designWithNameInID(name, identifier));
        return save();
    }

    // Reads the file again (see the stores).
    virtual void load() = 0;
    // Writes the designs to the file; false (and the old file kept) when
    // they cannot be archived, the file cannot be written, or the store has
    // no file.
    bool save() { return writeFile(archivedData()); }

    // --- helpers on any array of designs (the list's own use them too)
    static void addDesignTo(Designs &designs, const DesignPtr &added)
    {
        for (DesignPtr &design : designs)
            if (design->designName() == added->designName()) {
                design = added;
                return;
            }
        designs.push_back(added);
        std::stable_sort(designs.begin(), designs.end(),
                         [](const DesignPtr &a, const DesignPtr &b) { return a->compareWithName(*b) < 0; });
    }
    // The designs of an archive whose root is an array of them; `readable`
    // tells whether the bytes were an archive of that form (empty bytes
    // are, and hold nothing).
    // With `refusedNames`, a design that cannot be read (one oversized
    // picture) leaves the others and is named there.
    static Designs designsFromArchive(const QByteArray &data, bool *readable = nullptr,
                                      QStringList *refusedNames = nullptr);

protected:
    void removeDesign(const DesignPtr &design)
    {
        if (design)
            mDesigns.erase(std::remove(mDesigns.begin(), mDesigns.end(), design), mDesigns.end());
    }
    // Reads the file at the path into the store.
    void loadFromFile()
    {
        bool readable = true;
        QStringList refused;
        mDesigns = designsFromArchive(readFile(), &readable, &refused);
        setFileUnreadable(!readable);
        setRefusedNames(refused);
    }
    bool writeKeptItems() override { return !mDesigns.empty() && save(); }
    QByteArray archivedData();
    // The built-in designs are named in French: in any other language they
    // go in the order of their translated names.
    void sortForLanguage()
    {
        if (!isFrench())
            std::stable_sort(mDesigns.begin(), mDesigns.end(), [](const DesignPtr &a, const DesignPtr &b) {
                return a->compareWithLocalizedName(*b) < 0;
            });
    }

    Designs mDesigns;
};
