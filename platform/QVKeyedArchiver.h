#pragma once
// Writing and reading keyed archives: the platform's keyed-archive structure
// in a binary property list, so that documents can be exchanged with the
// platform the program was designed on.
//
// Top level: {"$archiver": "NSKeyedArchiver", "$version": 100000,
// "$top": {"root": UID}, "$objects": ["$null", ...]}. Each object is a
// dictionary of its keys plus "$class", a UID to {"$classname", "$classes"}.
// Scalars sit inline in the object's dictionary; objects are written once
// per identity and referenced by UID.
//
// Values passed as QVariant are written in their Foundation forms:
//   QString -> string, qint64/int/uint -> integer, double/float -> real,
//   bool -> boolean, QByteArray -> data, QVariantList and QStringList ->
//   NSMutableArray, QVariantMap and QVariantHash -> NSMutableDictionary,
//   QVSetValue -> NSMutableSet, QDateTime -> NSDate, QVColorValue ->
//   NSColor, QVFontValue -> NSFont, QVAttributedString ->
//   NSAttributedString, QVMutableString, QVMutableData, QVCodingPtr -> the
//   object's own class; an invalid QVariant is nil. The mutable collection
//   classes are written because readers expecting the immutable ones accept
//   them, and not the other way round. Strings and numbers are written once
//   per value.
//
// Reading gives the same types back: integers as qint64, reals as double,
// NSArray and NSMutableArray as QVariantList, NSMutableString as
// QVMutableString and NSMutableData as QVMutableData (QVariant::toString()
// and toByteArray() convert them), a UID of 0 as an invalid QVariant.
// Strings holding a NUL character are cut there, as libplist 2.2 (which
// stores C strings) cuts them.

#include "platform/QVCoding.h"
#include "platform/QVFoundationValues.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QVariant>

#include <stdexcept>

// A malformed archive or a class the caller did not accept. Decoders throw
// it; the callers turn it into the program's error codes.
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

class QVKeyedArchiver
{
public:
    QVKeyedArchiver();
    ~QVKeyedArchiver();
    QVKeyedArchiver(const QVKeyedArchiver &) = delete;
    QVKeyedArchiver &operator=(const QVKeyedArchiver &) = delete;

    // The whole archive with `root` under "root", as a binary property list.
    static QByteArray archivedDataWithRootObject(const QVariant &root);
    static QByteArray archivedDataWithRootObject(const QVCodingPtr &root);

    // Inside encodeWithCoder: values of the object being written. Values
    // of types that have no archived form throw QVArchiveException
    // (BadValue), as do attributed strings whose runs do not cover the text.
    void encodeObjectForKey(const QVariant &value, const QString &key);
    void encodeObjectForKey(const QVCodingPtr &object, const QString &key);
    void encodeIntForKey(qint32 value, const QString &key);
    void encodeInt64ForKey(qint64 value, const QString &key);
    void encodeBoolForKey(bool value, const QString &key);
    void encodeFloatForKey(float value, const QString &key);
    void encodeDoubleForKey(double value, const QString &key);
    void encodeBytesForKey(const QByteArray &bytes, const QString &key);

    // Values shared by one archive operation (byte order, version, template
    // flags), read by the objects being written.
    QVariantMap &context();

    // Writing of a whole archive, when the top keys are set by hand. Values
    // encoded outside any object's encodeWithCoder go to "$top" as well.
    // The archiver takes nothing more after finishEncoding.
    void encodeRootObject(const QVariant &root, const QString &key = QStringLiteral("root"));
    QByteArray finishEncoding();
    // The same bytes written onto `device` rather than gathered in memory:
    // large data go straight from the buffers they were encoded from. False
    // when the device took less than all of them. Either one finishes the
    // archive; after this one, finishEncoding answers nothing.
    bool finishEncodingToDevice(QIODevice *device);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

class QVKeyedUnarchiver
{
public:
    // Limits that bound the work a hostile file can cause: nesting of
    // decoded objects, and nesting of the property list itself.
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxPropertyListDepth = 32;

    // Checks the top-level structure; throws QVArchiveException.
    explicit QVKeyedUnarchiver(const QByteArray &data);
    ~QVKeyedUnarchiver();
    QVKeyedUnarchiver(const QVKeyedUnarchiver &) = delete;
    QVKeyedUnarchiver &operator=(const QVKeyedUnarchiver &) = delete;

    // The object under "root" (or another top key), which must be of one of
    // `allowedClasses` (class names; a class matches when the name is in its
    // chain). Foundation value classes are named as on the platform:
    // "NSString", "NSNumber", "NSData", "NSArray", "NSDictionary", "NSSet",
    // "NSDate", "NSColor", "NSFont", "NSAttributedString"; "NSObject"
    // accepts everything. As on the platform, the members of arrays,
    // dictionaries and sets must be of the allowed classes too, except plain
    // values (strings, numbers, data and dates). An empty list accepts nil only.
    // A missing key throws NotAnArchive.
    QVariant decodeTopObjectOfClasses(const QStringList &allowedClasses,
                                      const QString &key = QStringLiteral("root"));
    template <typename T> std::shared_ptr<T> decodeRootObjectOfClass(const QString &className)
    {
        return qvObjectFromVariant<T>(decodeTopObjectOfClasses({className}));
    }
    // One call that never throws: the root object or nothing and the error.
    // `code` gets the kind of failure, or 0 on success.
    static QVariant unarchiveObjectWithData(const QByteArray &data, const QStringList &allowedClasses,
                                            QString *error = nullptr, int *code = nullptr);

    // Inside initWithCoder: values of the object being read. An absent key
    // answers 0, NO, nothing. A value of the wrong type throws BadValue.
    bool containsValueForKey(const QString &key) const;
    QVariant decodeObjectForKey(const QString &key); // any Foundation value or registered class
    QVariant decodeObjectOfClassesForKey(const QStringList &allowedClasses, const QString &key);
    template <typename T>
    std::shared_ptr<T> decodeObjectOfClassForKey(const QString &className, const QString &key)
    {
        return qvObjectFromVariant<T>(decodeObjectOfClassesForKey({className}, key));
    }
    QString decodeStringForKey(const QString &key); // NSString or NSMutableString, else ""
    // NSData or NSMutableData, else empty. The bytes may lie in the
    // archive's own bytes, which the unarchiver keeps: valid while the
    // unarchiver lives; a reader that keeps them longer copies them.
    QByteArray decodeDataForKey(const QString &key);
    QVariantList decodeArrayForKey(const QString &key); // NSArray or NSMutableArray
    QVariantMap decodeDictionaryForKey(const QString &key);
    qint32 decodeIntForKey(const QString &key);
    qint64 decodeInt64ForKey(const QString &key);
    bool decodeBoolForKey(const QString &key);
    float decodeFloatForKey(const QString &key);
    double decodeDoubleForKey(const QString &key);
    QByteArray decodeBytesForKey(const QString &key);

    // Reads objects archived under `archivedName` as the registered (or
    // Foundation) class `className`: archives written under older names.
    void setClassForClassName(const QString &className, const QString &archivedName);

    // Refuses (BadReference) a reference to an object whose reading has
    // not finished: for graphs without cycles, whose classes hold their
    // members strongly and would otherwise keep a hostile cycle alive.
    void setRefusesCycles(bool refuses);

    QVariantMap &context();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
