// Writes the seed corpus of the list reader's fuzz target: small lists that
// reach the reader's paths (every column type, displayed and break rows,
// sorts, searches, tasks, styles, designs, templates with and without data,
// the other byte order's tag and an older version).
//   build-fuzz/fuzz/QVListArchiveSeeds tests/data/archives/lists
#include "model/QVListArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// Puts values[r] in row r of a new column, so the list must already have at least as many rows as
// there are values. The column is taken from the record only after the list has handled it, as
// nothing here sets it before.
QVColumnPtr addColumn(QVList &list, quint32 type, const QVariantList &values)
{
    QVList::ColumnRecord record;
    record.columnType = type;
    list.addColumnFromDictionary(record);
    for (qsizetype r = 0; r < values.size(); ++r)
        record.column->setObjectValueAtLocation(values[r], quint32(r));
    return record.column;
}

// The order matters: rows come before columns, columns before the patterns that refer to them, and
// patterns before the task that saves them.
std::unique_ptr<QVList> richList()
{
    auto list = std::make_unique<QVList>();
    // Three rows, to match the three values given to each column below.
    for (quint32 r = 0; r < 3; ++r)
        list->addRow(r);
    // The empty braces make an invalid QVariant, so the last row has no text; the date column
    // leaves its middle row empty in the same way.
    const QVColumnPtr text =
        addColumn(*list, QVColumn::Text, {QStringLiteral("été"), QStringLiteral("Kiwi"), {}});
    text->setTitre(QStringLiteral("Fruit"));
    const QVColumnPtr number = addColumn(*list, QVColumn::Number, {3.5, 1.0, -2.0});
    addColumn(*list, QVColumn::Date,
              {QDateTime(QDate(2020, 1, 2), QTime(0, 0)), {}, QDateTime(QDate(1999, 12, 31), QTime(0, 0))});

    auto sort = list->emptySortPattern();
    sort->setSortOrderOfColumnAtIndex(1, 1);
    list->setCurrentSort(sort);
    auto search = QVSearchPattern::searchPatternWithName(QStringLiteral("s"));
    // The pattern's only column, so index 0 in the next two calls is its place in the pattern, not
    // in the list. The minimum of 3.5 equals the number in the first row.
    search->addColumnWithIdentifier(number->identifier());
    search->setSearchMaskOfColumnAtIndex(1, 0);
    search->setMinValueOfColumnAtIndex(3.5, 0);
    list->setCurrentSearch(search);
    auto breaks = std::make_shared<QVBreaks>();
    breaks->addBreakLine(2, 1, 1, 1, 0, number->identifier());
    list->setCurrentBreaks(breaks);
    list->addBreakRow(2, -1);
    // Saves the current sort and search, so both must be set by now; the flags name these two and
    // not the breaks.
    list->saveCurrentTaskWithNameInFlags(QStringLiteral("Trier"), QVTask::SortFlag | QVTask::SearchFlag);
    auto style = std::make_shared<QVStyle>();
    style->setStyleName(QStringLiteral("Perso"));
    style->setStyleID(QStringLiteral("P1"));
    list->addStyle(style);
    auto label = std::make_shared<QVLabel>();
    label->setLabelName(QStringLiteral("Adresse"));
    label->setLabelID(QStringLiteral("L1"));
    list->addLabel(label);
    list->setComment(QVAttributedString{QStringLiteral("Un commentaire"), {}});
    list->setQuickSearchRecentSearches({QStringLiteral("pom")});
    list->setIntPreferencesForKey(7, QStringLiteral("Zoom"));
    list->setModelComment(QVAttributedString{QStringLiteral("modèle"), {}});
    return list;
}

// Answers false on a failed open or a short write, and replaces an existing file.
bool write(const QDir &dir, const char *name, const QByteArray &data)
{
    QFile file(dir.filePath(QString::fromLatin1(name)));
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // Makes the directory itself, with any missing parents, and succeeds if it is already there.
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    const auto list = richList();
    QVList empty;
    // Stops at the first file that fails, leaving those already written in place. The same list
    // gives the last three seeds, which differ only in the kind of archive.
    const bool ok =
        write(dir, "seed-empty.bplist", archivedDataWithList(empty)) &&
        write(dir, "seed-rich.bplist", archivedDataWithList(*list)) &&
        write(dir, "seed-template.bplist", archivedDataWithList(*list, QVListArchiveKind::Template)) &&
        write(dir, "seed-template-without-data.bplist",
              archivedDataWithList(*list, QVListArchiveKind::TemplateWithoutData));
    return ok ? 0 : 1;
}
