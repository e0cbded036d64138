#pragma once
// A small document with stored tasks, for the task and style command tests:
// a number column A, a text column T and a number column N over eight rows;
// "Par texte" sorts by T with a subtotal per group and hides N (presentation,
// search and sort), "Grands" keeps the rows where A is above 2 (search only).
//
// stateText() writes everything a task or style command may change, each
// object by the bytes of its keyed archive, so that two states compare equal
// exactly when an undo gave back what was there.
#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"
#include "DocumentFixtures.h"
#include "document/QVListDocument.h"
#include "model/QVPreferredStyles.h"
#include "model/QVSearchColumnPattern.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortPattern.h"
#include "model/QVTask.h"
#include "model/QVTaskFolder.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace TaskStyleFixture {

using namespace QVListFixtures;

// Lists of names as one text, so that a failure shows them.
inline std::string text(const QStringList &names)
{
    return names.join(QStringLiteral(" | ")).toStdString();
}

// A name written in the test as UTF-8.
inline QString name(const char *text)
{
    return QString::fromUtf8(text);
}

inline QString digestOf(const QVCodingPtr &object)
{
    if (!object)
        return QStringLiteral("nil");
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(object);
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex().left(12));
}

inline QString styleText(const QVStylePtr &style)
{
    if (!style)
        return QStringLiteral("nil");
    return QStringLiteral("%1/%2/%3/%4")
        .arg(style->styleName(), style->styleID())
        .arg(style->styleWorkingFlags(), 0, 16)
        .arg(digestOf(style));
}

inline QString stateText(QVListDocument &doc)
{
    QVList &list = doc.editableList();
    QStringList lines;
    const QVTaskFolderPtr &folder = list.taskFolder();
    for (const QVTaskFolderPtr &node : folder->children()) {
        const QVTaskPtr &task = node->task();
        lines << QStringLiteral("task %1 %2 %3")
                     .arg(task ? task->taskName() : QStringLiteral("-"))
                     .arg(task ? task->taskFlags() : 0, 0, 16)
                     .arg(digestOf(task));
    }
    // The current task by what it is; its components are the list's
    // current ones below (it is brought up to date with them at any time).
    const QVTaskPtr &current = list.currentTask();
    lines << QStringLiteral("current %1 %2 %3 dirty %4")
                 .arg(current ? current->taskName() : QStringLiteral("-"))
                 .arg(current ? current->taskFlags() : 0, 0, 16)
                 .arg(current ? current->taskID() : QString())
                 .arg(list.isCurrentTaskDirty());
    lines << QStringLiteral("pattern %1 %2")
                 .arg(digestOf(list.currentPattern()))
                 .arg(list.isCurrentPatternDirty());
    lines
        << QStringLiteral("style %1 %2").arg(styleText(list.currentStyle())).arg(list.isCurrentStyleDirty());
    lines << QStringLiteral("sort %1 %2").arg(digestOf(list.currentSort())).arg(list.isCurrentSortDirty());
    lines << QStringLiteral("search %1 %2")
                 .arg(digestOf(list.currentSearch()))
                 .arg(list.isCurrentSearchDirty());
    lines << QStringLiteral("sheet %1 %2").arg(digestOf(list.currentSheet())).arg(list.isCurrentSheetDirty());
    lines << QStringLiteral("label %1 %2").arg(digestOf(list.currentLabel())).arg(list.isCurrentLabelDirty());
    for (const QVStylePtr &style : list.styles())
        lines << QStringLiteral("list style ") + styleText(style);
    for (const QVStylePtr &style : QVPreferredStyles::sharedManager().styles())
        lines << QStringLiteral("favourite ") + styleText(style);
    QStringList rows;
    for (qint32 entry : toVector(list.currentRows()))
        rows << QString::number(entry);
    lines << QStringLiteral("rows ") + rows.join(QLatin1Char(' '));
    lines << DocumentFixtures::totalsAndBreakRowsText(list);
    lines << QStringLiteral("quick search '%1' %2")
                 .arg(doc.rowOptions().quickSearchText)
                 .arg(doc.rowOptions().quickSearchWords.size());
    lines << QStringLiteral("hidden %1 %2").arg(list.datasHidden()).arg(list.breaksHidden());
    return lines.join(QLatin1Char('\n'));
}

