// The options of an import of an earlier product's list into the open list:
// columns paired by title, then by place into columns whose type keeps
// their values, each list column filled once, and profiles that
// give back the destinations and the titles of the list columns, stored as
// they are in the user defaults.
#include "io/QVEarlierListMappingOptions.h"

#include "formula/QVRelation.h"
#include "io/QVImportProfiles.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVUserDefaults.h"

#include <gtest/gtest.h>

namespace {

using EarlierOptions = QVEarlierListMappingOptions;

// A list of shown columns of these types and titles.
std::unique_ptr<QVList> shownColumnsList(const QList<quint32> &types, const QStringList &titles)
{
    auto list = std::make_unique<QVList>();
    for (const QVColumnPtr &column : list->addColumnsOfDataTypes(types, titles))
        list->insertColumnPatternAtIndex(
            QVColumnPattern::patternOfDataType(column->type(), column->identifier()),
            list->numberOfVisibleColumns());
    return list;
}

} // namespace

TEST(QVEarlierListMappingOptions, ColumnsArePairedByTitleThenByPlaceAndEachListColumnIsFilledOnce)
{
    const auto source =
        shownColumnsList({QVColumn::Text, QVColumn::Number, QVColumn::Text}, {"nom", "Somme", "Notes"});
    const auto target =
        shownColumnsList({QVColumn::Text, QVColumn::Number, QVColumn::Text}, {"Nom", "Montant", "Calcul"});
    // A formula column is never filled.
    target->columnAtIndex(2)->setRelation(std::make_shared<QVRelation>());
    EarlierOptions options(*source, *target);
    const QString nom = target->identifierOfColumnAtIndex(0), montant = target->identifierOfColumnAtIndex(1);
    EXPECT_EQ(options.targetIdentifiers(), (QStringList{nom, montant}));
    EXPECT_EQ(options.destination(0), nom);
    // "Somme" fills the list column left after "Nom"; nothing is left for "Notes".
    EXPECT_EQ(options.destination(1), montant);
    EXPECT_EQ(options.unmappedColumns(), (QStringList{"Notes"}));
    ASSERT_TRUE(options.setDestination(1, QString()));
    EXPECT_FALSE(options.setDestination(1, target->identifierOfColumnAtIndex(2)));
    EXPECT_FALSE(options.setDestination(3, montant));
    ASSERT_TRUE(options.setDestination(1, montant));
    // Given to another source column, "Nom" leaves the first.
    ASSERT_TRUE(options.setDestination(2, nom));
    EXPECT_TRUE(options.destination(0).isEmpty());
    EXPECT_EQ(options.columns(), (QHash<QString, QString>{{source->identifierOfColumnAtIndex(1), montant},
                                                          {source->identifierOfColumnAtIndex(2), nom}}));
    EXPECT_EQ(options.unmappedColumns(), QStringList{"nom"});
}

TEST(QVEarlierListMappingOptions, AProfileGivesBackDestinationsAndTitlesThroughTheStore)
{
    QVUserDefaults::removeObjectForKey(QLatin1String(EarlierOptions::kProfilesKey));
    const auto source =
        shownColumnsList({QVColumn::Text, QVColumn::Number, QVColumn::Text}, {"Nom", "Somme", "Notes"});
    const auto target = shownColumnsList({QVColumn::Text, QVColumn::Number}, {"Nom", "Montant"});
    const QString nom = target->identifierOfColumnAtIndex(0), montant = target->identifierOfColumnAtIndex(1);
    EarlierOptions saved(*source, *target);
    ASSERT_TRUE(saved.setDestination(0, QString()));
    ASSERT_TRUE(saved.setDestination(1, montant));
    QVImportProfiles::save(EarlierOptions::kProfilesKey, QStringLiteral("Ancien"), saved.profile());

    // The list column is renamed since, and "Nom" paired again by title.
    target->columnAtIndex(1)->setTitre(QStringLiteral("Montant TTC"));
    EarlierOptions applied(*source, *target);
    EXPECT_EQ(applied.destination(0), nom);
    const std::optional<QVariantMap> profile =
        QVImportProfiles::named(EarlierOptions::kProfilesKey, QStringLiteral("Ancien"));
    ASSERT_TRUE(profile);
    applied.applyProfile(*profile);
    EXPECT_TRUE(applied.destination(0).isEmpty());
    EXPECT_EQ(applied.destination(1), montant);
    EXPECT_TRUE(applied.destination(2).isEmpty());
    // The title it had is noted, not given.
    EXPECT_EQ(applied.newTitles(), (QHash<QString, QString>{{montant, QStringLiteral("Montant")}}));
    EXPECT_EQ(applied.titleOfTarget(montant), QStringLiteral("Montant"));
    EXPECT_EQ(target->titleOfColumnAtIndex(1), QStringLiteral("Montant TTC"));
    // Its profile is the one saved.
    EXPECT_EQ(applied.profile(), saved.profile());

    // What the list no longer has is left as it was.
    const auto other = shownColumnsList({QVColumn::Text}, {"Nom"});
    EarlierOptions elsewhere(*source, *other);
    elsewhere.applyProfile(*profile);
    EXPECT_TRUE(elsewhere.destination(1).isEmpty());
    EXPECT_TRUE(elsewhere.newTitles().isEmpty());
    // A damaged profile changes nothing.
    EarlierOptions untouched(*source, *target);
    untouched.applyProfile({{QStringLiteral("QVList_Profil_Columns"), QStringLiteral("rien")}});
    EXPECT_EQ(untouched, EarlierOptions(*source, *target));

    QVImportProfiles::remove(EarlierOptions::kProfilesKey, QStringLiteral("Ancien"));
    EXPECT_TRUE(QVUserDefaults::objectForKey(QLatin1String(EarlierOptions::kProfilesKey)).isNull());
}
