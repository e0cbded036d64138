/*
 * Both queries rest on one linear scan of the list's columns, which tests each candidate's
 * relation for the given column's identifier and keeps no result between calls.
 */
#include "formula/QVListRelation.h"

#include "formula/QVRelation.h"
#include "model/QVList.h"

#include <algorithm>

namespace QVListRelation {

namespace {

bool namesColumn(const QVColumn &candidate, const QVColumn &column)
{
    // The cast gives null for a column without a relation as well as for a relation of another
    // class, so both count as naming nothing.
    const auto *relation = dynamic_cast<const QVRelation *>(candidate.relation().get());
    return relation && relation->type() != QVColumnFormula::kNoFormula &&
           relation->columnsIdentifiers().contains(column.identifier());
}

} // namespace

std::vector<std::shared_ptr<QVColumn>>
columnsWithRelationColumnInIgnoreColumns(const QVList &list, const QVColumn &column,
                                         const std::vector<std::shared_ptr<QVColumn>> &ignored)
{
    std::vector<std::shared_ptr<QVColumn>> found;
    for (const QVColumnPtr &candidate : list.columns()) {
        // Empty entries must go first, since namesColumn takes a reference.
        if (!candidate || candidate.get() == &column)
            continue;
        if (std::find(ignored.begin(), ignored.end(), candidate) != ignored.end())
            continue;
        if (namesColumn(*candidate, column))
            found.push_back(candidate);
    }
    return found;
}

std::shared_ptr<QVColumn> columnWithRelationColumn(const QVList &list, const QVColumn &column)
{
    // If B and C both name A, the scan collects both and B, earlier in the list, is returned.
    const std::vector<std::shared_ptr<QVColumn>> found =
        columnsWithRelationColumnInIgnoreColumns(list, column);
    return found.empty() ? nullptr : found.front();
}

} // namespace QVListRelation
