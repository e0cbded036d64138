#pragma once
// The list style's pictures of the machine-wide folder "Quirel/Images de
// fond" (in the first data folder of the system that holds it, such as
// /usr/share): a flat folder of picture files, listed once per run, offered
// in a pop-up under the kind 0x10000 and loaded by file name. Names from a
// document are used only when they are bare file names of that folder.

#include <QImage>
#include <QString>
#include <QStringList>

class QComboBox;
class QVList;

class QVBackgroundImageManager
{
public:
    static constexpr quint32 kNoImage = 0;
    static constexpr quint32 kFolderImage = 0x10000;

    static QVBackgroundImageManager &sharedManager();
    // A manager of another folder (tests); an empty path has no pictures.
    explicit QVBackgroundImageManager(const QString &folderPath);

    // The first "Quirel/Images de fond" folder among the system's data
    // folders; empty when none holds it.
    static QString machineFolderPath();
    QString folderPath() const { return mFolderPath; }

    // Lists the folder again: in listing order, the files with an
    // extension of a picture format (TIFF, JPEG, PDF, PICT, or any the
    // program reads), without regard to case; folders, hidden files and
    // names without extension are skipped.
    void load();
    const QStringList &builtInImages() const { return mBuiltInImages; }

    // The picture of a kind 0x10000 and a listed name; null otherwise.
    QImage backgroundImageForListInTypeInName(const QVList *list, quint32 kind, const QString &name) const;
    // "None" (tag 0), then, when there are pictures, a separator and one
    // item per file name (tag 0x10000).
    void updatePopUpMenu(QComboBox *popUp) const;
    // The item of that kind and name, else the first.
    static void selectPopUpMenuItem(QComboBox *popUp, quint32 kind, const QString &name);

private:
    QString mFolderPath;
    QStringList mBuiltInImages;
};

// The pop-up of the background shadow, which offers only "none".
class QVBackgroundShadow
{
public:
    static void updatePopUpMenu(QComboBox *popUp);
};
