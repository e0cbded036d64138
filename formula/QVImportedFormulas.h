#pragma once
// Formulas of imported earlier-product lists: the import (QVCorvanel3Import)
// builds the list without the formula layer and asks it for formula objects
// and for their compiling through the two operations below, which the
// program installs as the import's formula support at start-up; without
// them those formula columns import as plain columns.
//
// A formula is compiled as written, its column references already made the
// program's identifiers, in the running language. One that compiles becomes
// a formula column whose values are computed over the displayed rows; one
// that does not keeps its text in the compile-error state, and its column
// keeps the values the file stored.

#include "formula/QVRelation.h"

class QVList;

namespace QVImportedFormulas {

// A formula object (QVRelation) holding the text in the state.
QVRelationPtr makeFormula(const QString &text, qint32 state);
// Compiles every formula of the list in the imported state with a non-empty
// text: compiled, or the compile error with its error tree; a text the
// compiler finds nothing in stays imported. Then computes the compiled ones,
// each after those it reads, over the displayed rows.
void compileFormulas(QVList &list);

} // namespace QVImportedFormulas
