#pragma once
// Small conversions that the expression nodes share: truth, whole numbers
// taken from operands, the null date, the kinds of total values.

#include "values/QVDateAdditions.h"

#include <QDateTime>
#include <QVariant>

#include <cmath>
#include <limits>

namespace QVExpressionSupport {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A number is true when it is neither 0 nor empty (NaN).
inline bool isTrue(double value)
{
    return value != 0 && !std::isnan(value);
}

// Whole numbers for counts and positions: NaN is 0, the value is limited to
// 0 ... 4,294,967,295, then truncated.
inline qint64 clamped(double value)
{
    if (std::isnan(value) || value <= 0)
        return 0;
    if (value >= 4294967295.0)
        return 4294967295LL;
    return qint64(value);
}

// A signed 32-bit count: truncated toward zero, NaN is 0, limited to the range.
inline qint32 truncatedInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<qint32>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

// The empty date of a date cell. An invalid date counts as the null date too.
inline QDateTime nullDate()
{
    return qvDistantPast();
}

inline bool isNullDate(const QDateTime &date)
{
    return !date.isValid() || qvEqualToDistantPast(date);
}

// Absent or null.
inline bool isAbsentOrNull(const std::optional<QDateTime> &date)
{
    return !date || isNullDate(*date);
}

inline bool isNumberVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

inline bool isTextVariant(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

inline bool isDateVariant(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime;
}

} // namespace QVExpressionSupport
