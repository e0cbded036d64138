#pragma once
// What the keyed archiver and unarchiver share: the names and numbers of the
// platform's keyed-archive structure and the Foundation classes both know.
// Private to the two; nothing else includes it.

#include "platform/QVArchiveException.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <plist/plist.h>

#include <memory>

namespace QVKeyedArchiveFormat {

inline constexpr char kArchiverName[] = "NSKeyedArchiver";
inline constexpr quint64 kArchiveVersion = 100000;
// 1 January 2001 GMT, the platform's reference date, in Unix milliseconds.
inline constexpr qint64 kReferenceDateMsecs = Q_INT64_C(978307200000);
// Dates further than this from the reference date (about three million
// years) are taken for garbage.
inline constexpr double kMaxDateSeconds = 1e14;

struct PlistDeleter
{
    void operator()(void *node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

[[noreturn]] inline void fail(QVArchiveException::Code code, const QString &message)
{
    throw QVArchiveException(code, message);
}

// What a Foundation class (or a registered one) stands for.
enum class Kind
{
    Nil,
    String,
    MutableString,
    Number,
    Data,
    MutableData,
    Array,
    Dictionary,
    Set,
    Date,
    Color,
    Font,
    AttributedString,
    ParagraphStyle,
    TextTab,
    TextAttachment,
    Image,
    URL,
    ImageRep, // read only inside an image
    Object,   // a registered class
};

inline bool isPlainValue(Kind kind)
{
    return kind == Kind::String || kind == Kind::MutableString || kind == Kind::Number ||
           kind == Kind::Data || kind == Kind::MutableData || kind == Kind::Date || kind == Kind::Nil;
}

inline bool isCollection(Kind kind)
{
    return kind == Kind::Array || kind == Kind::Dictionary || kind == Kind::Set;
}

struct ClassInfo
{
    Kind kind = Kind::Nil;
    QString name;      // the class made, for registered classes
    QStringList chain; // for the allowed-class check
};

// The Foundation classes by name, with their chains as the platform writes them.
const QHash<QString, ClassInfo> &foundationClasses();

} // namespace QVKeyedArchiveFormat
