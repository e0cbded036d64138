// A choir's surnames through the document, in Spanish, French and German:
// the sort puts them as a reader of the language expects (an accented
// letter among its letter's names, ñ a letter of its own in Spanish only),
// and the searches ("begins with" among them), the quick search and the
// breaks follow the same order.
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
    QStringList names;
    QVListDocument doc;
    QVList &list;
    QString surnames;

    explicit Choir(const QStringList &surnameList = kSurnames)
        : names(surnameList), doc(std::shared_ptr<QVList>(listWithRows(quint32(names.size())).release())),
          list(doc.editableList())
    {
        QVariantList values;
        for (const QString &name : names)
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
            groups.last() += (groups.last().isEmpty() ? QString() : u" "_qs) + names[row];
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
        // "Begins with" reads letters as the sort does: Pérez begins with
        // "pe" and stands among the names that do.
        choir.doc.commitUseSearch(searchOf(choir.surnames, QVSearchColumnPattern::BeginsWith, u"pe"_qs));
        EXPECT_EQ(choir.shown(), reading.greater);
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

// "Begins with" and "does not begin with" in a choir of Spanish surnames:
// case and accents aside (Álvarez begins with "a", Écija with "e" and Pérez
// with "pé"), ñ a letter of its own in Spanish alone; what they keep stands
// in the sort's order and agrees with the quick search.
TEST(ListDocumentCollation, BeginsWithReadsLettersAsTheSortDoes)
{
    const QStringList names{u"Pezuela"_qs, u"Écija"_qs,  u"Abad"_qs,       u"Peña"_qs,
                            u"alonso"_qs,  u"Pérez"_qs,  u"Avilés"_qs,     u"Echeverría"_qs,
                            u"Álvarez"_qs, u"Penalva"_qs, u"Lozano"_qs,    u"PEREIRA"_qs};
    struct Case
    {
        const char *language;
        qint32 op;
        QString criterion;
        QStringList kept;
    };
    const QStringList pe{u"Penalva"_qs, u"Peña"_qs, u"PEREIRA"_qs, u"Pérez"_qs, u"Pezuela"_qs};
    const QStringList frenchPe{u"Peña"_qs, u"Penalva"_qs, u"PEREIRA"_qs, u"Pérez"_qs, u"Pezuela"_qs};
    const auto begins = QVSearchColumnPattern::BeginsWith;
    const auto notBegins = QVSearchColumnPattern::NotBeginsWith;
    const std::vector<Case> cases{
        {"Spanish", begins, u"a"_qs, {u"Abad"_qs, u"alonso"_qs, u"Álvarez"_qs, u"Avilés"_qs}},
        {"Spanish", begins, u"Á"_qs, {u"Abad"_qs, u"alonso"_qs, u"Álvarez"_qs, u"Avilés"_qs}},
        {"Spanish", begins, u"pe"_qs, pe},
        {"Spanish", begins, u"PÉ"_qs, pe},
        {"Spanish", begins, u"per"_qs, {u"PEREIRA"_qs, u"Pérez"_qs}},
        {"Spanish", begins, u"pen"_qs, {u"Penalva"_qs}},
        {"Spanish", begins, u"peñ"_qs, {u"Peña"_qs}},
        {"Spanish", begins, u"e"_qs, {u"Echeverría"_qs, u"Écija"_qs}},
        {"Spanish", begins, u"ec"_qs, {u"Echeverría"_qs, u"Écija"_qs}},
        {"Spanish", begins, u"alv"_qs, {u"Álvarez"_qs}},
        {"Spanish", notBegins, u"pe"_qs,
         {u"Abad"_qs, u"alonso"_qs, u"Álvarez"_qs, u"Avilés"_qs, u"Echeverría"_qs, u"Écija"_qs, u"Lozano"_qs}},
        {"Spanish", notBegins, u"a"_qs, QStringList{u"Echeverría"_qs, u"Écija"_qs, u"Lozano"_qs} + pe},
        {"French", begins, u"pe"_qs, frenchPe},
        {"French", begins, u"pen"_qs, {u"Peña"_qs, u"Penalva"_qs}},
        {"French", begins, u"e"_qs, {u"Echeverría"_qs, u"Écija"_qs}},
        {"French", begins, u"a"_qs, {u"Abad"_qs, u"alonso"_qs, u"Álvarez"_qs, u"Avilés"_qs}},
        {"French", notBegins, u"é"_qs,
         QStringList{u"Abad"_qs, u"alonso"_qs, u"Álvarez"_qs, u"Avilés"_qs, u"Lozano"_qs} + frenchPe},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.op) + " " + c.criterion.toStdString());
        Language language(QString::fromLatin1(c.language));
        Choir choir(names);
        choir.sort();
        choir.doc.commitUseSearch(searchOf(choir.surnames, c.op, c.criterion));
        EXPECT_EQ(choir.shown(), c.kept);
    }

    // The names that begin with "pe" are those the quick search finds and
    // those the sort puts between Penalva and Pezuela.
    Language spanish(u"Spanish"_qs);
    Choir choir(names);
    choir.sort();
    const QStringList sorted = choir.shown();
    EXPECT_EQ(sorted.mid(sorted.indexOf(u"Penalva"_qs), pe.size()), pe);
    choir.quickSearch(u"pe"_qs);
    EXPECT_EQ(choir.shown(), pe);
}
