#pragma once
// A table column's identity: the column pattern that says how it shows and
// the column that holds its data, so that table code reaches both.

#include "model/QVColumn.h"
#include "model/QVColumnPattern.h"

#include <memory>

class QVIdentifier
{
public:
    QVIdentifier() = default;
    QVIdentifier(QVColumnPatternPtr pattern, QVColumnPtr data)
        : mPattern(std::move(pattern)), mData(std::move(data))
    {
    }
    static std::shared_ptr<QVIdentifier> identifierWithPatternAndData(QVColumnPatternPtr pattern,
                                                                      QVColumnPtr data)
    {
        return std::make_shared<QVIdentifier>(std::move(pattern), std::move(data));
    }

    const QVColumnPatternPtr &pattern() const { return mPattern; }
    void setPattern(QVColumnPatternPtr pattern) { mPattern = std::move(pattern); }
    const QVColumnPtr &data() const { return mData; }
    void setData(QVColumnPtr data) { mData = std::move(data); }

private:
    QVColumnPatternPtr mPattern;
    QVColumnPtr mData;
};

using QVIdentifierPtr = std::shared_ptr<QVIdentifier>;
