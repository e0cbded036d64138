#pragma once
// The user's favourite styles, shared by every document: a keyed archive of
// an array of styles in the file "QVStyles.plist" of the personal
// favourites folder, rewritten after every change.
//
// The file is kept as the favourite designs' files are (QVDesignStoreFile):
// only ever replaced by a complete new one (written aside, then renamed
// over it), so that a failed archiving or writing leaves the old file as it
// was and the user hears once that the folder cannot be written; a damaged
// file is moved aside when it is read, and the user told.

#include "model/QVDesignStore.h"
#include "model/QVStyleStore.h"

class QVPreferredStyles : public QVStyleStore, public QVDesignStoreFile
{
public:
    static constexpr QLatin1StringView kFileNameKey{"QVStyles.plist"};
    static constexpr QLatin1StringView kDidChangeNotification{"QVPreferredStylesDidChangeNotification"};

    // Created and loaded on first use.
    static QVPreferredStyles &sharedManager();

    // Reads the file; the store is empty when there is no favourites folder
    // or the file is missing, empty or unreadable.
    void load();
    // Writes the file; false (and the old file kept) when the styles cannot
    // be archived or the file cannot be written, or without a file path.
    bool save() override;
    QString didChangeNotificationName() const override { return QString(kDidChangeNotification); }

protected:
    bool writeKeptItems() override { return !mStyles.empty() && save(); }

private:
    QVPreferredStyles() { setTellsWriteFailures(true); }
};
