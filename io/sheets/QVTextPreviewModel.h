#pragma once
// The rows the text mapping sheet previews, as a table model over the
// fields already read: the view asks only for the cells it paints, so the
// preview costs no widget per cell. A cell that will not read as its
// column's type, one it would read as another value (a telephone number as
// a date), a date that reads differently in another order, or one whose
// two-digit year puts it after today, is marked by its background and a
// tool tip.

#include "io/QVTextImportOptions.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <limits>
#include <vector>

class QVList;

class QVTextPreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Mark : quint8
    {
        Plain = 0,
        Unreadable = 1,
        Ambiguous = 2,
        // Read as a number or a date the value does not write.
        Replaced = 3,
        // A date whose year is written with two digits, read after today.
        AfterToday = 4,
    };
    struct Contents
    {
        QStringList titles;
        std::vector<quint32> lineNumbers; // 1-based, per row
        std::vector<QStringList> rows;    // the shown fields of each row
        std::vector<quint8> marks;        // per cell, row by row
        qsizetype fieldsOn = 0;           // the fields that are on, shown or not
    };

    explicit QVTextPreviewModel(QObject *parent = nullptr);

    // The first `rows` data lines of the parser as the options import them:
    // the fields that are on, titled and typed as the new columns (or as the
    // columns of `target` they fill), each typed cell read once to mark it.
    // At most `columns` of the fields that are on are shown, the first ones:
    // a line of thousands of fields previews as fast as one of ten.
    struct Marks
    {
        int unreadable = 0;
        int ambiguous = 0;
        int replaced = 0;
        int afterToday = 0;
    };
    static Contents contentsOf(const QVFileParser &parser, const QVTextImportOptions &options,
                               const QVList *target, int rows, Marks *marks = nullptr,
                               qsizetype columns = std::numeric_limits<int>::max());

    void setContents(Contents contents);
    Mark markAt(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Contents mContents;
};
