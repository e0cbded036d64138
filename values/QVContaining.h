#pragma once
// The common face of the arrays that hold a column's cells (numbers, dates,
// texts) and the integer tables of the data model. A column grows, shrinks,
// reads and writes its cells through it without knowing the element type;
// code that walks many cells (sort, search, totals) uses the concrete
// classes' raw accessors instead, which read the buffer in place.
//
// Locations are 0-based item indexes below numberOfItems(), except where an
// operation says it appends. Every array is archived (QVCoding).

#include "platform/QVCoding.h"

#include <QString>
#include <QVariant>

#include <memory>

class QVFormatter;

// Lookups of an index by value answer this when nothing matches.
inline constexpr quint32 kQVNotFound = 0x7FFFFFFF;

class QVContaining : public QVCoding
{
public:
    ~QVContaining() override = default;

    // Reverses the byte order of every element in place; only for buffers
    // just read from an archive written in the other byte order.
    virtual void swapValues() = 0;
    // Sets the number of items; added items get the class's fill value.
    virtual void setLength(quint32 count) = 0;
    // Inserts an empty item before `location`; at or past the end it appends.
    virtual void insertRowAtLocation(quint32 location) = 0;
    // Removes the item; a location past the end changes nothing.
    virtual void deleteRowAtLocation(quint32 location) = 0;
    // The item's storage (for texts: its length word), valid until the array
    // next changes size.
    virtual void *pointerToLocation(quint32 location) = 0;
    virtual const void *pointerToLocation(quint32 location) const = 0;
    // Stores a value converted to the element type; a value of the wrong
    // type is ignored and the item keeps its value.
    virtual void setObjectValueAtLocation(const QVariant &value, quint32 location) = 0;
    virtual QVariant objectValueAtLocation(quint32 location) const = 0;
    // Stores the value read from text.
    virtual void setStringValueAtLocation(const QString &text, quint32 location) = 0;
    // The formatter's text for the item's value; without a formatter only a
    // text array answers (its text), the others answer a null string.
    virtual QString stringValueAtLocationFormatter(quint32 location, const QVFormatter *formatter) const = 0;
    // Grows by one item holding the value (an invalid or unusable value: the
    // fill value), so that every column keeps the same number of rows.
    virtual void appendItem(const QVariant &value) = 0;
    virtual quint32 numberOfItems() const = 0;

    // An independent copy of the same class.
    virtual std::unique_ptr<QVContaining> mutableCopy() const = 0;
    // For debugging: class, address and count.
    virtual QString description() const = 0;
};
