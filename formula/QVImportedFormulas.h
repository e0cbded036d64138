#pragma once
// Formulas of imported earlier-product lists: the import (QVCorvanel3Import)
// builds the list without the formula layer and asks it, through the support
// installed here, for formula objects and for their compiling. Install once
// at start-up, before any such list is imported; a program that never calls
// install() imports those formula columns as plain columns.
//
// A formula is compiled as written, its column references already made the
// program's identifiers, in the running language. One that compiles becomes
// a formula column whose values are computed over the displayed rows; one
// that does not keeps its text in the compile-error state, and its column
// keeps the values the file stored.

#include "formula/QVRelation.h"

class QVList;

namespace QVImportedFormulas {

// Makes the import use the two operations below.
void install();
// A formula object (QVRelation) holding the text in the state.
QVRelationPtr makeFormula(const QString &text, qint32 state);
// Compiles every formula of the list in the imported state with a non-empty
// text: compiled, or the compile error with its error tree; a text the
// compiler finds nothing in stays imported. Then computes the compiled ones,
// each after those it reads, over the displayed rows.
void compileFormulas(QVList &list);

} // namespace QVImportedFormulas
