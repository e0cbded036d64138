#pragma once
// The order in which the document recomputes its formula columns: every
// formula that compiled, each after the formula columns it reads. Rebuilding
// it recompiles every formula of the list, visible columns in display order
// first and then the hidden ones in the list's column order, and refreshes
// what each formula inherits from those it reads (relation flags and the
// identifiers it depends on at any depth).
#include "formula/QVRelation.h"

#include <vector>

class QVList;

class QVFormulaOrder
{
public:
    const std::vector<QVRelationPtr> &relations() const { return mRelations; }
    bool isEmpty() const { return mRelations.empty(); }
    void clear() { mRelations.clear(); }

    // Recompiles the formula of every column of the list and keeps those that
    // compiled, in dependency order.
    void rebuildInList(const QVList &list);
    // Refreshes each formula's flags and level-N identifiers, then orders
    // the formulas so that dependencies come first. Formulas reading no
    // column lead, in the reverse of their present order.
    void adjustRelationsOrder(const QVList &list);

    // Only for tests and for callers that build the order themselves.
    void setRelations(std::vector<QVRelationPtr> relations) { mRelations = std::move(relations); }

private:
    std::vector<QVRelationPtr> mRelations;
};
