/*
 * Checks which files of a folder are offered as background pictures, how a pop-up menu shows and
 * selects them, and which names load an image. Each manager is given a temporary folder filled
 * beforehand, or an empty path for a machine without one. The menu always starts with "Aucune",
 * which is also where a selection that cannot be met ends up.
 */
#include "appearance/QVBackgroundImageManager.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Opening for writing is enough to create the file, which stays empty and is closed when the
// object goes.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

void picture(const QString &path, const char *format = "PNG")
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path, format));
}

// A separator has no text, so an item with empty text is listed as "--".
QStringList itemsOf(const QComboBox &popUp)
{
    QStringList items;
    for (int i = 0; i < popUp.count(); ++i)
        items.append(popUp.itemText(i).isEmpty() ? QStringLiteral("--") : popUp.itemText(i));
    return items;
}

} // namespace

TEST(QVBackgroundImageManager, FolderListingsAndTheirPopUps)
{
    struct Case
    {
        const char *what;
        std::function<void(const QString &)> fill;
        QStringList listed;
        QStringList items;
    };
    // The extension counts, in either case, and so does being a visible plain file: "Dossier.png"
    // is left out as a folder. With no pictures the separator is missing too.
    const Case cases[] = {
        {"empty folder", [](const QString &) {}, {}, {"Aucune"}},
        {"one item",
         [](const QString &f) { picture(f + "/Plage.jpg", "JPG"); },
         {"Plage.jpg"},
         {"Aucune", "--", "Plage.jpg"}},
        {"skipped entries",
         [](const QString &f) {
             touch(f + "/Plage");
             QDir(f).mkdir("Dossier.png");
             touch(f + "/.cache.png");
             touch(f + "/notes.txt");
             picture(f + "/Plage.JPG", "JPG");
             picture(f + "/Dune.jpeg", "JPG");
         },
         {"Dune.jpeg", "Plage.JPG"},
         {"Aucune", "--", "Dune.jpeg", "Plage.JPG"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        c.fill(dir.path());
        QVBackgroundImageManager manager(dir.path());
        EXPECT_EQ(manager.builtInImages(), c.listed);
        QComboBox popUp;
        manager.updatePopUpMenu(&popUp);
        EXPECT_EQ(itemsOf(popUp), c.items);
    }
}

TEST(QVBackgroundImageManager, SelectionAndLoading)
{
    QTemporaryDir dir;
    picture(dir.path() + "/Plage.png");
    picture(dir.path() + "/Forêt.png");
    QVBackgroundImageManager manager(dir.path());
    QComboBox popUp;
    manager.updatePopUpMenu(&popUp);
    QVBackgroundImageManager::selectPopUpMenuItem(&popUp, 0x10000, "Plage.png");
    EXPECT_EQ(popUp.currentText(), "Plage.png");
    // A name that vanished from the folder, or no picture: the first item.
    QVBackgroundImageManager::selectPopUpMenuItem(&popUp, 0x10000, "Disparue.png");
    EXPECT_EQ(popUp.currentIndex(), 0);
    // Selects a picture again so that the next call, with kind 0, has something to undo although
    // the name exists.
    QVBackgroundImageManager::selectPopUpMenuItem(&popUp, 0x10000, "Plage.png");
    QVBackgroundImageManager::selectPopUpMenuItem(&popUp, 0, "Plage.png");
    EXPECT_EQ(popUp.currentIndex(), 0);

    EXPECT_EQ(manager.backgroundImageForListInTypeInName(nullptr, 0x10000, "Plage.png").size(), QSize(4, 3));
    for (quint32 kind : {0u, 1u, 2u})
        EXPECT_TRUE(manager.backgroundImageForListInTypeInName(nullptr, kind, "Plage.png").isNull());
    // This file really exists, so "sub/x.png" is refused for its path and not because nothing is
    // there.
    QDir(dir.path()).mkdir("sub");
    picture(dir.path() + "/sub/x.png");
    for (const char *name : {"../x.png", "sub/x.png", "", "Absente.png"})
        EXPECT_TRUE(manager.backgroundImageForListInTypeInName(nullptr, 0x10000, name).isNull()) << name;

    // No machine folder: only "none", and the shadow pop-up likewise.
    QVBackgroundImageManager none{QString()};
    EXPECT_TRUE(none.builtInImages().isEmpty());
    // The same pop-up still holds the two pictures from above, so the single item also shows that
    // updating replaces the old contents.
    QVBackgroundShadow::updatePopUpMenu(&popUp);
    EXPECT_EQ(itemsOf(popUp), QStringList{"Aucune"});
}
