// The label and record-sheet designs of a document saved to a file and
// opened again: the list's own copy of a favourite in use keeps what the
// favourite was, whatever the current design was changed to without being
// saved.
#include "document/QVListDocument.h"
#include "tests/model/QVDesignFixtures.h"
#include "tests/model/QVListFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace QVDesignFixtures;

template <typename Traits> class ListDocumentDesignsFile : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    FavoritesAt<Traits> favorites{folder.filePath(QStringLiteral("favourites.plist"))};
};
using DesignKinds = ::testing::Types<LabelTraits, SheetTraits>;
TYPED_TEST_SUITE(ListDocumentDesignsFile, DesignKinds);

TYPED_TEST(ListDocumentDesignsFile, TheUnsavedChangesOfACurrentFavouriteStayOutOfTheListsCopyInTheFile)
{
    using Design = typename TypeParam::Design;
    const auto favourite =
        design<Design>(QStringLiteral("Favori"), QStringLiteral("F"), QVDesign::kOriginFavorite);
    favourite->setFill(QVDesign::kFillColor);
    favourite->setFillColor(QVColorValue::rgb(0.2, 0.4, 0.6));
    favourite->setDesignGraphics(QVDesign::Graphics{graphic("favori")});
    // The only favourite is also the one a new list starts with, as a list
    // being read does.
    TypeParam::favorites().setDesigns({favourite});

    QVListDocument doc{std::shared_ptr<QVList>(QVListFixtures::listWithRows(2).release())};
    QVList &list = doc.editableList();
    TypeParam::setCurrent(list, favourite);
    // Edited in the editor, not saved.
    const auto current = TypeParam::current(list);
    current->setFillColor(QVColorValue::rgb(0.9, 0.1, 0.1));
    current->setDesignGraphics(QVDesign::Graphics{graphic("modifie"), graphic("ajout")});

    const QString path = this->folder.filePath(QStringLiteral("dessins.quirel"));
    ASSERT_TRUE(doc.saveToFile(path).isNull());
    QVDocumentFiles::ReadResult read = QVDocumentFiles::readFile(path);
    ASSERT_TRUE(read.list) << read.error.description().toStdString();
    QVListDocument again(std::move(read));
    const QVList &reopened = again.editableList();

    ASSERT_EQ(TypeParam::designs(reopened).size(), 1u);
    const auto copy = TypeParam::designs(reopened).front();
    EXPECT_EQ(copy->designName(), QStringLiteral("Favori"));
    EXPECT_EQ(copy->fillColor(), QVColorValue::rgb(0.2, 0.4, 0.6));
    ASSERT_TRUE(copy->designGraphics());
    ASSERT_EQ(copy->designGraphics()->size(), 1);
    EXPECT_EQ(valueOf(copy->designGraphics()->front()), QStringLiteral("favori"));

    // The current design keeps its edits.
    const auto edited = TypeParam::current(reopened);
    ASSERT_TRUE(edited);
    EXPECT_NE(edited, copy);
    EXPECT_EQ(edited->fillColor(), QVColorValue::rgb(0.9, 0.1, 0.1));
    ASSERT_TRUE(edited->designGraphics());
    ASSERT_EQ(edited->designGraphics()->size(), 2);
    EXPECT_EQ(valueOf(edited->designGraphics()->at(1)), QStringLiteral("ajout"));
}

} // namespace