// A user default set for the time of a test.
class DefaultScope
{
public:
    DefaultScope(const char *key, bool value) : mKey(QString::fromLatin1(key))
    {
        QVUserDefaults::setObjectValueForKey(value, mKey);
    }
    ~DefaultScope() { QVUserDefaults::setObjectValueForKey(QVariant(), mKey); }

private:
    QString mKey;
};

struct TaskDocument
{
    Language french{QStringLiteral("French")};
    QVListDocument doc{std::shared_ptr<QVList>(listWithRows(8).release())};
    QVList &list = doc.editableList();
    QVColumnPtr a, t, n;

    TaskDocument()
    {
        QVPreferredStyles::sharedManager().setStyles({});
        a = addColumn(list, QVColumn::Number, {3.0, 1.0, 2.0, 1.0, 5.0, 2.0, 4.0, 1.0});
        t = addColumn(list, QVColumn::Text,
                      {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                       QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")});
        n = addColumn(list, QVColumn::Number, {8.0, 7.0, 6.0, 5.0, 4.0, 3.0, 2.0, 1.0});
        list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, 0);
        doc.updateTableView(true);

        // "Par texte": sorted by T with subtotals, N hidden.
        doc.commitUseSort(sortByText());
        QVDocumentSelection columnN;
        columnN.columns = {2};
        doc.setSelection(columnN);
        doc.commitHideColumns();
        doc.commitSaveTask(QStringLiteral("Par texte"),
                           QVTask::PresentationFlag | QVTask::SearchFlag | QVTask::SortFlag);
        // "Grands": A above 2, nothing else.
        doc.commitShowAllColumns();
        doc.commitUseTask(list.emptyTask());
        doc.commitUseSearch(searchOf(a->identifier(), QVSearchColumnPattern::Greater, QStringLiteral("2")));
        doc.commitSaveTask(QStringLiteral("Grands"), QVTask::SearchFlag);
        doc.commitUseTask(list.emptyTask());
        forget();
    }
    ~TaskDocument() { QVPreferredStyles::sharedManager().setStyles({}); }

    QVSortPatternPtr sortByText() const
    {
        auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("par texte"));
        sort->addColumnWithIdentifierInSortOrderInSortRank(t->identifier(), QVSortColumnPattern::Ascending,
                                                           1);
        sort->setBreakMaskOfColumnAtIndex(1, 0);
        sort->adjustColumnsSortedNumber();
        return sort;
    }
    void forget()
    {
        doc.undoManager().closeImplicitGroup();
        doc.undoManager().removeAllActions();
    }
    void step() { doc.undoManager().closeImplicitGroup(); }
    std::string state() { return stateText(doc).toStdString(); }
    std::vector<qint32> rows() const { return toVector(list.currentRows()); }
    std::vector<qint32> dataRows() const
    {
        std::vector<qint32> data;
        for (qint32 entry : rows())
            if (entry >= 0)
                data.push_back(entry);
        return data;
    }
    bool use(const QString &name)
    {
        const QVTaskPtr task = doc.taskToUse(name, false);
        const bool done = task && doc.commitUseTask(task);
        step();
        return done;
    }
    QStringList taskOrder() const { return list.tasksNames(); }

    // The command, then undo and redo, each compared with the state it must
    // give back.
    template <typename Command> void expectUndoRedo(Command command, const char *label)
    {
        step();
        const std::string before = state();
        ASSERT_TRUE(command()) << label;
        step();
        const std::string after = state();
        EXPECT_NE(before, after) << label << ": the command changed nothing";
        doc.undoManager().undo();
        EXPECT_EQ(state(), before) << label << ": undone";
        doc.undoManager().redo();
        EXPECT_EQ(state(), after) << label << ": redone";
        doc.undoManager().undo();
        EXPECT_EQ(state(), before) << label << ": undone again";
        doc.undoManager().redo();
    }
};

} // namespace TaskStyleFixture
