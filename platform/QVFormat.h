#pragma once
// Cocoa-style format strings for the texts of the string tables: "%@" for any
// value, the printf conversions for numbers, "%%", and positional forms such
// as "%1$@" so that a translation may reorder its arguments. The output does
// not depend on the locale (the decimal separator is always ".").

#include <QString>
#include <QVariant>
#include <QVariantList>

// Conversions: %@ (the value as text), %d %i %u %o %x %X %c %s %f %F %e %E %g
// %G, with flags (- + 0 space #), width, precision and the length modifiers
// h hh l ll q z t j L (accepted and ignored: integers are always 64-bit, but
// %x and %X of a value that fits in 32 bits print its 32-bit pattern, as a C
// int would). A missing argument prints nothing; an unknown conversion is
// copied as it stands.
QString qvFormat(const QString &format, const QVariantList &args);
