#pragma once
// The functions of the selected family in the function selection window,
// filtered by the words of the search field, sorted by name (a click on the
// header flips the order, the selection staying). With every family the
// functions of all the families are listed together in that one order.
// Selecting a function is remembered under "Function Selector Function Name"; a double click or
// Return chooses it; the left arrow moves the focus to the families.
//
// The filter is a plain function of the catalogue, the family, the search
// modes and the words.

#include <QStandardItem>
#include <QStringList>
#include <QTreeView>

class QStandardItemModel;

class QVFunctionOutlineViewItem : public QStandardItem
{
public:
    static constexpr quint32 kFunctionType = 4096;
    // A separator row: drawn as a line, never selected (the list makes none).
    static constexpr quint32 kSeparatorType = 0;
    QVFunctionOutlineViewItem(quint32 type, const QString &title);
    quint32 itemType() const { return mType; }
    QString name() const { return text(); }

private:
    quint32 mType = kFunctionType;
};

class QVFunctionOutlineView : public QTreeView
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFunctionNameKey{"Function Selector Function Name"};
    // Search mode bits.
    static constexpr quint32 kSearchNames = 0x1;
    static constexpr quint32 kSearchDescriptions = 0x2;

    // The names of the functions the list shows, in catalogue order: those
    // of the family (0: every family) that match every word of the search
    // text; every function when the text is empty, none when it holds no
    // word. A word matches a name (mode bit 0x1), or a description or a
    // parameter name (bit 0x2), that has a word beginning with it, case
    // ignored.
    static QStringList filteredFunctionNames(const QVariantList &families, quint32 familyType,
                                             quint32 searchMode, const QString &searchText);
    // The same, one list per family that keeps a function.
    static QList<QStringList> filteredFunctionGroups(const QVariantList &families, quint32 familyType,
                                                     quint32 searchMode, const QString &searchText);

    explicit QVFunctionOutlineView(QWidget *parent = nullptr);

    // Rebuilds the list and selects the remembered function when the
    // family is the remembered one, else the first row.
    void loadDataSourceWithFamilyInSearchModeInSearchString(const QVariantList &families, quint32 familyType,
                                                            quint32 searchMode, const QString &searchText);

    QVFunctionOutlineViewItem *selectedItem() const;
    QVFunctionOutlineViewItem *itemWithName(const QString &name) const;
    QVFunctionOutlineViewItem *itemAtIndex(int row) const;
    int numberOfRows() const;
    QStringList names() const;
    // -1 ascending, 1 descending.
    int sortOrder() const { return mSortOrder; }
    // The header's click: flips the order, keeping the selection.
    void changeSortColumn();

signals:
    void qvFunctionOutlineViewSelectionDidChange(QVFunctionOutlineViewItem *item);
    void qvFunctionOutlineViewDidDoubleClicItem(QVFunctionOutlineViewItem *item);
    void qvFunctionOutlineViewLeftKey();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void selectionDidChange();
    void sortDataSource(bool keepSelection);

    QStandardItemModel *mModel;
    bool mIgnoreSelectionDidChange = false;
    int mSortOrder = -1;
};
