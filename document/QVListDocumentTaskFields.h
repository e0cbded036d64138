#pragma once
// The fields of a stored task that the task and style steps change, held
// apart from the task: applying swaps them with the task's, so that one
// object undoes and redoes. Shared by QVListDocumentTasks.cpp and
// QVListDocumentStyles.cpp.
#include "document/QVListDocument.h"
#include "model/QVTask.h"

// The fields of a stored task a step changes: applying swaps them with the
// task's, so the same object undoes and redoes.
struct QVListDocument::TaskFields
{
    QVTaskPtr task;
    quint32 flags = 0;
    QVPatternPtr pattern;
    bool patternDirty = false;
    QVStylePtr style;
    bool styleDirty = false;
    QVSortPatternPtr sort;
    bool sortDirty = false;
    QVCodingPtr search;
    bool searchDirty = false;
    QVSheetPtr sheet;
    bool sheetDirty = false;
    QVLabelPtr label;
    bool labelDirty = false;

    explicit TaskFields(QVTaskPtr of) : task(std::move(of))
    {
        const QVTask &t = *task;
        flags = t.taskFlags();
        pattern = t.taskPattern();
        patternDirty = t.isTaskPatternDirty();
        style = t.taskStyle();
        styleDirty = t.isTaskStyleDirty();
        sort = t.taskSort();
        sortDirty = t.isTaskSortDirty();
        search = t.taskSearch();
        searchDirty = t.isTaskSearchDirty();
        sheet = t.taskSheet();
        sheetDirty = t.isTaskSheetDirty();
        label = t.taskLabel();
        labelDirty = t.isTaskLabelDirty();
    }
    void swap()
    {
        QVTask &t = *task;
        const auto exchange = [](auto &mine, auto get, auto set) {
            auto theirs = get();
            set(std::move(mine));
            mine = std::move(theirs);
        };
        exchange(
            flags, [&] { return t.taskFlags(); }, [&](quint32 v) { t.setTaskFlags(v); });
        exchange(
            pattern, [&] { return t.taskPattern(); }, [&](QVPatternPtr v) { t.setTaskPattern(v); });
        exchange(
            patternDirty, [&] { return t.isTaskPatternDirty(); }, [&](bool v) { t.setTaskPatternDirty(v); });
        exchange(
            style, [&] { return t.taskStyle(); }, [&](QVStylePtr v) { t.setTaskStyle(v); });
        exchange(
            styleDirty, [&] { return t.isTaskStyleDirty(); }, [&](bool v) { t.setTaskStyleDirty(v); });
        exchange(
            sort, [&] { return t.taskSort(); }, [&](QVSortPatternPtr v) { t.setTaskSort(v); });
        exchange(
            sortDirty, [&] { return t.isTaskSortDirty(); }, [&](bool v) { t.setTaskSortDirty(v); });
        exchange(
            search, [&] { return t.taskSearch(); }, [&](QVCodingPtr v) { t.setTaskSearch(v); });
        exchange(
            searchDirty, [&] { return t.isTaskSearchDirty(); }, [&](bool v) { t.setTaskSearchDirty(v); });
        exchange(
            sheet, [&] { return t.taskSheet(); }, [&](QVSheetPtr v) { t.setTaskSheet(v); });
        exchange(
            sheetDirty, [&] { return t.isTaskSheetDirty(); }, [&](bool v) { t.setTaskSheetDirty(v); });
        exchange(
            label, [&] { return t.taskLabel(); }, [&](QVLabelPtr v) { t.setTaskLabel(v); });
        exchange(
            labelDirty, [&] { return t.isTaskLabelDirty(); }, [&](bool v) { t.setTaskLabelDirty(v); });
    }
};
