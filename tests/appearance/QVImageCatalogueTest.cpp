#include "appearance/QVBackImage.h"
#include "appearance/QVBackImageAccessoryView.h"
#include "appearance/QVBackImageManager.h"
#include "appearance/QVBuiltInBackImages.h"
#include "appearance/QVBuiltInFrameImages.h"
#include "appearance/QVFrameImage.h"
#include "appearance/QVFrameImageAccessoryView.h"
#include "appearance/QVFrameImageManager.h"
#include "appearance/QVPersonalBackImages.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "values/gui/QVScriptedSheetPresenter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include "support/RunningLanguage.h"

#include <gtest/gtest.h>

namespace {

void writePicture(const QString &path, const QColor &color, int width = 8, int height = 6)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

// A catalogue folder of our own:
//   Nuages.png                   top level
//   Mer/Vagues.png               a family
//   Mer/Profond/Abysses.png      a second level, which adds nothing
//   Suite/Image 10.png, Suite/Image 2.png
//   .cache.png, "Icon\r"         skipped
struct CatalogueFolder
{
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    CatalogueFolder()
    {
        writePicture(path() + "/Nuages.png", Qt::blue);
        writePicture(path() + "/Mer/Vagues.png", Qt::red, 10, 4);
        writePicture(path() + "/Mer/Profond/Abysses.png", Qt::black);
        writePicture(path() + "/Suite/Image 10.png", Qt::green);
        writePicture(path() + "/Suite/Image 2.png", Qt::yellow);
        writePicture(path() + "/.cache.png", Qt::white);
        QFile icon(path() + "/Icon\r");
        icon.open(QIODevice::WriteOnly);
    }
};

QStringList namesOf(const QList<QVImageCatalogue::ImagePtr> &images)
{
    QStringList names;
    for (const auto &image : images)
        names.append(image->imageName());
    return names;
}

std::unique_ptr<QVImageCatalogue> catalogueOf(QVImageSide side, quint32 origin, const QString &folder)
{
    return std::make_unique<QVImageCatalogue>(
        side, origin, [folder](QVError *) { return folder; }, origin == QVCatalogueImage::kBuiltInOrigin);
}

QRgb centre(const QImage &image)
{
    return image.pixel(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(QVImageCatalogue, ScansOneLevelOfFamilies)
{
    CatalogueFolder folder;
    for (QVImageSide side : {QVImageSide::Back, QVImageSide::Frame}) {
        auto catalogue = catalogueOf(side, QVCatalogueImage::kBuiltInOrigin, folder.path());
        ASSERT_TRUE(catalogue->load().isNull());
        // Nothing below the first level, no family folder as a picture, nothing hidden.
        EXPECT_EQ(catalogue->imagesNames().size(), 4);
        for (const QString absent : {"Abysses.png", "Mer", "Profond", "Suite", ".cache.png", "Icon\r"})
            EXPECT_FALSE(catalogue->imagesNames().contains(absent)) << absent.toStdString();
        EXPECT_EQ(catalogue->familyNames(), (QStringList{" ", "Mer", "Suite"}));

        const auto waves = catalogue->imageNamed("Vagues.png");
        ASSERT_TRUE(waves);
        EXPECT_EQ(waves->imageFamily(), "Mer");
        EXPECT_EQ(waves->origin(), 1u);
        EXPECT_EQ(waves->fullPath(), folder.path() + "/Mer/Vagues.png");
        const auto clouds = catalogue->imageNamed("Nuages.png");
        ASSERT_TRUE(clouds);
        EXPECT_EQ(clouds->imageFamily(), " ");
        EXPECT_EQ(clouds->fullPath(), folder.path() + "/Nuages.png");
        EXPECT_FALSE(waves->hasData());
        EXPECT_EQ(waves->loadData().size(), QSize(10, 4));
        EXPECT_TRUE(waves->hasData());
        waves->releaseData();
        EXPECT_FALSE(waves->hasData());
    }
}

TEST(QVImageCatalogue, BuiltInFamiliesSortByLanguageAndSide)
{
    CatalogueFolder folder;
    // French: background families keep the listing order, frame families
    // sort by name with digit runs by value.
    auto back = catalogueOf(QVImageSide::Back, QVCatalogueImage::kBuiltInOrigin, folder.path());
    auto frame = catalogueOf(QVImageSide::Frame, QVCatalogueImage::kBuiltInOrigin, folder.path());
    ASSERT_TRUE(back->load().isNull());
    ASSERT_TRUE(frame->load().isNull());
    EXPECT_EQ(namesOf(back->imagesOfFamily("Suite")), (QStringList{"Image 10.png", "Image 2.png"}));
    EXPECT_EQ(namesOf(frame->imagesOfFamily("Suite")), (QStringList{"Image 2.png", "Image 10.png"}));
    // Personal families are never sorted.
    auto personal = catalogueOf(QVImageSide::Frame, QVCatalogueImage::kPersonalOrigin, folder.path());
    ASSERT_TRUE(personal->load().isNull());
    EXPECT_EQ(namesOf(personal->imagesOfFamily("Suite")), (QStringList{"Image 10.png", "Image 2.png"}));
    // In English the background families sort too, by display name.
    QVBundle::mainBundle().setLanguageFolder("English");
    auto english = catalogueOf(QVImageSide::Back, QVCatalogueImage::kBuiltInOrigin, folder.path());
    ASSERT_TRUE(english->load().isNull());
    QVBundle::mainBundle().setLanguageFolder(QString());
    EXPECT_EQ(namesOf(english->imagesOfFamily("Suite")), (QStringList{"Image 2.png", "Image 10.png"}));
}

TEST(QVImageCatalogue, MissingFoldersAndRescans)
{
    auto missing = catalogueOf(QVImageSide::Back, QVCatalogueImage::kBuiltInOrigin, "/nonexistent/quirel");
    EXPECT_EQ(missing->load(), "Erreur");
    EXPECT_TRUE(missing->images().isEmpty());

    QTemporaryDir dir;
    writePicture(dir.path() + "/A.png", Qt::red);
    auto builtIn = catalogueOf(QVImageSide::Back, QVCatalogueImage::kBuiltInOrigin, dir.path());
    auto personal = catalogueOf(QVImageSide::Back, QVCatalogueImage::kPersonalOrigin, dir.path());
    ASSERT_TRUE(builtIn->load().isNull());
    ASSERT_TRUE(personal->load().isNull());
    writePicture(dir.path() + "/B.png", Qt::red);
    builtIn->load();
    personal->load();
    // The built-in folder is read once a run, the personal one every time.
    EXPECT_EQ(builtIn->imagesNames(), QStringList{"A.png"});
    EXPECT_EQ(personal->imagesNames(), (QStringList{"A.png", "B.png"}));
    QDir(dir.path()).mkdir("Famille");
    EXPECT_EQ(personal->familiesFolders().keys(), (QStringList{" ", "Famille"}));
}

TEST(QVImageCatalogue, DisplayNames)
{
    EXPECT_EQ(QVCatalogueImage::localizationKeyForName(QString::fromUtf8("étoile bleue.jpg")),
              "Etoile Bleue");
    EXPECT_EQ(QVCatalogueImage::localizationKeyForName(QString::fromUtf8("Quadrillé.png")), "Quadrille");
    // A name outside Mac OS Roman is kept, not garbled.
    EXPECT_EQ(QVCatalogueImage::localizationKeyForName(QString::fromUtf8("ΑΒΓ.png")),
              QString::fromUtf8("Αβγ"));
    const QVBackImage squared(QString::fromUtf8("Quadrillé.png"), "Papier", QVCatalogueImage::kBuiltInFlag);
    EXPECT_EQ(squared.localizedImageName(), QString::fromUtf8("Quadrillé"));
    QVBundle::mainBundle().setLanguageFolder("German");
    EXPECT_EQ(squared.localizedImageName(), "Kariert");
    QVBundle::mainBundle().setLanguageFolder(QString());
    const QVBackImage unknown("Sans traduction.png", " ", QVCatalogueImage::kBuiltInFlag);
    EXPECT_EQ(unknown.localizedImageName(), "Sans Traduction");
    EXPECT_TRUE(unknown.description().contains("Famille =  "));

    const QVFrameImage builtIn("Corde.png", " ", QVCatalogueImage::kBuiltInFlag);
    const QVFrameImage personal("corde.png", " ", QVCatalogueImage::kPersonalFlag);
    EXPECT_EQ(builtIn.compareWithNameAndOrigin(personal), -1);
    EXPECT_EQ(personal.compareWithNameAndOrigin(builtIn), 1);
    const QVFrameImage two("Image 2.png", " ", 0), ten("Image 10.png", " ", 0);
    EXPECT_EQ(two.compareWithName(ten), -1);
}

// The manager's answers, case by case, for both sides.
TEST(QVImageManager, PicturesByOriginAndName)
{
    CatalogueFolder builtInFolder, personalFolder;
    struct Case
    {
        const char *what;
        quint32 origin;
        QString name;
        bool draws;
        QRgb colour;
    };
    const Case cases[] = {
        {"top level", 1, "Nuages.png", true, qRgb(0, 0, 255)},
        {"in a family, by its bare name", 1, "Vagues.png", true, qRgb(255, 0, 0)},
        {"personal", 2, "Image 2.png", true, qRgb(255, 255, 0)},
        {"second nesting level", 1, "Abysses.png", false, 0},
        {"origin 3", 3, "Nuages.png", false, 0},
        {"origin 0", 0, "Nuages.png", false, 0},
        {"parent folder", 1, "../x", false, 0},
        {"a path", 1, "Mer/Vagues.png", false, 0},
        {"a/b", 2, "a/b", false, 0},
        {"empty", 1, "", false, 0},
        {"a family folder", 1, "Mer", false, 0},
        {"missing", 2, "Absent.png", false, 0},
    };
    for (QVImageSide side : {QVImageSide::Back, QVImageSide::Frame}) {
        auto builtIn = catalogueOf(side, 1, builtInFolder.path());
        auto personal = catalogueOf(side, 2, personalFolder.path());
        QVImageManager manager(side, *builtIn, *personal);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            const QImage natural = manager.imageInName(c.origin, c.name);
            const QImage sized = manager.imageInNameInSize(c.origin, c.name, QSizeF(20, 10));
            EXPECT_EQ(!natural.isNull(), c.draws);
            EXPECT_EQ(!sized.isNull(), c.draws);
            EXPECT_EQ(manager.imageSizeInName(c.origin, c.name).isEmpty(), !c.draws);
            if (c.draws) {
                EXPECT_EQ(sized.size(), QSize(20, 10));
                EXPECT_EQ(centre(sized) & 0xFFFFFF, c.colour & 0xFFFFFF);
            }
        }
    }
}

TEST(QVImageManager, SizedCopiesAreCached)
{
    CatalogueFolder builtInFolder;
    QTemporaryDir personalFolder;
    for (int i = 0; i < 12; ++i)
        writePicture(personalFolder.path() + QStringLiteral("/P%1.png").arg(i), Qt::cyan);
    auto builtIn = catalogueOf(QVImageSide::Back, 1, builtInFolder.path());
    auto personal = catalogueOf(QVImageSide::Back, 2, personalFolder.path());
    QVBackImageManager manager(*builtIn, *personal);

    // Width 0 (or any size not above 0): the natural size, nothing cached.
    for (const QSizeF size : {QSizeF(0, 10), QSizeF(10, 0), QSizeF(-1, -1), QSizeF()}) {
        EXPECT_EQ(manager.backgroundImageInNameInSize(1, "Vagues.png", size).size(), QSize(10, 4));
        EXPECT_TRUE(manager.cacheOfOrigin(1).isEmpty());
    }
    // One size: one cached copy, answered again as the same image.
    const QImage first = manager.backgroundImageInNameInSize(1, "Vagues.png", QSizeF(30, 12));
    EXPECT_EQ(manager.cacheOfOrigin(1).size(), 1);
    EXPECT_EQ(manager.backgroundImageInNameInSize(1, "Vagues.png", QSizeF(30, 12)).cacheKey(),
              first.cacheKey());
    // The natural size then comes from the entry.
    EXPECT_EQ(manager.backgroundImageSizeInName(1, "Vagues.png"), QSizeF(10, 4));
    // Another size replaces the entry.
    const QImage second = manager.backgroundImageInNameInSize(1, "Vagues.png", QSizeF(31, 12));
    EXPECT_NE(second.cacheKey(), first.cacheKey());
    EXPECT_EQ(manager.cacheOfOrigin(1).size(), 1);
    EXPECT_EQ(manager.cacheOfOrigin(1).value("Vagues.png").width, 31);
    EXPECT_TRUE(manager.cacheOfOrigin(2).isEmpty());

    // Eleven entries: the next store empties the cache first.
    for (int i = 0; i < 11; ++i)
        manager.backgroundImageInNameInSize(2, QStringLiteral("P%1.png").arg(i), QSizeF(5, 5));
    EXPECT_EQ(manager.cacheOfOrigin(2).size(), 11);
    manager.backgroundImageInNameInSize(2, "P11.png", QSizeF(5, 5));
    EXPECT_EQ(manager.cacheOfOrigin(2).keys(), QStringList{"P11.png"});
    manager.removePersonalImageFromCache(QString());
    EXPECT_EQ(manager.cacheOfOrigin(2).size(), 1);
    manager.removePersonalImageFromCache("P11.png");
    EXPECT_TRUE(manager.cacheOfOrigin(2).isEmpty());
}

// The bundle's own backgrounds are offered by the names of the running
// language, their families too, each family in the order of those names.
TEST(QVImageManager, TheBuiltInPicturesAreNamedInTheRunningLanguage)
{
    const struct
    {
        const char *language;
        QStringList shown;
    } cases[] = {
        {"French",
         {"Fonds Quirel", "Nuages", "Mer", "Sable", "Vagues", "Papier", "Kraft", "Parchemin",
          "Quadrill\u00e9"}},
        {"English",
         {"Quirel backgrounds", "Clouds", "Paper", "Kraft paper", "Parchment", "Squared paper", "Sea", "Sand",
          "Waves"}},
        {"Spanish",
         {"Fondos de Quirel", "Nubes", "Mar", "Arena", "Olas", "Papel", "Cuadriculado", "Papel kraft",
          "Pergamino"}},
        {"German",
         {"Quirel-Hintergr\u00fcnde", "Wolken", "Meer", "Sand", "Wellen", "Papier", "Kariert", "Packpapier",
          "Pergament"}},
    };
    for (const auto &c : cases) {
        RunningLanguage language(c.language);
        QStringList shown;
        bool builtIn = false;
        for (const QVImageManager::MenuEntry &entry :
             QVBackImageManager::sharedManager().popUpMenuEntries()) {
            builtIn = builtIn || (entry.kind == QVImageManager::MenuEntry::Header &&
                                  entry.title == QVLocalizedString(QStringLiteral("Fonds Quirel")));
            if (builtIn)
                shown << entry.title;
        }
        EXPECT_EQ(shown, c.shown) << c.language;
    }
}

TEST(QVImageManager, PopUpOfAllPictures)
{
    CatalogueFolder builtInFolder;
    QTemporaryDir personalFolder;
    writePicture(personalFolder.path() + "/Moi.png", Qt::gray);
    writePicture(personalFolder.path() + "/Voyages/Rome.png", Qt::gray);
    auto builtIn = catalogueOf(QVImageSide::Frame, 1, builtInFolder.path());
    auto personal = catalogueOf(QVImageSide::Frame, 2, personalFolder.path());
    QVFrameImageManager manager(*builtIn, *personal);
    using E = QVImageManager::MenuEntry;
    const QList<E> entries = manager.popUpMenuEntries();
    const QList<E> expected{
        {E::Item, "Aucune", 0, {}, {}},
        {E::Separator, {}, 0, {}, {}},
        {E::Header, "Mes cadres", 0, {}, " "},
        {E::Item, "Moi", 2, "Moi.png", " "},
        {E::Header, "Voyages", 0, {}, "Voyages"},
        {E::Item, "Rome", 2, "Rome.png", "Voyages"},
        {E::Header, "Cadres Quirel", 0, {}, " "},
        {E::Item, "Nuages", 1, "Nuages.png", " "},
        {E::Header, "Mer", 0, {}, "Mer"},
        {E::Item, "Vagues", 1, "Vagues.png", "Mer"},
        {E::Header, "Suite", 0, {}, "Suite"},
        {E::Item, "Image 2", 1, "Image 2.png", "Suite"},
        {E::Item, "Image 10", 1, "Image 10.png", "Suite"},
    };
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(QVImageManager::indexOfPopUpMenuItem(entries, 1, "Vagues.png"), 9);
    EXPECT_EQ(QVImageManager::indexOfPopUpMenuItem(entries, 2, "Vagues.png"), 0);
    EXPECT_EQ(QVImageManager::indexOfPopUpMenuItem(entries, 0, "Moi.png"), 0);

    QComboBox popUp;
    manager.updatePopUpMenu(&popUp);
    ASSERT_EQ(popUp.count(), expected.size());
    auto *model = qobject_cast<QStandardItemModel *>(popUp.model());
    ASSERT_TRUE(model);
    EXPECT_FALSE(model->item(2)->isEnabled());
    EXPECT_TRUE(model->item(3)->isEnabled());
    QVImageManager::selectPopUpMenuItem(&popUp, 2, "Rome.png");
    EXPECT_EQ(popUp.currentIndex(), 5);
    QVImageManager::selectPopUpMenuItem(&popUp, 1, "Perdu.png");
    EXPECT_EQ(popUp.currentIndex(), 0);
    QVImageManager::selectPopUpMenuItem(&popUp, 1, "Vagues.png");
    QVImageManager::selectPopUpMenuItem(&popUp, 0, "Vagues.png");
    EXPECT_EQ(popUp.currentIndex(), 0);
}

namespace {

// Back pictures of the program and of the user, the user's folder holding a
// red "Photo.png", and a folder elsewhere to choose pictures from.
struct PersonalPictures
{
    CatalogueFolder builtInFolder;
    QTemporaryDir personalFolder, elsewhere;
    std::unique_ptr<QVImageCatalogue> builtIn = catalogueOf(QVImageSide::Back, 1, builtInFolder.path());
    std::unique_ptr<QVImageCatalogue> personal = catalogueOf(QVImageSide::Back, 2, personalFolder.path());
    QVBackImageManager manager{*builtIn, *personal};
    PersonalPictures() { writePicture(personalFolder.path() + "/Photo.png", Qt::red); }
};

} // namespace

TEST(QVImageManager, ChosenPicturesAreCopiedIntoThePersonalFolder)
{
    PersonalPictures pictures;
    const QTemporaryDir &personalFolder = pictures.personalFolder;
    const QTemporaryDir &elsewhere = pictures.elsewhere;
    QVBackImageManager &manager = pictures.manager;
    EXPECT_EQ(centre(manager.backgroundImageInNameInSize(2, "Photo.png", QSizeF(4, 4))), qRgb(255, 0, 0));

    // A new file of the same name replaces the old, and its stale copy goes.
    writePicture(elsewhere.path() + "/Photo.png", Qt::green);
    QVError error;
    EXPECT_EQ(manager.importPersonalImage(elsewhere.path() + "/Photo.png", &error), "Photo.png");
    EXPECT_EQ(centre(manager.backgroundImageInNameInSize(2, "Photo.png", QSizeF(4, 4))), qRgb(0, 255, 0));
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path() + "/Photo.png"));
    // A file of the folder stays where it is; a missing one is an error.
    EXPECT_EQ(manager.importPersonalImage(personalFolder.path() + "/Photo.png"), "Photo.png");
    EXPECT_TRUE(manager.importPersonalImage(elsewhere.path() + "/Absent.png", &error).isEmpty());
    EXPECT_EQ(error.code(), QVError::FileUnreadableError);
    EXPECT_EQ(QDir(personalFolder.path()).entryList(QDir::Files), QStringList{"Photo.png"});
}

