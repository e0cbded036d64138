#pragma once
// What the source files of the headless document share among themselves;
// not for its callers.
#include "formula/QVRelation.h"
#include "model/QVColumn.h"
#include "model/QVColumnFormula.h"

#include <QString>

namespace QVListDocumentSupport {

// The flags of formulas whose values follow the display order.
constexpr quint32 kOrderFlags = QVColumnFormula::kReadsPreviousRow | QVColumnFormula::kReadsRowNumber;

// The compiled formula of a column, or null.
inline const QVRelation *compiledRelationOf(const QVColumn &column)
{
    const auto *relation = dynamic_cast<const QVRelation *>(column.relation().get());
    return relation && relation->type() == QVColumnFormula::kCompiled && relation->expression() ? relation
                                                                                                : nullptr;
}

// Whether the formula reads the column, directly or through other formulas.
inline bool dependsOn(const QVRelation &relation, const QString &identifier)
{
    const auto &levelN = relation.columnsIdentifiersLevelN();
    return levelN && levelN->contains(identifier);
}

} // namespace QVListDocumentSupport
