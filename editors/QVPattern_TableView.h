#pragma once
// The one-column tables of the docked editors that list panes: the
// components of the style on the layout tab (QVPattern_TableView), the
// column panes on the columns tab (QVColumn_Facette_TableView), and a
// third kind no editor uses yet (QVPrint_Attributes_TableView).
//
// In a colour mode the table paints each row in its component's current
// colour of that kind (1 background, 2 text, 3 line) and takes a colour
// dropped on a row as that component's new colour: one undoable change of
// the current style, always opaque. While a colour is dragged over it, the
// row under the pointer is selected and its pane shown, so that the user
// sees what the drop will change. In mode 0 it is a plain table, and a
// colour dropped only selects the row and shows its pane.
//
// Rows are described by the owner: a "Title" and an "Identifier" (the
// component's number as a string).
#include <QTableView>
#include <QVariantMap>

class QStandardItemModel;
class QVDocumentHost;
class QVList;
class QVPattern_TableView;

class QVPatternTableViewOwner
{
public:
    virtual ~QVPatternTableViewOwner() = default;
    // The row's entry ("Title", "Identifier"); empty for none.
    virtual QVariantMap patternTableViewEntry(const QVPattern_TableView &table, int row) const = 0;
    // Shows the pane of that row (a colour dragged over it).
    virtual void patternTableViewLoadFacetteEditor(QVPattern_TableView &table, int row) = 0;
};

class QVPattern_TableView : public QTableView
{
    Q_OBJECT
public:
    enum DisplayMode : quint32
    {
        None = 0,
        Background = 1,
        Text = 2,
        Line = 3,
    };
    static constexpr int kRowHeight = 20;

    explicit QVPattern_TableView(QWidget *parent = nullptr);
    ~QVPattern_TableView() override;

    void setOwner(QVPatternTableViewOwner *owner) { mOwner = owner; }
    // Rows from the entries (each "Title" and "Identifier").
    void setEntries(const QList<QVariantMap> &entries);
    const QList<QVariantMap> &entries() const { return mEntries; }
    int numberOfRows() const;

    void setDocument(QVDocumentHost *document) { mDocument = document; }
    QVDocumentHost *document() const { return mDocument; }
    void setList(const QVList *list) { mList = list; }
    const QVList *list() const { return mList; }

    void setDisplayMode(quint32 mode);
    quint32 displayMode() const { return mDisplayMode; }

    // The style attribute a component stands for in a mode, empty for none.
    static QString attributeKey(int identifier, quint32 mode);
    // The colour a row is painted with, if any.
    std::optional<QColor> rowColor(int row) const;

    int selectedRow() const;
    void selectRow(int row);
    // The rectangle of a row in the viewport.
    QRect rowRect(int row) const;

signals:
    // The user selected another row (by click, keys or a dragged colour).
    void rowSelectionDidChange(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QVariantMap entryOfRow(int row) const;
    bool acceptColorDrag(QDropEvent *event);

    QVPatternTableViewOwner *mOwner = nullptr;
    QStandardItemModel *mModel = nullptr;
    QList<QVariantMap> mEntries;
    QVDocumentHost *mDocument = nullptr;
    const QVList *mList = nullptr;
    quint32 mDisplayMode = None;
    bool mSelecting = false;
};

class QVColumn_Facette_TableView : public QVPattern_TableView
{
    Q_OBJECT
public:
    using QVPattern_TableView::QVPattern_TableView;
};

class QVPrint_Attributes_TableView : public QVPattern_TableView
{
    Q_OBJECT
public:
    using QVPattern_TableView::QVPattern_TableView;
};
