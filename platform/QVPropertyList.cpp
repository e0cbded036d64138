// Reading property lists through libplist, after QVPlistGuard has checked
// that it parses them safely. Writing is QVPropertyListWriter.cpp.
#include "platform/QVPropertyList.h"

#include "platform/QVPlistGuard.h"
#include "platform/QVPropertyListSupport.h"

#include <QDateTime>
#include <QFile>

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace QVPropertyList {
namespace {

constexpr qsizetype kTrailerSize = 32;
using namespace Support;

struct PlistDeleter
{
    void operator()(void *node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

quint64 readBigEndian(const uchar *p, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | p[i];
    return value;
}

// ---------------------------------------------------------------------------
// libplist 2.2 hands dates out as whole seconds and microseconds split
// towards zero, losing the sign of the fraction and clamping to 32 bits, and
// it cannot tell a negative integer from a large unsigned one. Its binary
// writer keeps both exactly, so those scalars are read from a one-object
// binary property list.

QByteArray singleObjectBytes(plist_t node)
{
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    QByteArray data(bytes, bytes ? qsizetype(length) : 0);
    plist_to_bin_free(bytes);
    if (data.size() < 8 + kTrailerSize + 1)
        return {};
    const uchar *d = reinterpret_cast<const uchar *>(data.constData());
    const uchar *trailer = d + data.size() - kTrailerSize;
    const int offsetSize = trailer[6];
    const quint64 top = readBigEndian(trailer + 16, 8);
    const quint64 table = readBigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || table + (top + 1) * offsetSize > quint64(data.size()))
        return {};
    const quint64 offset = readBigEndian(d + table + top * offsetSize, offsetSize);
    if (offset >= table)
        return {};
    return data.mid(qsizetype(offset), qsizetype(table - offset));
}

QVariant dateFromNode(plist_t node)
{
    const QByteArray object = singleObjectBytes(node);
    if (object.size() != 9 || uchar(object.at(0)) != 0x33)
        return {};
    const quint64 bits = readBigEndian(reinterpret_cast<const uchar *>(object.constData()) + 1, 8);
    double seconds;
    std::memcpy(&seconds, &bits, sizeof seconds);
    // QDateTime spans far more than any plausible date; stay well inside it.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e14)
        return {};
    return referenceDate().addMSecs(std::llround(seconds * 1000.0));
}

QVariant integerFromNode(plist_t node)
{
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    if (value <= quint64(std::numeric_limits<qint64>::max()))
        return QVariant::fromValue(qint64(value));
    // Above the signed range: a 16-byte integer in the binary form is an
    // unsigned value, an 8-byte one the pattern of a negative value.
    const QByteArray object = singleObjectBytes(node);
    if (!object.isEmpty() && uchar(object.at(0)) == 0x14)
        return QVariant::fromValue(quint64(value));
    return QVariant::fromValue(qint64(value));
}

// ---------------------------------------------------------------------------

// `depth` counts the containers around the node.
QVariant toVariant(plist_t node, int depth, QString *error)
{
    const plist_type type = plist_get_node_type(node);
    if ((type == PLIST_ARRAY || type == PLIST_DICT) && depth >= maximumDepth) {
        setError(error, QStringLiteral("property list nested too deeply"));
        return {};
    }
    switch (type) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT:
        return integerFromNode(node);
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        return QVariant(QString::fromUtf8(text, text ? qsizetype(length) : 0));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes, bytes ? qsizetype(length) : 0));
    }
    case PLIST_DATE: {
        QVariant date = dateFromNode(node);
        if (!date.isValid())
            setError(error, QStringLiteral("property list with a date out of range"));
        return date;
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariantMap{{kUIDKey, QVariant::fromValue(qint64(value))}};
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        list.reserve(size);
        for (uint32_t i = 0; i < size; ++i) {
            QVariant item = toVariant(plist_array_get_item(node, i), depth + 1, error);
            if (!item.isValid())
                return {};
            list.append(std::move(item));
        }
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        bool ok = true;
        while (ok && iterator) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            QVariant item = toVariant(value, depth + 1, error);
            ok = item.isValid();
            if (ok)
                map.insert(QString::fromUtf8(key ? key : ""), std::move(item));
            std::free(key);
        }
        std::free(iterator);
        if (!ok)
            return {};
        return map;
    }
    default:
        setError(error, QStringLiteral("property list with an element of unknown type"));
        return {};
    }
}

} // namespace

QVariant fromData(const QByteArray &data, QString *error)
{
    if (data.isEmpty()) {
        setError(error, QStringLiteral("empty data is not a property list"));
        return {};
    }
    if (quint64(data.size()) > std::numeric_limits<uint32_t>::max()) {
        setError(error, QStringLiteral("property list too large"));
        return {};
    }
    // libplist must only see structures it parses safely and correctly. The
    // guard counts the innermost value as a level of its own.
    QString problem;
    if (QVPlistGuard::check(data, {maximumDepth + 1, 0}, &problem) != QVPlistGuard::Verdict::Ok) {
        setError(error, problem.isEmpty() ? QStringLiteral("the data is not a property list") : problem);
        return {};
    }
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    if (!root) {
        setError(error, QStringLiteral("the data is not a property list"));
        return {};
    }
    PlistPtr owner(root);
    return toVariant(root, 0, error);
}

QVariant fromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return {};
    }
    return fromData(file.readAll(), error);
}

} // namespace QVPropertyList
