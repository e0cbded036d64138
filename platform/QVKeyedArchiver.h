#pragma once
// Writing keyed archives: the platform's keyed-archive structure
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
//   QString -> string, qint64/int/uint -> integer (quint64 beyond the
//   signed range in the 16-byte form), double -> real, float -> 4-byte
//   real (the forms the unarchiver reads those types from), bool -> boolean, QByteArray -> data, QVariantList and QStringList ->
//   NSMutableArray, QVariantMap and QVariantHash -> NSMutableDictionary,
//   QVDictionaryValue -> NSMutableDictionary whose keys keep their types
//   (numbers as number objects, as the platform writes them),
//   QVSetValue -> NSMutableSet, QDateTime -> NSDate, QVColorValue ->
//   NSColor, QVFontValue -> NSFont, QVAttributedString ->
//   NSAttributedString (NSTextStorage when it says so) with its fonts,
//   colours, paragraph styles (QVParagraphStyleValue ->
//   NSMutableParagraphStyle, QVTextTabValue -> NSTextTab) and attachments
//   (QVTextAttachmentValue -> NSTextAttachment holding its cell object),
//   QVImageValue -> NSImage with one bitmap representation holding the
//   file's bytes, QVMutableString, QVMutableData, QVCodingPtr -> the
//   object's own class; an invalid QVariant is nil. The mutable collection
//   classes are written because readers expecting the immutable ones accept
//   them, and not the other way round. Strings and numbers are written once
//   per value.
//
// The unarchiver (QVKeyedUnarchiver.h) reads them back; classes that write
// themselves read themselves too, so this header brings both.

#include "platform/QVArchiveException.h"
#include "platform/QVCoding.h"
#include "platform/QVFoundationValues.h"
#include "platform/QVKeyedUnarchiver.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QVariant>

#include <memory>

class QVProgress;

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
    // archive; after this one, finishEncoding answers nothing. A progress
    // counts the bytes written, and its cancel stops the writing (false).
    bool finishEncodingToDevice(QIODevice *device, QVProgress *progress = nullptr);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
