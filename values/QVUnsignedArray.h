#pragma once
// A table of unsigned 32-bit integers in one contiguous buffer; among other
// uses, the offset table of a text array.

#include "values/QVWordArray.h"

class QVUnsignedArray final : public QVWordArray<quint32, QVUnsignedArray>
{
public:
    using QVWordArray::QVWordArray;

    QString description() const override;

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVUnsignedArray"); }

    static constexpr QLatin1StringView kIntegersKey{"QVUnsignedArray_Integers"};

private:
    friend class QVStringArray; // keeps its offsets here and shifts them in place
};