TEST(QVImageManager, AnImportReplacesTheOldPictureInOneStepAndTouchesNoOtherFile)
{
    PersonalPictures pictures;
    const QTemporaryDir &personalFolder = pictures.personalFolder;
    const QTemporaryDir &elsewhere = pictures.elsewhere;
    QVBackImageManager &manager = pictures.manager;
    // A file of the user's that happens to bear the name of a partial copy.
    QFile own(personalFolder.path() + "/Photo.png.part");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("mes notes");
    own.close();

    writePicture(elsewhere.path() + "/Photo.png", Qt::green);
    EXPECT_EQ(manager.importPersonalImage(elsewhere.path() + "/Photo.png"), "Photo.png");
    EXPECT_EQ(centre(manager.backgroundImageInNameInSize(2, "Photo.png", QSizeF(4, 4))), qRgb(0, 255, 0));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("mes notes"));
    own.close();
    EXPECT_EQ(QDir(personalFolder.path()).entryList(QDir::Files),
              (QStringList{"Photo.png", "Photo.png.part"}));

    // A rename that fails (here over a folder of that name) keeps what was
    // there and leaves nothing beside it.
    ASSERT_TRUE(QDir(personalFolder.path()).mkpath("Plage.png/dedans"));
    writePicture(elsewhere.path() + "/Plage.png", Qt::blue);
    QVError error;
    EXPECT_TRUE(manager.importPersonalImage(elsewhere.path() + "/Plage.png", &error).isEmpty());
    EXPECT_EQ(error.code(), QVError::FileUnwritableError);
    EXPECT_TRUE(QFileInfo(personalFolder.path() + "/Plage.png/dedans").isDir());
    EXPECT_EQ(QDir(personalFolder.path()).entryList(QDir::Files),
              (QStringList{"Photo.png", "Photo.png.part"}));
}

