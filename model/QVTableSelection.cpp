/*
 * Does the arithmetic of one cell rectangle, keeps the copied values beside it and turns both into
 * archive form. Values of the three kinds pass through valueKey and storeValue into one map, which
 * exists only after a first store or after decoding an archive that had one. The getters rebuild
 * the same key and check the type found, so a value of the wrong type reads as missing. The
 * rectangle is archived as text, and cellsFromString validates that text on the way back.
 */
#include "model/QVTableSelection.h"

#include "platform/QVKeyedArchiver.h"

#include <QRegularExpression>

#include <cmath>

namespace {

const QVRegisterClass<QVTableSelection> registerTableSelection(QStringLiteral("QVTableSelection"),
                                                               {QStringLiteral("QVTableSelection"),
                                                                QStringLiteral("NSObject")});

// Grows [origin, origin + size) so that it holds `cell`.
void extendSpan(qint32 cell, qint32 &origin, qint32 &size)
{
    // With origin 3 and size 2 (cells 3 and 4), cell 1 gives size 4 and origin 1, while cell 6
    // gives size 4 from origin 3. The size must grow before the origin moves, since it needs the
    // old origin.
    if (cell < origin) {
        size += origin - cell;
        origin = cell;
    } else if (cell > origin + size - 1) {
        size = cell - origin + 1;
    }
}

} // namespace

void QVTableSelection::extendSelection(const QPoint &cell)
{
    // The two axes grow independently, so the result is the bounding box: a 1 by 1 selection at
    // column 1, row 1 extended to column 3, row 2 becomes 3 wide and 2 high.
    qint32 x = mCells.x(), y = mCells.y(), width = mCells.width(), height = mCells.height();
    extendSpan(cell.x(), x, width);
    extendSpan(cell.y(), y, height);
    mCells = QRect(x, y, width, height);
}

int QVTableSelection::comparePosition(const QVTableSelection &other) const
{
    if (mCells.y() != other.mCells.y())
        return mCells.y() < other.mCells.y() ? -1 : 1;
    if (mCells.x() != other.mCells.x())
        return mCells.x() < other.mCells.x() ? -1 : 1;
    return 0;
}

QString QVTableSelection::valueKey(qint32 row, qint32 column, char kind)
{
    // The kind letter lets one cell hold a text, a number and a date at the same time.
    return QStringLiteral("%1, %2, %3").arg(row).arg(column).arg(QLatin1Char(kind));
}

void QVTableSelection::storeValue(const QString &key, const QVariant &value)
{
    // The map is made before the value is checked, so an offered but missing value still leaves an
    // empty map, which is archived too. A missing value does not erase one stored earlier under
    // that key.
    if (!mCellsValues)
        mCellsValues.emplace();
    if (value.isValid())
        mCellsValues->insert(key, value);
}

void QVTableSelection::setCellStringValueAtRowAtColumn(const QString &value, qint32 row, qint32 column)
{
    storeValue(valueKey(row, column, 'S'), value.isNull() ? QVariant() : QVariant(value));
}

void QVTableSelection::setCellNumberValueAtRowAtColumn(std::optional<double> value, qint32 row, qint32 column)
{
    storeValue(valueKey(row, column, 'N'), value ? QVariant(*value) : QVariant());
}

void QVTableSelection::setCellDateValueAtRowAtColumn(const QDateTime &value, qint32 row, qint32 column)
{
    storeValue(valueKey(row, column, 'D'), value.isValid() ? QVariant(value) : QVariant());
}

QString QVTableSelection::cellStringValueAtRowAtColumn(qint32 row, qint32 column) const
{
    if (!mCellsValues)
        return QString();
    const QVariant value = mCellsValues->value(valueKey(row, column, 'S'));
    // QVariant would readily convert a number to text, so the stored type is checked first.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

std::optional<double> QVTableSelection::cellNumberValueAtRowAtColumn(qint32 row, qint32 column) const
{
    if (!mCellsValues)
        return std::nullopt;
    const QVariant value = mCellsValues->value(valueKey(row, column, 'N'));
    bool ok = false;
    const double number = value.toDouble(&ok);
    // A text such as "12" would convert to a double, so strings are refused; integers and other
    // numeric types are accepted.
    return value.isValid() && value.typeId() != QMetaType::QString && ok ? std::optional<double>(number)
                                                                         : std::nullopt;
}

QDateTime QVTableSelection::cellDateValueAtRowAtColumn(qint32 row, qint32 column) const
{
    if (!mCellsValues)
        return QDateTime();
    const QVariant value = mCellsValues->value(valueKey(row, column, 'D'));
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

QString QVTableSelection::description() const
{
    // The map is ordered by key as text, so row 10 is listed before row 2.
    QStringList values;
    if (mCellsValues)
        for (auto it = mCellsValues->cbegin(); it != mCellsValues->cend(); ++it)
            values << it.key() + QStringLiteral(" = ") + it.value().toString();
    return QStringLiteral("<QVTableSelection>\n  %1\n  {%2}")
        .arg(stringFromCells(mCells), values.join(QStringLiteral("; ")));
}

QString QVTableSelection::stringFromCells(const QRect &cells)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(cells.x())
        .arg(cells.y())
        .arg(cells.width())
        .arg(cells.height());
}

QRect QVTableSelection::cellsFromString(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*\{\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*,\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*\}\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return QRect();
    qint32 parts[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const double value = match.captured(i + 1).toDouble(&ok);
        // A cell index of a damaged archive stays in a range where the
        // rectangle's edges cannot overflow.
        if (!ok || !std::isfinite(value) || std::fabs(value) > 1e9)
            return QRect();
        // Halves round away from zero, so 2.5 becomes 3. With the limit above, an origin plus a
        // size reaches 2,000,000,000 at most, which still fits in 32 bits.
        parts[i] = qint32(std::lround(value));
    }
    // Negative sizes are refused, but a zero size passes and keeps its origin.
    if (parts[2] < 0 || parts[3] < 0)
        return QRect();
    return QRect(parts[0], parts[1], parts[2], parts[3]);
}

void QVTableSelection::encodeWithCoder(QVKeyedArchiver &coder) const
{
    coder.encodeObjectForKey(QVariant(stringFromCells(mCells)), kCellsKey);
    if (mCellsValues)
        coder.encodeObjectForKey(QVariant(*mCellsValues), kValuesKey);
}

void QVTableSelection::initWithCoder(QVKeyedUnarchiver &coder)
{
    mCells = cellsFromString(coder.decodeStringForKey(kCellsKey));
    // Values from before the decoding are dropped, so an archive without the values key leaves no
    // map at all, just as it was encoded.
    mCellsValues.reset();
    if (coder.containsValueForKey(kValuesKey))
        mCellsValues = coder.decodeDictionaryForKey(kValuesKey);
}
