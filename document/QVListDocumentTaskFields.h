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

    // The components (QVTask::Flag bits) whose fields the step holds; the
    // flags are always held. A step that changes only the style holds only it.
    quint32 held = QVTask::kAllComponents;

    explicit TaskFields(QVTaskPtr of, quint32 components = QVTask::kAllComponents)
        : task(std::move(of)), held(components)
    {
        const QVTask &t = *task;
        flags = t.taskFlags();
        if (held & QVTask::PresentationFlag) {
            pattern = t.taskPattern();
            patternDirty = t.isTaskPatternDirty();
        }
        if (held & QVTask::StyleFlag) {
            style = t.taskStyle();
            styleDirty = t.isTaskStyleDirty();
        }
        if (held & QVTask::SortFlag) {
            sort = t.taskSort();
            sortDirty = t.isTaskSortDirty();
        }
        if (held & QVTask::SearchFlag) {
            search = t.taskSearch();
            searchDirty = t.isTaskSearchDirty();
        }
        if (held & QVTask::SheetFlag) {
            sheet = t.taskSheet();
            sheetDirty = t.isTaskSheetDirty();
        }
        if (held & QVTask::LabelFlag) {
            label = t.taskLabel();
            labelDirty = t.isTaskLabelDirty();
        }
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
        if (held & QVTask::PresentationFlag) {
            exchange(
                pattern, [&] { return t.taskPattern(); },
                [&](QVPatternPtr v) { t.setTaskPattern(std::move(v)); });
            exchange(
                patternDirty, [&] { return t.isTaskPatternDirty(); },
                [&](bool v) { t.setTaskPatternDirty(v); });
        }
        if (held & QVTask::StyleFlag) {
            exchange(
                style, [&] { return t.taskStyle(); }, [&](QVStylePtr v) { t.setTaskStyle(std::move(v)); });
            exchange(
                styleDirty, [&] { return t.isTaskStyleDirty(); }, [&](bool v) { t.setTaskStyleDirty(v); });
        }
        if (held & QVTask::SortFlag) {
            exchange(
                sort, [&] { return t.taskSort(); }, [&](QVSortPatternPtr v) { t.setTaskSort(std::move(v)); });
            exchange(
                sortDirty, [&] { return t.isTaskSortDirty(); }, [&](bool v) { t.setTaskSortDirty(v); });
        }
        if (held & QVTask::SearchFlag) {
            exchange(
                search, [&] { return t.taskSearch(); },
                [&](QVCodingPtr v) { t.setTaskSearch(std::move(v)); });
            exchange(
                searchDirty, [&] { return t.isTaskSearchDirty(); }, [&](bool v) { t.setTaskSearchDirty(v); });
        }
        if (held & QVTask::SheetFlag) {
            exchange(
                sheet, [&] { return t.taskSheet(); }, [&](QVSheetPtr v) { t.setTaskSheet(std::move(v)); });
            exchange(
                sheetDirty, [&] { return t.isTaskSheetDirty(); }, [&](bool v) { t.setTaskSheetDirty(v); });
        }
        if (held & QVTask::LabelFlag) {
            exchange(
                label, [&] { return t.taskLabel(); }, [&](QVLabelPtr v) { t.setTaskLabel(std::move(v)); });
            exchange(
                labelDirty, [&] { return t.isTaskLabelDirty(); }, [&](bool v) { t.setTaskLabelDirty(v); });
        }
    }
};