TEST(QVImageAccessoryView, TheCopyBoxTravelsWithTheOpenPanel)
{
    QTemporaryDir elsewhere;
    writePicture(elsewhere.path() + "/Plage.png", Qt::blue);
    const QString chosen = elsewhere.path() + "/Plage.png";
    QVScriptedSheetPresenter presenter;
    for (bool copy : {true, false}) {
        QVBackImageAccessoryView accessory;
        EXPECT_TRUE(accessory.copyButton());
        QVOpenPanel panel;
        panel.title = "Choisir";
        accessory.installInPanel(panel);
        EXPECT_EQ(panel.checkBoxTitle, QString::fromUtf8("Copier l’image dans mes fonds"));
        EXPECT_TRUE(panel.checkBoxState);
        QString stored = "unset";
        presenter.answerOpenPanelWithCheckBox({chosen}, copy);
        presenter.beginOpenPanelWithCheckBox(panel, [&](const QStringList &paths, bool checked) {
            stored = accessory.finishPanel(paths.value(0), checked);
        });
        presenter.deliverAnswers();
        EXPECT_EQ(stored, copy ? "Plage.png" : "");
        EXPECT_EQ(accessory.copyButton(), copy);
        EXPECT_EQ(presenter.requests().last().openPanel.checkBoxTitle, panel.checkBoxTitle);
    }
    const QString personal = QVFileManager::sharedManager().personalBackImagesFolderPath(0);
    EXPECT_TRUE(QFileInfo::exists(personal + "/Plage.png"));
    EXPECT_EQ(QVFrameImageAccessoryView().copyButtonTitle(),
              QString::fromUtf8("Copier l’image dans mes cadres"));
    // A presenter that shows no box answers the state the panel started with.
    struct Plain : QVScriptedSheetPresenter
    {
        void beginOpenPanelWithCheckBox(const QVOpenPanel &panel, OpenPanelWithCheckBoxEnded ended) override
        {
            QVSheetPresenter::beginOpenPanelWithCheckBox(panel, std::move(ended));
        }
    } plain;
    bool state = false;
    QVOpenPanel panel;
    panel.checkBoxState = true;
    plain.answerOpenPanelWithCheckBox({chosen}, false);
    plain.beginOpenPanelWithCheckBox(panel, [&](const QStringList &, bool checked) { state = checked; });
    plain.deliverAnswers();
    EXPECT_TRUE(state);
}

