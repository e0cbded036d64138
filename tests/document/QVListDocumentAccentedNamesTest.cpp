// A Spanish list through the document: sorting, a search between two
// letters and the quick search put an accented letter right after its plain
// letter, and a document whose indexes were saved in the order that put
// accented letters after z opens in the order of today.
#include "document/QVDocumentFiles.h"
#include "document/QVListDocument.h"

#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"
#include "model/QVList.h"
#include "model/QVQuickSearchItem.h"
#include "tests/model/QVListArchiveFixtures.h"
#include "tests/model/QVListArchiveNodes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>

using namespace QVListFixtures;

namespace {

const QStringList kApellidos{u"Zúñiga"_qs,  u"Úbeda"_qs, u"Muro"_qs,    u"Ñíguez"_qs,
                             u"Álvarez"_qs, u"Muñoz"_qs, u"Écija"_qs,   u"Bravo"_qs,
                             u"Alvarez"_qs, u"Gómez"_qs, u"Fuentes"_qs, u"Zamora"_qs};

std::shared_ptr<QVList> spanishList()
{
    std::shared_ptr<QVList> list(listWithRows(quint32(kApellidos.size())).release());
    QVariantList values;
    for (const QString &name : kApellidos)
        values.append(name);
    addColumn(*list, QVColumn::Text, values)->setTitre(u"Apellidos"_qs);
    return list;
}

QStringList shownNames(const QVList &list)
{
    QStringList names;
    for (const qint32 row : toVector(list.currentRows()))
        if (row >= 0)
            names.append(kApellidos[row]);
    return names;
}

QVSortPatternPtr ascendingBy(const QString &identifier)
{
    auto sort = QVSortPattern::sortPatternWithName(u"Apellidos"_qs);
    sort->addColumnWithIdentifierInSortOrderInSortRank(identifier, -1, 1);
    sort->adjustColumnsSortedNumber();
    return sort;
}

const QStringList kSorted{u"Alvarez"_qs, u"Álvarez"_qs, u"Bravo"_qs,  u"Écija"_qs,
                          u"Fuentes"_qs, u"Gómez"_qs,   u"Muñoz"_qs,  u"Muro"_qs,
                          u"Ñíguez"_qs,  u"Úbeda"_qs,   u"Zamora"_qs, u"Zúñiga"_qs};

// The index an earlier version wrote: texts compared unit by unit, each unit
// case folded, nothing decomposed, so that every accented letter came after
// z; equal texts by row, each tied to the next.
QByteArray earlierIndexEntries(const QStringList &texts)
{
    const auto earlier = [](const QString &a, const QString &b) {
        return QString::compare(a.toCaseFolded(), b.toCaseFolded(), Qt::CaseSensitive);
    };
    std::vector<qint32> rows(std::size_t(texts.size()));
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](qint32 a, qint32 b) { return earlier(texts[a], texts[b]) < 0; });
    QByteArray bytes;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const bool tie = k + 1 < rows.size() && earlier(texts[rows[k]], texts[rows[k + 1]]) == 0;
        const qint32 entry = (rows[k] << 1) | (tie ? 1 : 0);
        bytes.append(reinterpret_cast<const char *>(&entry), sizeof entry);
    }
    return bytes;
}

} // namespace

TEST(AccentedNames, SortSearchAndQuickSearchKeepAccentsWithTheirLetter)
{
    Language spanish(QStringLiteral("Spanish"));
    QVListDocument doc(spanishList());
    QVList &list = doc.editableList();
    const QString apellidos = list.columns().front()->identifier();
    doc.updateTableView(true);

    doc.commitUseSort(ascendingBy(apellidos));
    EXPECT_EQ(shownNames(list), kSorted);

    // Between A and F: the names of A, Á, B, E and É; F itself only as a
    // whole text.
    doc.commitUseSearch(searchOf(apellidos, QVSearchColumnPattern::Between, u"A"_qs, u"F"_qs));
    EXPECT_EQ(shownNames(list), (QStringList{u"Alvarez"_qs, u"Álvarez"_qs, u"Bravo"_qs, u"Écija"_qs}));
    doc.commitUseSearch(searchOf(apellidos, QVSearchColumnPattern::Less, u"N"_qs, {}));
    EXPECT_EQ(shownNames(list), kSorted.mid(0, 8));

    // The quick search ignores accents, and keeps the order of the sort.
    doc.commitUseSearch(nullptr);
    doc.rowOptions().quickSearchWords = QVQuickSearchItem::itemsWithFilterString(u"mu"_qs);
    doc.rowOptions().quickSearchFlags = QVRowPipelineOptions::kQuickSearchCells;
    doc.updateTableViewRows(true);
    EXPECT_EQ(shownNames(list), (QStringList{u"Muñoz"_qs, u"Muro"_qs}));
    doc.rowOptions().quickSearchWords = QVQuickSearchItem::itemsWithFilterString(u"alvarez"_qs);
    doc.updateTableViewRows(true);
    EXPECT_EQ(shownNames(list), (QStringList{u"Alvarez"_qs, u"Álvarez"_qs}));
}

TEST(AccentedNames, ADocumentSavedWithTheEarlierOrderOpensInTheOrderOfToday)
{
    Language spanish(QStringLiteral("Spanish"));
    const std::shared_ptr<QVList> original = spanishList();
    const QString apellidos = original->columns().front()->identifier();
    original->setCurrentSort(ascendingBy(apellidos));
    // Saved sorted, as the earlier version sorted it.
    const QByteArray earlier = earlierIndexEntries(kApellidos);
    QVIntegerArray earlierRows;
    for (qsizetype k = 0; k < earlier.size(); k += 4)
        earlierRows.appendInt(*reinterpret_cast<const qint32 *>(earlier.constData() + k) >> 1);
    original->setCurrentRows(earlierRows);

    QVListArchiveNodes nodes(archivedDataWithList(*original));
    ASSERT_TRUE(nodes.isValid());
    for (plist_t column : nodes.objectsOfClass(QStringLiteral("QVColumn")))
        nodes.setData(nodes.resolved(plist_dict_get_item(column, "QVColumn_Index")),
                      "QVIntegerArray_Integers", earlier);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Apellidos.quirel"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(nodes.binary());
    file.close();

    QVDocumentFiles::ReadResult read = QVDocumentFiles::readFile(path);
    ASSERT_TRUE(read.list) << read.error.code();
    QVListDocument doc(std::move(read));
    const QVList &list = doc.list();
    EXPECT_TRUE(list.isConsistent());
    QStringList indexed;
    for (const qint32 entry : toVector(list.columns().front()->index()))
        indexed.append(kApellidos[entry >> 1]);
    EXPECT_EQ(indexed, kSorted);
    EXPECT_EQ(shownNames(list), kSorted);
    doc.commitUseSearch(searchOf(apellidos, QVSearchColumnPattern::Between, u"a"_qs, u"f"_qs));
    EXPECT_EQ(shownNames(list), (QStringList{u"Alvarez"_qs, u"Álvarez"_qs, u"Bravo"_qs, u"Écija"_qs}));
}
