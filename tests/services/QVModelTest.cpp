// The template registries: a scan of a folder (families one level deep,
// hidden entries and other files skipped, extensions in any case), paths, lists read once or
// anew, a strict order of names, and the built-in templates of the bundle.
#include "../window/DocumentFixture.h"

#include "services/QVBuiltInModels.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

struct BuiltInFolder
{
    QTemporaryDir folder;
    BuiltInFolder() { QVBuiltInModels::sharedManager().setFolderPath(folder.path()); }
    ~BuiltInFolder()
    {
        QVBuiltInModels::sharedManager().setFolderPath(QString());
        QVBuiltInModels::sharedManager().loadModels();
    }
    QString path(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }
};

} // namespace

TEST(TemplateRegistries, ScanGroupsTemplatesInFamiliesOneLevelDeep)
{
    BuiltInFolder built;
    ASSERT_TRUE(QDir().mkpath(built.path("Maison/Profond")));
    for (const char *name :
         {"Liste.quirelmodel", "Maison/Ancien.crvnmodele", "Maison/Profond/Cache.quirelmodel",
          ".Cache.quirelmodel", "Notes.txt", "Maison/Autre.QUIRELMODEL"})
        ASSERT_TRUE(DocumentTest::writeFixture(built.path(name), 3)) << name;
    QVBuiltInModels &registry = QVBuiltInModels::sharedManager();
    EXPECT_FALSE(registry.loadModels());
    QStringList names = registry.modelsNames();
    names.sort();
    // An extension in capitals names a template as well.
    EXPECT_EQ(names, (QStringList{"Ancien.crvnmodele", "Autre.QUIRELMODEL", "Liste.quirelmodel"}));
    ASSERT_EQ(registry.families().size(), 2);
    ASSERT_EQ(registry.families().value(QVModel::kTopFamily).size(), 1);
    const QVModelPtr old = registry.families().value(QStringLiteral("Maison")).value(0);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->modelWorkingFlags() & QVModel::kOriginMask, QVModel::kBuiltIn);
    EXPECT_EQ(*old->fullPath(), built.path("Maison/Ancien.crvnmodele"));

    // Read once and kept; read anew for a document.
    const std::shared_ptr<QVList> kept = old->loadData();
    ASSERT_TRUE(kept);
    EXPECT_EQ(old->loadData(), kept);
    const std::shared_ptr<QVList> fresh = old->loadDataOriginal();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, kept);
    EXPECT_EQ(fresh->numberOfRecordedRows(), kept->numberOfRecordedRows());

    // A folder that is gone is an error.
    registry.setFolderPath(built.path("absent"));
    EXPECT_EQ(registry.loadModels(), QStringLiteral("Erreur"));
}

TEST(TemplateRegistries, NamesAreInAStrictOrder)
{
    QVModel a, b, c;
    a.setModelName(QStringLiteral("budget.quirelmodel"));
    b.setModelName(QStringLiteral("Budget.quirelmodel"));
    c.setModelName(QStringLiteral("Budget.quirelmodel"));
    c.setModelWorkingFlags(QVModel::kPersonal);
    b.setModelWorkingFlags(QVModel::kBuiltIn);
    for (const QVModel *m : {&a, &b, &c})
        EXPECT_FALSE(QVModel::lessByName(*m, *m));
    EXPECT_NE(QVModel::lessByName(a, b), QVModel::lessByName(b, a));
    EXPECT_TRUE(QVModel::lessByName(b, c)); // built-in first
    EXPECT_FALSE(QVModel::lessByName(c, b));
}

TEST(TemplateRegistries, TheBundleHoldsAnAddressListACollectionAndABudget)
{
    QVBuiltInModels &registry = QVBuiltInModels::sharedManager();
    registry.setFolderPath(QString());
    EXPECT_FALSE(registry.loadModels());
    for (const char *name :
         {"Carnet d'adresses.quirelmodel", "Collection.quirelmodel", "Budget.quirelmodel"}) {
        QVModelPtr found;
        for (const QVModelPtr &model : registry.models())
            if (model->modelName() == QString::fromUtf8(name))
                found = model;
        ASSERT_TRUE(found) << name;
        const std::shared_ptr<QVList> list = found->loadDataOriginal();
        ASSERT_TRUE(list) << name;
        EXPECT_GE(list->numberOfVisibleColumns(), 5u) << name;
        EXPECT_EQ(list->numberOfRecordedRows(), 0u) << name;
    }
}
