// The "Mémoriser" command of the label and sheet design menus, saving the
// current design among the favourites, onto a full disk and into a
// read-only folder: the person sees the command's one alert telling the
// file and why (and no second alert of the stored files), the favourites
// file stays whole to the byte, and nothing is left beside it.
#include "../graphics/GraphicsTestSupport.h"
#include "LabelWindowFixture.h"

#include "model/QVPreferredLabels.h"
#include "model/QVPreferredSheets.h"
#include "model/QVSheet.h"
#include "platform/QVStorageProblems.h"
#include "sheets/QVDocumentSheet.h"
#include "support/FullDisk.h"
#include "support/FullDiskAlerts.h"
#include "window/sheets/QVGetAStyleName.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace LabelTest;

namespace {

// The sheet side's pages and commands, for the window made after it.
struct SheetPages
{
    SheetPages() { QVDocumentSheet::installPages(); }
    ~SheetPages()
    {
        QVDocument::setDisplayPageFactory(5, {});
        QVDocument::setDisplayPageFactory(6, {});
        QVDocument::setDesignFamilyFactory(5, {});
    }
};

// The favourites of a kind in a file of the test's own, holding one
// earlier favourite, and as they were afterwards.
template <typename Store, typename Design> struct Favourites
{
    QTemporaryDir folder;
    QString path;
    QString formerPath = Store::sharedManager().filePath();
    std::vector<std::shared_ptr<Design>> former = Store::sharedManager().designs();

    explicit Favourites(const char *file) : path(folder.filePath(QString::fromLatin1(file)))
    {
        auto earlier = std::make_shared<Design>();
        earlier->setDesignName(QStringLiteral("Ancien"));
        Store::sharedManager().setFilePath(path);
        Store::sharedManager().setDesigns({earlier});
        EXPECT_TRUE(Store::sharedManager().save());
    }
    ~Favourites()
    {
        Store::sharedManager().setFilePath(formerPath);
        Store::sharedManager().setDesigns(former);
    }
};

struct StoresWindow : SheetPages, LabelWindow
{
    Favourites<QVPreferredLabels, QVLabel> labels{"QVLabels.plist"};
    Favourites<QVPreferredSheets, QVSheet> sheets{"QVSheets.plist"};

    StoresWindow()
    {
        auto sheet = GraphicsTest::pageARowSheet();
        sheet->setSheetName(QStringLiteral("Fiche"));
        list().setCurrentSheet(sheet);
        list().setCurrentSheetDirty(false);
    }

    // The design menu's "Mémoriser", its name sheet answered with `name`
    // among the favourites.
    void memorise(int menuTag, const char *sheetName, const QString &name)
    {
        presenter().answerSheet(QString::fromLatin1(sheetName), [name](QDialog &dialog) {
            auto *sheet = qobject_cast<QVGetAStyleName *>(&dialog);
            EXPECT_TRUE(sheet);
            if (!sheet)
                return int(QDialog::Rejected);
            sheet->findChild<QLineEdit *>()->setText(name);
            sheet->preferredButton()->setChecked(true);
            return int(QDialog::Accepted);
        });
        QMenu menu;
        doc().commands().fillComponentMenu(&menu, menuTag, QVComponentMenus::AllCommands);
        QAction *memorise = nullptr;
        for (QAction *action : menu.actions())
            if (action->text() == QVLocalizedString(QStringLiteral("Memoriser")))
                memorise = action;
        ASSERT_TRUE(memorise);
        memorise->trigger();
        presenter().deliverAnswers();
        settle();
    }
};

} // namespace

TEST(DesignStoresFullDisk, MemorisingAFavouriteOntoAFullDiskOrAReadOnlyFolderTellsItOnceAndKeepsTheFile)
{
    enum class Failure
    {
        FullDisk,
        ReadOnly
    };
    const struct
    {
        bool label;
        Failure failure;
    } cases[] = {{true, Failure::FullDisk},
                 {true, Failure::ReadOnly},
                 {false, Failure::FullDisk},
                 {false, Failure::ReadOnly}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.label ? "label" : "sheet") << ", failure " << int(c.failure));
        StoresWindow window;
        QVStorageProblems::sharedManager().reset();
        const QString path = c.label ? window.labels.path : window.sheets.path;
        const QString folder = QFileInfo(path).absolutePath();
        const QByteArray old = FullDisk::bytesOf(path);
        ASSERT_FALSE(old.isEmpty());
        const QStringList before = FullDisk::entriesOf(folder);
        const qsizetype from = window.presenter().requests().size();
        window.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
        const auto memorise = [&] {
            if (c.label)
                window.memorise(QVComponentMenus::LabelMenuTag, "QVGetALabelName", QStringLiteral("Colis"));
            else
                window.memorise(QVComponentMenus::SheetMenuTag, "QVGetASheetName",
                                QStringLiteral("Planning"));
        };
        FullDisk::whileRefused(c.failure == Failure::FullDisk, 16, folder, memorise);
        window.settle();
        FullDisk::expectOneAlertTelling(
            FullDisk::alertsSince(window.presenter(), from), path,
            FullDisk::reasonOf(c.failure == Failure::FullDisk),
            QVLocalizedString(QString::fromLatin1(c.label ? "Label_Save_Store_Error_Title"
                                                          : "Sheet_Save_Store_Error_Title")));
        // No second alert waits to tell the same.
        EXPECT_TRUE(QVStorageProblems::sharedManager().takePendingMessages().isEmpty());
        EXPECT_EQ(FullDisk::bytesOf(path), old);
        EXPECT_EQ(FullDisk::entriesOf(folder), before);
    }
}
