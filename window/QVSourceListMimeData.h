#pragma once
// What a drag from a source list carries: the list it comes from and the
// identities of the dragged rows (a task's name; a design's name,
// identifier and origin), under the type named after the list's class
// ("QVOutlineView", "QVStyles_OutlineView", "QVLabels_OutlineView",
// "QVSheets_OutlineView"). Nothing of it leaves the program: a drop reads
// this object itself, only from a list of the same window, and looks every
// identity up again, leaving out those that no longer name anything. Data
// of another program under the same type names is refused.
#include <QMimeData>
#include <QPointer>

#include <vector>

class QVSourceListView;

class QVSourceListMimeData : public QMimeData
{
    Q_OBJECT
public:
    static constexpr const char *kTaskListType = "QVOutlineView";
    static constexpr const char *kStylesListType = "QVStyles_OutlineView";
    static constexpr const char *kLabelsListType = "QVLabels_OutlineView";
    static constexpr const char *kSheetsListType = "QVSheets_OutlineView";

    struct Entry
    {
        quint32 type = 0; // the node's kind
        QString name;
        QString identifier;
        quint32 origin = 0; // designs: the origin flags (list, favourite, built-in)
    };

    QVSourceListMimeData(QVSourceListView *source, const QString &typeName, std::vector<Entry> entries);

    QVSourceListView *source() const;
    QString typeName() const { return mTypeName; }
    const std::vector<Entry> &entries() const { return mEntries; }

    // The data of a drag of the lists, or null for any other data (another
    // program's under the same names included).
    static const QVSourceListMimeData *fromMimeData(const QMimeData *data);

private:
    QPointer<QVSourceListView> mSource;
    QString mTypeName;
    std::vector<Entry> mEntries;
};
