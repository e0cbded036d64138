#pragma once
// Conversions the value arrays apply to what they are given: numbers out of
// QVariants (only when the value really is a number) and the leading number
// of a text, read the same way whatever the user's locale.

#include <QStringView>
#include <QVariant>

#include <optional>

namespace QVValueConversion {

// The value of a QVariant holding a number or a boolean; nothing for any
// other type (texts included, even when they would convert).
std::optional<double> numberAsDouble(const QVariant &value);
// The number truncated to a 32-bit signed integer (integers keep their low
// 32 bits; fractional values move towards zero and saturate; NaN gives 0).
std::optional<qint32> numberAsInt(const QVariant &value);
// The number as a 32-bit unsigned integer (integers keep their low 32 bits).
std::optional<quint32> numberAsUnsigned(const QVariant &value);

// The floating-point number at the start of the text, after white space
// ("12.5 kg" gives 12.5, "x" gives 0); '.' is the decimal point.
double textDoubleValue(QStringView text);
// The integer at the start of the text, after white space, saturated to the
// 32-bit range; 0 when there is none.
qint32 textIntValue(QStringView text);

} // namespace QVValueConversion