// The resources' own pictures: two families on each side, every picture readable.
TEST(QVImageCatalogue, BuiltInPicturesOfTheResources)
{
    for (QVImageCatalogue *catalogue : std::initializer_list<QVImageCatalogue *>{
             &QVBuiltInBackImages::sharedManager(), &QVBuiltInFrameImages::sharedManager()}) {
        ASSERT_TRUE(catalogue->load().isNull());
        EXPECT_EQ(catalogue->familyNames().size(), 3); // the top and two families
        for (const auto &image : catalogue->images()) {
            EXPECT_FALSE(image->loadData().isNull()) << image->imageName().toStdString();
            // Every built-in picture has a display name in every language.
            for (const QString &language : QVBundle::languageFolders()) {
                const QString key = QVCatalogueImage::localizationKeyForName(image->imageName());
                EXPECT_TRUE(
                    QVBundle::mainBundle()
                        .tableInLanguage(QVCatalogueImage::stringTableOfSide(catalogue->side()), language)
                        .contains(key))
                    << key.toStdString() << " " << language.toStdString();
            }
            image->releaseData();
        }
    }
    EXPECT_FALSE(QVBackImageManager::sharedManager()
                     .backgroundImageInNameInSize(1, "Vagues.jpg", QSizeF(50, 40))
                     .isNull());
    EXPECT_FALSE(
        QVFrameImageManager::sharedManager().frameImageForListInTypeInName(nullptr, 1, "Pois.png").isNull());
}
