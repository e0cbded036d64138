#pragma once
// The shared list of the themes found in the bundle's "Ambiances" folder.
// Main thread only.

#include "appearance/QVAmbiance.h"

#include <QList>
#include <QString>
#include <QStringList>

class QVBuiltInAmbiances
{
public:
    // The program's name: the theme chosen when the user chose none.
    static constexpr const char *kDefaultAmbianceName = "Quirel";
    static constexpr const char *kFolderName = "Ambiances";

    static QVBuiltInAmbiances &sharedManager();

    // Finds the bundle's themes once (again only while none was found).
    // A null string on success, else the failure text.
    QString load();
    // Empties the list and scans the themes' folder again.
    QString loadAmbiances();
    // Appends one theme per sub-folder of `folderPath` (names beginning
    // with "." and "Icon\r" are skipped, plain files ignored), in the
    // order of their names. "Erreur" when the path is no folder.
    QString loadAmbiancesFolder(const QString &folderPath);

    const QList<QVAmbiancePtr> &ambiances() const { return mAmbiances; }
    void setAmbiances(const QList<QVAmbiancePtr> &ambiances) { mAmbiances = ambiances; }
    // The "Ambiances" folder of the bundle's resources; empty before load.
    static QString ambiancesFolderPath();

    // The first theme of that name, compared without regard to case.
    QVAmbiancePtr ambianceWithName(const QString &name) const;
    QVAmbiancePtr ambianceAtIndex(qsizetype index) const;
    QStringList ambiancesNames() const;

private:
    QVBuiltInAmbiances() = default;
    QList<QVAmbiancePtr> mAmbiances;
};
