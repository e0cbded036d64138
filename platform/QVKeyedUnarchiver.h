#pragma once
// Reading keyed archives in the platform's keyed-archive structure (see
// QVKeyedArchiver.h), binary or XML, checked before and during the reading
// so that a malformed or hostile file gives a QVArchiveException and
// nothing else.
//
// Reading gives the same types back, so that what is read writes back in
// the same form: integers as qint64 (as quint64 when stored in the 16-byte
// form beyond the signed range), reals as double (as float when stored in
// 4 bytes), NSArray and NSMutableArray as QVariantList, dictionaries as
// QVariantMap when their keys are all strings and as QVDictionaryValue
// otherwise (each key keeps its type: the platform's archiver writes number
// keys as numbers), NSMutableString as QVMutableString and NSMutableData as
// QVMutableData (QVariant::toString() and toByteArray() convert them),
// attributed strings and text storages as QVAttributedString with their
// paragraph styles and attachments (an attachment's cell is read only when
// it is an object of a registered class), images as QVImageValue, a
// UID of 0 as an invalid QVariant. Strings holding a NUL character are cut
// there, as libplist 2.2 (which stores C strings) cuts them.

#include "platform/QVArchiveException.h"
#include "platform/QVCoding.h"
#include "platform/QVFoundationValues.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QVArchiveFileBytes;

class QVKeyedUnarchiver
{
public:
    // Limits that bound the work a hostile file can cause: nesting of
    // decoded objects, and nesting of the property list itself.
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxPropertyListDepth = 32;

    // Checks the top-level structure; throws QVArchiveException.
    explicit QVKeyedUnarchiver(const QByteArray &data);
    // An archive read from a file but for the contents of its large data
    // objects, which the decoding reads from the file (kept open until then).
    explicit QVKeyedUnarchiver(std::shared_ptr<QVArchiveFileBytes> file);
    ~QVKeyedUnarchiver();
    QVKeyedUnarchiver(const QVKeyedUnarchiver &) = delete;
    QVKeyedUnarchiver &operator=(const QVKeyedUnarchiver &) = delete;

    // The object under "root" (or another top key), which must be of one of
    // `allowedClasses` (class names; a class matches when the name is in its
    // chain). Foundation value classes are named as on the platform:
    // "NSString", "NSNumber", "NSData", "NSArray", "NSDictionary", "NSSet",
    // "NSDate", "NSColor", "NSFont", "NSAttributedString", "NSImage"; "NSObject"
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

    // The members of a store's file (favourite designs, favourite styles):
    // an archive whose root is an array of distinct objects of the
    // registered class `className`, none of which contains itself. An array
    // that names one object twice is refused before any member is read, so
    // that reading costs what the file really holds, not what it names;
    // its objects refuse oversized contents. Nothing and false in
    // `readable` for anything else; empty bytes hold nothing. The caller
    // checks that each member is of the class.
    // With `refusedNames`, a member that cannot be read (its contents
    // oversized, say) leaves the others: they are answered, `readable`
    // stays true, and `refusedNames` gets each refused member's name, read
    // under `nameKey` (empty when it cannot be read), in the file's order.
    static QVariantList storeMembersWithData(const QByteArray &data, const QString &className,
                                             bool *readable = nullptr, QStringList *refusedNames = nullptr,
                                             QLatin1StringView nameKey = {});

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
    // The same data copied into the caller's storage: `storage(size)` is
    // called once and gives where the data's `size` bytes go (it may throw
    // to refuse them). Data left in the file goes from there straight into
    // it, without passing through the archive's bytes.
    void decodeDataForKey(const QString &key, const std::function<char *(qsizetype)> &storage);
    QVariantList decodeArrayForKey(const QString &key); // NSArray or NSMutableArray
    // NSDictionary or NSMutableDictionary, under the text of its keys (a
    // number key 2 is "2"); decodeObjectForKey keeps the keys' types.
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
    // Has the objects read refuse (TooLarge) contents beyond the bounds of
    // what they show, which they would otherwise take whole or leave out:
    // the stores of the program's own files are read so, and one holding
    // such contents is set aside as damaged.
    void setRefusesOversizedContents(bool refuses);
    bool refusesOversizedContents() const;

    QVariantMap &context();

private:
    void open(const QByteArray &data, std::shared_ptr<QVArchiveFileBytes> file);

    struct Private;
    std::unique_ptr<Private> d;
};
