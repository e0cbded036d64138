// A choir's surnames through the document, in Spanish, French and German:
// the sort puts them as a reader of the language expects (an accented
// letter among its letter's names, ñ a letter of its own in Spanish only),
// and the searches, the quick search and the breaks follow the same order.
#include "document/QVListDocument.h"

#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"
#include "model/QVBreakLine.h"
#include "model/QVList.h"
#include "model/QVQuickSearchItem.h"

#include <gtest/gtest.h>

using namespace QVListFixtures;

namespace {

const QStringList kSurnames{u"Pezuela"_qs, u"Lozano"_qs, u"Álvarez"_qs, u"Peña"_qs,
                            u"Avilés"_qs,  u"Pérez"_qs,  u"López"_qs,   u"Penalva"_qs};

struct Choir
{
    QVListDocument doc;
    QVList &list;
    QString surnames;

    Choir() : doc(std::shared_ptr<QVList>(listWithRows(quint32(kSurnames.size())).release())), list(doc.editableList())
    {
        QVariantList values;
        for (const QString &name : kSurnames)
            values.append(name);
        const QVColumnPtr column = addColumn(list, QVColumn::Text, values);
        column->setTitre(u"Apellidos"_qs);
        surnames = column->identifier();
        doc.updateTableView(true);
    }

    // Sorted ascending by surname; with `firstLetters`, a subtotal after each
    // group of that many first characters.
    void sort(qint64 firstLetters = 0)
    {
        auto sort = QVSortPattern::sortPatternWithName(u"Apellidos"_qs);
        sort->addColumnWithIdentifierInSortOrderInSortRank(surnames, QVSortColumnPattern::Ascending, 1);
        if (firstLetters > 0) {
            sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal, 0);
            sort->setBreakTypeOfColumnAtIndex(QVSortColumnPattern::BreakFirstCharacters, 0);
            sort->setBreakValueOfColumnAtIndex(QVariant(firstLetters), 0);
        }
        sort->adjustColumnsSortedNumber();
        doc.commitUseSort(sort);
    }

    // The names shown, each group between break rows joined by spaces.
    QStringList shownGroups() const
    {
        QStringList groups{QString()};
        for (const qint32 row : toVector(list.currentRows())) {
            if (row < 0) {
                groups.append(QString());
                continue;
            }
            groups.last() += (groups.last().isEmpty() ? QString() : u" "_qs) + kSurnames[row];
        }
        if (groups.last().isEmpty())
            groups.removeLast();
        return groups;
    }
    QStringList shown() const { return shownGroups().join(u' ').split(u' '); }

    void quickSearch(const QString &words)
    {
        doc.rowOptions().quickSearchWords = QVQuickSearchItem::itemsWithFilterString(words);
        doc.rowOptions().quickSearchFlags = QVRowPipelineOptions::kQuickSearchCells;
        doc.updateTableViewRows(true);
    }
};

struct Reading
{
    const char *language;
    QStringList sorted;
    QStringList between;        // between "López" and "Peña"
    QStringList greater;        // greater than "Pe"
    QStringList byFirstLetters; // breaks after the first three characters
};

} // namespace

TEST(ListDocumentCollation, SurnamesSortSearchAndBreakAsAReaderOfTheLanguageExpects)
{
    const QStringList pe{u"Penalva"_qs, u"Peña"_qs, u"Pérez"_qs, u"Pezuela"_qs};
    const std::vector<Reading> readings{
        {"Spanish",
         {u"Álvarez"_qs, u"Avilés"_qs, u"López"_qs, u"Lozano"_qs, u"Penalva"_qs, u"Peña"_qs, u"Pérez"_qs,
          u"Pezuela"_qs},
         {u"López"_qs, u"Lozano"_qs, u"Penalva"_qs, u"Peña"_qs},
         pe,
         {u"Álvarez"_qs, u"Avilés"_qs, u"López"_qs, u"Lozano"_qs, u"Penalva"_qs, u"Peña"_qs, u"Pérez"_qs,
          u"Pezuela"_qs}},
        {"French",
         {u"Álvarez"_qs, u"Avilés"_qs, u"López"_qs, u"Lozano"_qs, u"Peña"_qs, u"Penalva"_qs, u"Pérez"_qs,
          u"Pezuela"_qs},
         {u"López"_qs, u"Lozano"_qs, u"Peña"_qs},
         {u"Peña"_qs, u"Penalva"_qs, u"Pérez"_qs, u"Pezuela"_qs},
         {u"Álvarez"_qs, u"Avilés"_qs, u"López"_qs, u"Lozano"_qs, u"Peña Penalva"_qs, u"Pérez"_qs,
          u"Pezuela"_qs}},
        {"German",
         {u"Álvarez"_qs, u"Avilés"_qs, u"López"_qs, u"Lozano"_qs, u"Peña"_qs, u"Penalva"_qs, u"Pérez"_qs,
          u"Pezuela"_qs},
         {u"López"_qs, u"Lozano"_qs, u"Peña"_qs},
         {u"Peña"_qs, u"Penalva"_qs, u"Pérez"_qs, u"Pezuela"_qs},
         {u"Álvarez"_qs, u"Avilés"_qs, u"López"_qs, u"Lozano"_qs, u"Peña Penalva"_qs, u"Pérez"_qs,
          u"Pezuela"_qs}},
    };
    for (const Reading &reading : readings) {
        SCOPED_TRACE(reading.language);
        Language language(QString::fromLatin1(reading.language));
        Choir choir;
        choir.sort();
        EXPECT_EQ(choir.shown(), reading.sorted);

        // A text search keeps what lies between its bounds in that order,
        // and keeps the order.
        choir.doc.commitUseSearch(
            searchOf(choir.surnames, QVSearchColumnPattern::Between, u"López"_qs, u"peña"_qs));
        EXPECT_EQ(choir.shown(), reading.between);
        choir.doc.commitUseSearch(searchOf(choir.surnames, QVSearchColumnPattern::Greater, u"Pe"_qs));
        EXPECT_EQ(choir.shown(), reading.greater);
        // "Begins with" still counts the accent of the last letter.
        choir.doc.commitUseSearch(searchOf(choir.surnames, QVSearchColumnPattern::BeginsWith, u"pe"_qs));
        QStringList beginning = reading.greater;
        beginning.removeAll(u"Pérez"_qs);
        EXPECT_EQ(choir.shown(), beginning);
        choir.doc.commitUseSearch(nullptr);

        // The quick search, blind to accents, keeps the sort's order.
        choir.quickSearch(u"pe"_qs);
        EXPECT_EQ(choir.shown(), reading.greater);
        choir.quickSearch(QString());

        // Breaks by the first letter put each letter's names together, an
        // accented initial among them; by the first three, Peña goes apart
        // from Penalva where ñ is a letter of its own.
        choir.sort(1);
        EXPECT_EQ(choir.shownGroups(),
                  (QStringList{reading.sorted.mid(0, 2).join(u' '), reading.sorted.mid(2, 2).join(u' '),
                               reading.sorted.mid(4).join(u' ')}));
        choir.sort(3);
        EXPECT_EQ(choir.shownGroups(), reading.byFirstLetters);
    }
}
