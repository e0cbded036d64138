#pragma once
// The model of the fields table of the text mapping sheet: one row per field
// of the file, with whether it is imported (a check box, for new columns),
// an example of it, and its column: a title and a type for a new list; a
// column of the list it fills otherwise ("Ne pas importer" for none), with
// the image of that column's type, marked when the sample does not read as
// that type. It and one delegate (QVTextFieldsDelegate) serve every
// row: the cells are painted, and an editor (a line of text, a menu) is made
// only for the cell being edited, so that a file of many fields costs no
// widget per field.
//
// The model shows what the sheet gives it and changes nothing itself: what
// the user does is handed to the sheet's handlers, which change the options
// and give the rows back.

#include <QAbstractTableModel>
#include <QPixmap>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QVTextFieldsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column : int
    {
        FieldColumn = 0,   // "Field n", checkable
        ExampleColumn = 1, // the field in the first data line
        TargetColumn = 2,  // the new column's title, or the list column it fills
        TypeColumn = 3,    // the new column's type; the image of the filled column's
    };
    // What a menu cell holds: the type, or the identifier of the column.
    static constexpr int kChoiceRole = Qt::UserRole + 1;

    struct Row
    {
        QString label;
        bool on = true;
        QString example;
        bool exampleMissing = false; // the shown line lacks the field
        QString title;    // new columns: the title shown and edited
        quint32 type = 0; // new columns; into columns, the type of the column filled
        // Into columns: the field fills one (its type's image shows), and
        // the sample does not read as its type (the image is marked).
        bool typeShown = false;
        bool typeError = false;
        QString target;   // into a list: the identifier of the column filled
        // New columns: the shown line holds the field, so that its box
        // shows and switches it.
        bool switchable = true;
        // Into columns: a column no field of the file fills, shown off and
        // greyed, with nothing to choose.
        bool inert = false;
    };
    struct Choice
    {
        QString title;
        QVariant value;
        // A line under it sets it apart from the choices that follow ("Ne
        // pas importer" above the columns).
        bool setApart = false;
    };

    explicit QVTextFieldsModel(QObject *parent = nullptr);
    // The types a new column may take: text, number, date.
    static QList<Choice> typeChoices();
    // The image of a column's type (its theme's "Texte", "Nombres" or
    // "Dates"), with the alert image beside it when marked; null when the
    // theme has none.
    static QPixmap typeImage(quint32 type, bool error);
    // The name of a column type, as the type pop-up writes it.
    static QString typeTitle(quint32 type);

    // `targets`: the columns a field may fill (the first choice is none);
    // empty for new columns, whose types are `types`.
    void setRows(QList<Row> rows, QList<Choice> targets, QList<Choice> types);
    const QList<Row> &rows() const { return mRows; }
    bool fillsColumns() const { return !mTargets.isEmpty(); }
    // What a menu cell offers; empty for the other cells.
    const QList<Choice> &choicesOf(int column) const;
    void setHeaderTitles(const QStringList &titles);

    // Rows that are on may be dragged to another place among them (new
    // columns come in the rows' order); see QVImportMapping::dropPosition.
    void setDragsRows(bool drags) { mDragsRows = drags; }
    static constexpr const char *kDragType = "kQVColumnTableViewDragType";

    // The user's changes, by row.
    std::function<void(int, bool)> onToggled;
    // A dragged row dropped between rows (0: before the first); false when
    // the drop is refused.
    std::function<bool(int row, int dropRow, bool test)> onDropped;
    std::function<void(int, const QString &)> onTitleEdited;
    std::function<void(int, quint32)> onTypeChosen;
    std::function<void(int, const QString &)> onTargetChosen;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

private:
    // The dragged row of a drag of this model; nothing for another drag.
    std::optional<int> draggedRow(const QMimeData *data) const;
    bool drop(const QMimeData *data, int row, const QModelIndex &parent, bool test) const;

    bool mDragsRows = false;
    QList<Row> mRows;
    QList<Choice> mTargets;
    QList<Choice> mTypes;
    QStringList mHeaderTitles;
};
