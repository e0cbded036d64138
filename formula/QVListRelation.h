#pragma once
// What the list answers about its formulas: which columns have formulas
// that name a given column. The column deletion asks it to warn the user.
// Any formula that is not in the "no formula" state counts, by the
// identifiers it named when it last compiled.

#include <memory>
#include <vector>

class QVColumn;
class QVList;

namespace QVListRelation {

// Every column of the list, in the list's column order, other than `column`
// and the `ignored` ones (compared by identity), whose formula is in a state
// other than "no formula" and names `column` directly.
std::vector<std::shared_ptr<QVColumn>>
columnsWithRelationColumnInIgnoreColumns(const QVList &list, const QVColumn &column,
                                         const std::vector<std::shared_ptr<QVColumn>> &ignored = {});
// The first such column without an ignore list; null when there is none.
std::shared_ptr<QVColumn> columnWithRelationColumn(const QVList &list, const QVColumn &column);

} // namespace QVListRelation
