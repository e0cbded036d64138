#pragma once
// Turns a Corvanel 3 list file into the program's own list. The file is
// read by QVCorvanel3File; these operations build the list from what it
// read: the columns in file order with their patterns, formatters, titles
// and values, the displayed-row order, the text and header fonts, and the
// formulas, which are rewritten into the program's identifiers and
// compiled once every column exists.
//
// They belong with the list model and are defined there.

#include "io/QVCorvanel3File.h"

#include <memory>

class QVList;

class QVCorvanel3Import
{
public:
    // A new list from the whole file, or nothing with the reader's error
    // (code 0x10000) when the file cannot be read.
    static std::unique_ptr<QVList> makeListFromCorvanel3(const QByteArray &data, QVError *error = nullptr);

    // A new list from a file already read: one column per column of the
    // file, each formula in the imported state (-0x1FFFF) with the file's
    // text, then adjustFormulesFromCorvanel3; nothing when a column cannot
    // be added.
    static std::unique_ptr<QVList> makeListFromCorvanel3File(const QVCorvanel3File &file);

    // Rewrites (QVCorvanel3File::adjustFormula) and compiles every formula
    // of the list still in the imported state with a non-empty text; a
    // formula the compiler does not answer keeps its text and state.
    static void adjustFormulesFromCorvanel3(QVList &list);
};
