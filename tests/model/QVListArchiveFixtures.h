/*
 * Builds a list with a text, a number and a date column, compares the cells of two lists, and
 * writes archives that a test fills key by key. richList gives the tests a list with sorting,
 * search, breaks, tasks and styles set, and expectSameCells checks what came back after reading.
 * fakeList runs the caller's function inside a FakeList, whose class name makes the reader take
 * the result for a real list. readError hands bytes to the reader and returns the error it gave.
 */
#pragma once
// Lists and stand-in writers shared by the archive tests.

#include "model/QVListArchive.h"
#include "platform/QVKeyedArchiver.h"
#include "tests/model/QVListFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace QVListArchiveFixtures {

using namespace QVListFixtures;

inline std::unique_ptr<QVList> richList()
{
    auto list = listWithRows(3);
    // Each column has one empty cell, in row 2 for the text and in row 1 for the number and the
    // date, so empty values are read back too.
    addColumn(*list, 0, {QStringLiteral("pomme"), QStringLiteral("ananas"), QString()});
    const QVColumnPtr number = addColumn(*list, 16, {3.5, kEmpty, -2.0});
    addColumn(*list, 32, {day(2020, 1, 2), QVariant(), day(1999, 12, 31)});
    list->columns()[0]->setTitre(QStringLiteral("Fruit"));

    auto sort = list->emptySortPattern();
    sort->setSortOrderOfColumnAtIndex(1, 1);
    list->setCurrentSort(sort);
    list->setCurrentSearch(searchOf(number->identifier(), 1, 3.5));
    list->setCurrentSearchDirty(true);

    auto breaks = std::make_shared<QVBreaks>();
    breaks->addBreakLine(2, 1, 1, 1, 0, number->identifier());
    list->setCurrentBreaks(breaks);
    // With this break row currentRows() has four entries for three rows, which the displayed-row
    // tests count on.
    list->addBreakRow(2, -1);
    list->setHasComputedBreaks(true);

    list->saveCurrentTaskWithNameInFlags(QStringLiteral("Trier"), QVTask::SortFlag | QVTask::SearchFlag);
    auto style = std::make_shared<QVStyle>();
    style->setStyleName(QStringLiteral("Perso"));
    style->setStyleID(QStringLiteral("P1"));
    list->addStyle(style);

    list->setComment(QVAttributedString{QStringLiteral("Un commentaire"), {}});
    list->setNote(QVAttributedString{QStringLiteral("Une note"), {}});
    list->setPassword(QStringLiteral("secret"));
    list->setQuickSearchFilterString(QStringLiteral("pom"));
    list->setQuickSearchRecentSearches({QStringLiteral("pom"), QStringLiteral("ana")});
    list->setIntPreferencesForKey(7, QStringLiteral("Zoom"));
    list->setListDisplayMode(257);
    list->setEditorSortSortOrder(1);
    return list;
}

inline void expectSameCells(const QVList &a, const QVList &b)
{
    // A failed ASSERT leaves only this function, not the test that called it. It keeps the loops
    // from reaching columns or rows that b does not have.
    ASSERT_EQ(a.numberOfColumns(), b.numberOfColumns());
    ASSERT_EQ(a.numberOfRecordedRows(), b.numberOfRecordedRows());
    for (quint32 c = 0; c < a.numberOfColumns(); ++c) {
        const QVColumn &x = *a.columns()[c];
        const QVColumn &y = *b.columns()[c];
        EXPECT_EQ(x.identifier(), y.identifier());
        EXPECT_EQ(x.titre(), y.titre());
        EXPECT_EQ(x.type(), y.type());
        for (quint32 r = 0; r < a.numberOfRecordedRows(); ++r) {
            const QVariant u = x.objectValueAtLocation(r), v = y.objectValueAtLocation(r);
            // NaN is unequal to itself, so two NaN cells need a check of their own.
            const bool bothNaN = u.metaType() == QMetaType::fromType<double>() &&
                                 v.metaType() == u.metaType() && std::isnan(u.toDouble()) &&
                                 std::isnan(v.toDouble());
            EXPECT_TRUE(u == v || bothNaN || (u.toString().isEmpty() && v.toString().isEmpty()))
                << c << "," << r << " " << u.toString().toStdString() << " / " << v.toString().toStdString();
        }
    }
}

// A stand-in writer for files made by other programs or damaged on disk.
class FakeList : public QVCoding
{
public:
    std::function<void(QVKeyedArchiver &)> write;
    QString archiveClassName() const override { return QStringLiteral("QVList"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override { write(coder); }
    void initWithCoder(QVKeyedUnarchiver &) override {}
};

inline QByteArray fakeList(std::function<void(QVKeyedArchiver &)> write)
{
    auto fake = std::make_shared<FakeList>();
    fake->write = std::move(write);
    // The function runs before this returns, so it may capture the caller's locals by reference.
    return QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(fake));
}

inline QVError readError(const QByteArray &data)
{
    QVError error;
    EXPECT_FALSE(listWithArchivedData(data, &error));
    return error;
}

} // namespace QVListArchiveFixtures
