#pragma once
// What a column needs of its formula object: the object itself is built by
// the formula layer, above this one, and plugs in here. The column owns it,
// archives it under its key and asks it only these questions.

#include "platform/QVCoding.h"

#include <QString>

#include <memory>

class QVColumnFormula : public QVCoding
{
public:
    // States of a formula.
    static constexpr qint32 kNoFormula = 0;
    static constexpr qint32 kCompiled = 0x10000;
    static constexpr qint32 kCompileError = -0x10000;
    static constexpr qint32 kImported = -0x1FFFF;

    ~QVColumnFormula() override = default;

    virtual qint32 relationType() const = 0;
    virtual QString formule() const = 0;
    virtual std::shared_ptr<QVColumnFormula> mutableCopyFormula() const = 0;
};

using QVColumnFormulaPtr = std::shared_ptr<QVColumnFormula>;
