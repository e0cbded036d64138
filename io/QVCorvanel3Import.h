#pragma once
// Turns a Corvanel 3 list file into the program's own list. The file is
// read by QVCorvanel3File; these operations build the list from what it
// read: the columns in file order with their patterns, formatters, titles
// and values, and the displayed-row order.
//
// Formulas need the formula layer, which this one may not use: the program
// installs the formula layer's support at start-up
// (setFormulaSupport({QVImportedFormulas::makeFormula,
// QVImportedFormulas::compileFormulas})), a factory that makes a formula object of a text in a given
// state and a compiler that compiles the rewritten formulas and computes
// them. Without a factory, formula columns are built as plain columns (their
// values are kept); without a compiler, their formulas stay imported.

#include "io/QVCorvanel3File.h"
#include "model/QVColumnFormula.h"

#include <functional>
#include <memory>

class QVList;

class QVCorvanel3Import
{
public:
    // Makes a formula object holding the text in the state (kImported).
    using FormulaFactory = std::function<QVColumnFormulaPtr(const QString &text, qint32 state)>;
    // Compiles, for the list, every formula still in the imported state and
    // computes those that compiled over the displayed rows.
    using FormulaCompiler = std::function<void(QVList &list)>;
    struct FormulaSupport
    {
        FormulaFactory makeFormula;
        FormulaCompiler compileFormulas;
    };
    // Replaces the support; an empty one turns formulas off.
    static void setFormulaSupport(FormulaSupport support);
    static const FormulaSupport &formulaSupport();

    // A new list from the whole file, or nothing with the reader's error
    // (code 0x10000) when the file cannot be read.
    static std::unique_ptr<QVList> makeListFromCorvanel3(const QByteArray &data, QVError *error = nullptr);

    // A new list from a file already read: one column per column of the
    // file, each formula in the imported state (-0x1FFFF) with the file's
    // text, then adjustFormulesFromCorvanel3; nothing when a column cannot
    // be added.
    static std::unique_ptr<QVList> makeListFromCorvanel3File(const QVCorvanel3File &file);

    // Rewrites (QVCorvanel3File::adjustFormula) every formula of the list
    // still in the imported state with a non-empty text: the column gets a
    // new formula object of the rewritten text, still in the imported state;
    // then the support's compiler compiles and computes them. A formula that
    // does not compile stays in the compile-error state with its text, and
    // its column keeps the values the file gave it.
    static void adjustFormulesFromCorvanel3(QVList &list);
};
