#pragma once
// Readable failures: GoogleTest shows Qt's texts as their characters, not
// as the bytes of their objects (lists of them follow, item by item). Every
// test program gets these through its precompiled header.
#include <QByteArray>
#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << "QByteArray(\"" << bytes.toStdString() << "\")";
}
