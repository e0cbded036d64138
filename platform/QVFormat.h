#pragma once
// Cocoa-style format strings for the texts of the string tables: "%@" for any
// value, the printf conversions for numbers, "%%", and positional forms such
// as "%1$@" so that a translation may reorder its arguments. The output does
// not depend on the locale (the decimal separator is always ".").

#include <QLocale>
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

// The locale whose figures and names a language of the program uses (1
// English, 2 French, 3 Spanish, 4 German); the system's for any other.
QLocale qvLocaleForLanguage(int language);
// That of the bundle's running language: the figures of the messages.
QLocale qvFigureLocale();
// A count as the running language writes it in a message, its digits
// grouped: "1,000,000" in English, "1 000 000" in French.
QString qvFigure(qint64 count);
// qvFormat for the texts that tell how many: an integer conversion without
// flags, width or precision (%d, %ld, %1$d, %u) writes its count as
// qvFigure does.
QString qvFormatCounts(const QString &format, const QVariantList &args);
