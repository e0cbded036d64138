#pragma once
// The program's About box (Help > About Quirel): the program's picture, its
// name, its version and a few words on what it does, from the string tables
// ("QVAbout_Name", the format "QVAbout_Version" filled with the version,
// "QVAbout_Text", "QVAbout_Copyright"). One box for the whole program: the
// command brings it to the front when it is up. It belongs to no document,
// so it is not modal; Escape, Return and its button close it.

#include <QDialog>

class QLabel;

class QVAboutPanel : public QDialog
{
    Q_OBJECT
public:
    // The picture, in the bundle's images.
    static constexpr const char *kImageName = "QVAbout";

    // Shows the box, made on first use, in front; answers it.
    static QVAboutPanel *orderFrontStandardAboutPanel();
    // The box while it is up, else null.
    static QVAboutPanel *shownPanel();

    QString applicationName() const;
    QString applicationVersion() const;
    QLabel &pictureLabel() const { return *mPicture; }

private:
    QVAboutPanel();

    QLabel *mPicture;
    QLabel *mName;
    QLabel *mVersion;
};
