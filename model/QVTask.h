#pragma once
// A task: a saved way of looking at the list. A name and up to six
// components (presentation, search, sort, style, record-sheet design, label
// design), each with the modified flag it had when the task was saved. The
// flags say which components applying the task uses; components the flags
// do not name are kept and archived but never applied.

#include "model/QVLabel.h"
#include "model/QVPattern.h"
#include "model/QVSheet.h"
#include "model/QVSortPattern.h"
#include "model/QVStyle.h"
#include "platform/QVCoding.h"

#include <QString>
#include <QStringList>

#include <memory>

class QVTask : public QVCoding
{
public:
    // Component flags, one nibble each.
    enum Flag : quint32
    {
        PresentationFlag = 0x1,
        SearchFlag = 0x10,
        SortFlag = 0x100,
        StyleFlag = 0x1000,
        SheetFlag = 0x10000,
        LabelFlag = 0x100000
    };
    static constexpr quint32 kAllComponents = 0x111111;

    static constexpr QLatin1StringView kIDKey{"QVTask_ID"};
    static constexpr QLatin1StringView kNameKey{"QVTask_Name"};
    static constexpr QLatin1StringView kFlagsKey{"QVTask_Flags"};
    static constexpr QLatin1StringView kPatternKey{"QVTask_Pattern"};
    static constexpr QLatin1StringView kPatternDirtyKey{"QVTask_Pattern_Dirty"};
    static constexpr QLatin1StringView kStyleKey{"QVTask_Style"};
    static constexpr QLatin1StringView kStyleDirtyKey{"QVTask_Style_Dirty"};
    static constexpr QLatin1StringView kSortKey{"QVTask_Sort"};
    static constexpr QLatin1StringView kSortDirtyKey{"QVTask_Sort_Dirty"};
    static constexpr QLatin1StringView kSearchKey{"QVTask_Search"};
    static constexpr QLatin1StringView kSearchDirtyKey{"QVTask_Search_Dirty"};
    static constexpr QLatin1StringView kSheetKey{"QVTask_Sheet"};
    static constexpr QLatin1StringView kSheetDirtyKey{"QVTask_Sheet_Dirty"};
    static constexpr QLatin1StringView kLabelKey{"QVTask_Label"};
    static constexpr QLatin1StringView kLabelDirtyKey{"QVTask_Label_Dirty"};

    // The name of a new task and of the list's empty task.
    static constexpr QLatin1StringView kAllRowsNameKey{"Toutes les lignes"};
    // The icon shown when the theme has none of the task's own.
    static constexpr QLatin1StringView kFallbackImageName{"Taches_xxxxx.tiff"};

    // A new identifier, named with "Toutes les lignes", no flags, no components.
    QVTask();
    static QString uniqueID();
    // Whether `name` is the all-rows task's: the built-in name, or its text in
    // any of the bundle's languages, since a list keeps the name it was saved
    // with and may be opened in another language.
    static bool isAllRowsTaskName(const QString &name);
    // The same identifier, name, flags and modified flags, and a copy of
    // each component.
    std::shared_ptr<QVTask> mutableCopy() const;

    QString taskID() const { return mTaskID; }
    void setTaskID(const QString &identifier) { mTaskID = identifier; }
    QString taskName() const { return mTaskName; }
    void setTaskName(const QString &name) { mTaskName = name; }
    quint32 taskFlags() const { return mTaskFlags; }
    void setTaskFlags(quint32 flags) { mTaskFlags = flags; }

    const QVPatternPtr &taskPattern() const { return mTaskPattern; }
    void setTaskPattern(QVPatternPtr pattern) { mTaskPattern = std::move(pattern); }
    bool isTaskPatternDirty() const { return mTaskPatternDirty; }
    void setTaskPatternDirty(bool dirty) { mTaskPatternDirty = dirty; }
    const QVStylePtr &taskStyle() const { return mTaskStyle; }
    void setTaskStyle(QVStylePtr style) { mTaskStyle = std::move(style); }
    bool isTaskStyleDirty() const { return mTaskStyleDirty; }
    void setTaskStyleDirty(bool dirty) { mTaskStyleDirty = dirty; }
    const QVSortPatternPtr &taskSort() const { return mTaskSort; }
    void setTaskSort(QVSortPatternPtr sort) { mTaskSort = std::move(sort); }
    bool isTaskSortDirty() const { return mTaskSortDirty; }
    void setTaskSortDirty(bool dirty) { mTaskSortDirty = dirty; }
    // The search pattern, held by its archived interface until the search
    // classes join the model.
    const QVCodingPtr &taskSearch() const { return mTaskSearch; }
    void setTaskSearch(QVCodingPtr search) { mTaskSearch = std::move(search); }
    bool isTaskSearchDirty() const { return mTaskSearchDirty; }
    void setTaskSearchDirty(bool dirty) { mTaskSearchDirty = dirty; }
    const QVSheetPtr &taskSheet() const { return mTaskSheet; }
    void setTaskSheet(QVSheetPtr sheet) { mTaskSheet = std::move(sheet); }
    bool isTaskSheetDirty() const { return mTaskSheetDirty; }
    void setTaskSheetDirty(bool dirty) { mTaskSheetDirty = dirty; }
    const QVLabelPtr &taskLabel() const { return mTaskLabel; }
    void setTaskLabel(QVLabelPtr label) { mTaskLabel = std::move(label); }
    bool isTaskLabelDirty() const { return mTaskLabelDirty; }
    void setTaskLabelDirty(bool dirty) { mTaskLabelDirty = dirty; }

    // Families choose the icon: 0 no flag, 1 a mixed look, 2 a search (with
    // or without a sort), 3 a list (a search with more, or a sort to
    // print), 4 presentation, 5 style, 6 sort, 7 sheet, 8 labels.
    static quint32 familyForFlags(quint32 flags);
    quint32 taskFamily() const { return familyForFlags(mTaskFlags); }

    // Task icons are images of the theme, found by name by the window layer:
    // it asks for each candidate without the program's own images, then
    // with them, and falls back to kFallbackImageName.
    static QString familyImageName(quint32 family); // empty for family 0
    // "Taches_" and P S R T I (or x when absent) and ".tiff".
    static QString letterImageName(quint32 flags);
    static QStringList imageCandidatesForFlags(quint32 flags);
    QStringList taskOutlineViewImageNames() const { return imageCandidatesForFlags(mTaskFlags); }

    // Names, case ignored, by the locale: -1, 0 or 1.
    int compareWithName(const QVTask &other) const;

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVTask"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    // Repairs older tasks: a missing identifier is made, flags 0 become
    // presentation, search and sort, and a style kept inside the
    // presentation becomes the task's style.
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    QString mTaskID;
    QString mTaskName;
    quint32 mTaskFlags = 0;
    QVPatternPtr mTaskPattern;
    bool mTaskPatternDirty = false;
    QVStylePtr mTaskStyle;
    bool mTaskStyleDirty = false;
    QVSortPatternPtr mTaskSort;
    bool mTaskSortDirty = false;
    QVCodingPtr mTaskSearch;
    bool mTaskSearchDirty = false;
    QVSheetPtr mTaskSheet;
    bool mTaskSheetDirty = false;
    QVLabelPtr mTaskLabel;
    bool mTaskLabelDirty = false;
};

using QVTaskPtr = std::shared_ptr<QVTask>;

// A copy of any archived object made by writing and reading it back; for
// components whose class the caller does not know. Nothing on failure.
QVCodingPtr qvCopyByArchiving(const QVCodingPtr &object);
