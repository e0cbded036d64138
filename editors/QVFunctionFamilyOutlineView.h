#pragma once
// The families of the function catalogue in the function selection window:
// an entry for all functions first, then one per family. Selecting one is
// remembered under "Function Selector Family Type" and reported to the
// window, which rebuilds its function list; the right arrow moves the focus
// to that list.

#include <QStandardItem>
#include <QTreeView>

class QStandardItemModel;

class QVFunctionFamilyOutlineViewItem : public QStandardItem
{
public:
    // 0 for the entry of all functions, else the family's code.
    QVFunctionFamilyOutlineViewItem(quint32 type, const QString &title);
    quint32 itemType() const { return mType; }
    QString name() const { return text(); }

private:
    quint32 mType = 0;
};

class QVFunctionFamilyOutlineView : public QTreeView
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFamilyTypeKey{"Function Selector Family Type"};

    explicit QVFunctionFamilyOutlineView(QWidget *parent = nullptr);

    // Fills the families from the catalogue's family array and selects the
    // remembered one (else the first).
    void load(const QVariantList &families);
    bool isLoaded() const { return mIsLoaded; }
    QVFunctionFamilyOutlineViewItem *selectedItem() const;
    QVFunctionFamilyOutlineViewItem *itemWithType(quint32 type) const;
    QVFunctionFamilyOutlineViewItem *itemAtIndex(int row) const;
    int numberOfRows() const;

signals:
    void qvFunctionFamilyOutlineViewSelectionDidChange(QVFunctionFamilyOutlineViewItem *item);
    void qvFunctionFamilyOutlineViewRightKey();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void selectionDidChange();

    QStandardItemModel *mModel;
    bool mIsLoaded = false;
    bool mIgnoreSelectionDidChange = false;
};
