#pragma once
// The user's favourite styles, shared by every document: a keyed archive of
// an array of styles in the file "QVStyles.plist" of the personal
// favourites folder, rewritten after every change.
//
// The file is only ever replaced by a complete new one (written aside, then
// renamed over it): a failed archiving or writing leaves the old file as it
// was.

#include "model/QVStyleStore.h"

class QVPreferredStyles : public QVStyleStore
{
public:
    static constexpr QLatin1StringView kFileNameKey{"QVStyles.plist"};
    static constexpr QLatin1StringView kDidChangeNotification{"QVPreferredStylesDidChangeNotification"};

    // Created and loaded on first use.
    static QVPreferredStyles &sharedManager();

    // The file's path; empty while there is no favourites folder.
    QString filePath() const { return mFilePath; }
    // Another file (tests); the styles are not reloaded.
    void setFilePath(const QString &path) { mFilePath = path; }

    // Reads the file; the store is empty when there is no favourites folder
    // or the file is missing, empty or unreadable.
    void load();
    // Writes the file; false (and the old file kept) when the styles cannot
    // be archived or the file cannot be written, or without a file path.
    bool save() override;
    QString didChangeNotificationName() const override { return QString(kDidChangeNotification); }

private:
    QVPreferredStyles() = default;

    QString mFilePath;
};
