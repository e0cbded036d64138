#pragma once
// One rectangle of selected cells of a table, and the copied values that
// travel with it on the pasteboard.
//
// Cell coordinates: x is a column of the table (0 its first column), y a
// displayed row (break rows and the total row counted as the table shows
// them); width counts columns, height rows. A cell (column, row) lies in the
// rectangle when x <= column < x + width and y <= row < y + height.
//
// Copied values are kept under text keys made of the row first and the
// column second ("4, 2, S" the text of row 4, column 2; "N" a number; "D" a
// date); which rows and columns is the writer's choice.

#include "platform/QVCoding.h"

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QVTableSelection : public QVCoding
{
public:
    static constexpr QLatin1StringView kCellsKey{"0"};
    static constexpr QLatin1StringView kValuesKey{"1"};

    QVTableSelection() = default;
    explicit QVTableSelection(const QRect &cells) : mCells(cells) {}

    const QRect &cells() const { return mCells; }
    void setCells(const QRect &cells) { mCells = cells; }
    bool containsCell(qint32 row, qint32 column) const
    {
        return column >= mCells.x() && qint64(column) < qint64(mCells.x()) + mCells.width() &&
               row >= mCells.y() && qint64(row) < qint64(mCells.y()) + mCells.height();
    }

    // Grows the rectangle to hold the cell (x = column, y = row); a cell
    // inside changes nothing.
    void extendSelection(const QPoint &cell);
    // Moving a selection, and turning a table's columns into the list's.
    void selectionMoveRight(qint32 n) { mCells.translate(n, 0); }
    void shiftRightSelection(qint32 n) { mCells.translate(n, 0); }
    void selectionMoveDown(qint32 n) { mCells.translate(0, n); }
    // By top row, then by left column: -1, 0 or 1.
    int comparePosition(const QVTableSelection &other) const;

    // A null text, or a missing number or date, is not stored; the
    // dictionary is made all the same.
    void setCellStringValueAtRowAtColumn(const QString &value, qint32 row, qint32 column);
    void setCellNumberValueAtRowAtColumn(std::optional<double> value, qint32 row, qint32 column);
    void setCellDateValueAtRowAtColumn(const QDateTime &value, qint32 row, qint32 column);
    // Null, nothing or an invalid date when not stored.
    QString cellStringValueAtRowAtColumn(qint32 row, qint32 column) const;
    std::optional<double> cellNumberValueAtRowAtColumn(qint32 row, qint32 column) const;
    QDateTime cellDateValueAtRowAtColumn(qint32 row, qint32 column) const;
    const std::optional<QVariantMap> &cellsValues() const { return mCellsValues; }

    // The same rectangle, without values.
    std::shared_ptr<QVTableSelection> mutableCopy() const
    {
        return std::make_shared<QVTableSelection>(mCells);
    }
    QString description() const;

    // The platform's text form of a rectangle, "{{x, y}, {w, h}}", as the
    // archive keeps it; reading rounds to whole cells and answers the empty
    // rectangle for anything else.
    static QString stringFromCells(const QRect &cells);
    static QRect cellsFromString(const QString &text);

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVTableSelection"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    static QString valueKey(qint32 row, qint32 column, char kind);
    void storeValue(const QString &key, const QVariant &value);

    QRect mCells;
    std::optional<QVariantMap> mCellsValues;
};

using QVTableSelectionPtr = std::shared_ptr<QVTableSelection>;
