#pragma once
// A table of signed 32-bit integers in one contiguous buffer: a column's
// sorted row index, the list's displayed rows (a negative entry -n stands for
// break row n), the line starts of an import.

#include "values/QVWordArray.h"

class QVIntegerArray final : public QVWordArray<qint32, QVIntegerArray>
{
public:
    using QVWordArray::QVWordArray;

    QString description() const override;

    // Keep only the negative items (break rows), or only the others (data
    // rows), in their order; the array shrinks to what is kept.
    void keepNegativeValues();
    void keepPositiveValues();
    // The number of items >= 0.
    quint32 numberOfPositiveValues() const;

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVIntegerArray"); }

    static constexpr QLatin1StringView kIntegersKey{"QVIntegerArray_Integers"};
};
