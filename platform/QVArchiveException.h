#pragma once
// The error of a keyed archive that cannot be written or read: a malformed
// archive, a class the caller did not accept, a value without an archived
// form. The coders throw it; their callers turn it into the program's error
// codes.

#include <QString>

#include <stdexcept>

class QVArchiveException : public std::runtime_error
{
public:
    enum Code
    {
        NotAPropertyList = 1, // not a binary or XML property list
        NotAnArchive,         // the top-level structure is missing or wrong
        BadReference,         // a UID outside $objects, or of the wrong kind
        BadValue,             // a value of the wrong type under a key
        UnknownClass,         // a class name nobody registered
        ClassNotAllowed,      // a class the caller did not accept under that key
        TooDeep,              // nesting beyond the limit
        TooLarge,             // counts beyond what the file can hold
    };
    QVArchiveException(Code code, const QString &message)
        : std::runtime_error(message.toStdString()), mCode(code)
    {
    }
    Code code() const { return mCode; }

private:
    Code mCode;
};
