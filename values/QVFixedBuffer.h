#pragma once
// The storage shared by the fixed-width value arrays: one contiguous buffer
// of elements in the running machine's byte order, with the growth, removal,
// byte swapping and archive reading and writing they all do the same way.

#include "platform/QVFoundationValues.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVLargePages.h"
#include "values/QVArchiveContext.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <compare>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>
#include <vector>

// Elements read from bytes at any alignment (an archive's data lie at any
// offset of the file), so that a buffer can be filled from them in one pass
// without being cleared first.
template <typename T> struct QVUnalignedElements
{
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T *;
    using reference = T;

    const char *at = nullptr;

    T operator*() const
    {
        T value;
        std::memcpy(&value, at, sizeof(T));
        return value;
    }
    T operator[](difference_type n) const { return *(*this + n); }
    QVUnalignedElements &operator++()
    {
        at += sizeof(T);
        return *this;
    }
    QVUnalignedElements operator++(int)
    {
        QVUnalignedElements before = *this;
        at += sizeof(T);
        return before;
    }
    QVUnalignedElements &operator--()
    {
        at -= sizeof(T);
        return *this;
    }
    QVUnalignedElements operator--(int)
    {
        QVUnalignedElements before = *this;
        at -= sizeof(T);
        return before;
    }
    QVUnalignedElements &operator+=(difference_type n)
    {
        at += n * difference_type(sizeof(T));
        return *this;
    }
    QVUnalignedElements &operator-=(difference_type n) { return *this += -n; }
    friend QVUnalignedElements operator+(QVUnalignedElements a, difference_type n) { return a += n; }
    friend QVUnalignedElements operator+(difference_type n, QVUnalignedElements a) { return a += n; }
    friend QVUnalignedElements operator-(QVUnalignedElements a, difference_type n) { return a -= n; }
    friend difference_type operator-(QVUnalignedElements a, QVUnalignedElements b)
    {
        return (a.at - b.at) / difference_type(sizeof(T));
    }
    friend auto operator<=>(QVUnalignedElements a, QVUnalignedElements b) = default;
};

// `count` elements from `source`, copied once.
template <typename T> QVLargePages::Vector<T> qvElementsFromBytes(const char *source, size_t count)
{
    if (reinterpret_cast<quintptr>(source) % alignof(T) == 0) {
        const T *first = reinterpret_cast<const T *>(source);
        return QVLargePages::Vector<T>(first, first + count);
    }
    const QVUnalignedElements<T> first{source};
    return QVLargePages::Vector<T>(first, first + std::ptrdiff_t(count));
}

template <typename T> class QVFixedBuffer
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    // Large ones start on large pages (QVLargePages).
    QVLargePages::Vector<T> items;

    quint32 count() const { return quint32(items.size()); }

    void setLength(quint32 count, const T &fill) { items.resize(count, fill); }
    // The new elements are left unset: each is to be written before it is read.
    void setLengthUnset(quint32 count) { items.resize(count); }

    void insertAt(quint32 location, const T &fill)
    {
        if (location >= items.size())
            items.push_back(fill);
        else
            items.insert(items.begin() + location, fill);
    }

    void removeAt(quint32 location)
    {
        if (location < items.size())
            items.erase(items.begin() + location);
    }

    void swapBytes()
    {
        for (T &item : items)
            item = byteSwapped(item);
    }

    static T byteSwapped(const T &value)
    {
        // Swaps each scalar of the element (a rectangle swaps its four floats).
        using Unit = std::conditional_t<sizeof(T) % 8 == 0 && alignof(T) >= 8, quint64,
                                        std::conditional_t<sizeof(T) % 4 == 0, quint32, quint16>>;
        static_assert(sizeof(T) % sizeof(Unit) == 0);
        Unit units[sizeof(T) / sizeof(Unit)];
        std::memcpy(units, &value, sizeof(T));
        for (Unit &unit : units)
            unit = qbswap(unit);
        T result;
        std::memcpy(&result, units, sizeof(T));
        return result;
    }

    QByteArray bytes() const
    {
        return QByteArray(reinterpret_cast<const char *>(items.data()), qsizetype(items.size() * sizeof(T)));
    }

    // Adopts raw bytes; refuses (and keeps its contents) when they are not a
    // whole number of elements.
    bool setBytes(const QByteArray &bytes)
    {
        if (bytes.size() % qsizetype(sizeof(T)) != 0 ||
            quint64(bytes.size() / sizeof(T)) > std::numeric_limits<quint32>::max())
            return false;
        // One copy into a buffer that is not cleared first.
        items = qvElementsFromBytes<T>(bytes.constData(), size_t(bytes.size()) / sizeof(T));
        return true;
    }

    // The buffer goes into the archive as one data object, as it lies in
    // memory. The bytes are lent, not copied: the archiver keeps the object
    // that owns this buffer alive until it has written the archive, and
    // nothing changes an object while it is being archived.
    void encode(QVKeyedArchiver &coder, const QString &key) const
    {
        const QByteArray lent = QByteArray::fromRawData(reinterpret_cast<const char *>(items.data()),
                                                        qsizetype(items.size() * sizeof(T)));
        coder.encodeObjectForKey(QVariant::fromValue(QVMutableData{lent}), key);
    }

    // Reads the data object under `key`, checks that it holds whole elements
    // and brings it to the running machine's byte order.
    // The bytes go straight into the buffer (from the file, for a document
    // being opened), copied once.
    void decode(QVKeyedUnarchiver &coder, const QString &key)
    {
        coder.decodeDataForKey(key, [&](qsizetype size) {
            if (size % qsizetype(sizeof(T)) != 0)
                throw QVArchiveException(
                    QVArchiveException::BadValue,
                    QStringLiteral("%1: %2 bytes are not a whole number of %3-byte elements")
                        .arg(key)
                        .arg(size)
                        .arg(sizeof(T)));
            if (quint64(size) / sizeof(T) > std::numeric_limits<quint32>::max())
                throw QVArchiveException(QVArchiveException::TooLarge,
                                         QStringLiteral("%1: too many elements").arg(key));
            items = QVLargePages::Vector<T>(size_t(size) / sizeof(T));
            return reinterpret_cast<char *>(items.data());
        });
        if (qvArchiveSwappingNeeded(coder.context()))
            swapBytes();
    }

    // The buffer as a debugging description shows data: hex, 4 bytes a group.
    QString hexDescription() const
    {
        const QByteArray raw = bytes();
        QString text = QStringLiteral("<");
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (i > 0 && i % 4 == 0)
                text += QLatin1Char(' ');
            text += QString::asprintf("%02x", uchar(raw.at(i)));
        }
        text += QLatin1Char('>');
        return text;
    }
};
