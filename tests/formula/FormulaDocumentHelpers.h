#pragma once
// Small helpers of the tests that run formulas over whole lists.

#include "formula/QVRelation.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"

// Runs the test in one language of the bundle.
class Language
{
public:
    explicit Language(const QString &folder) { QVBundle::mainBundle().setLanguageFolder(folder); }
    ~Language() { QVBundle::mainBundle().setLanguageFolder(QString()); }
};

// The formula text that reads the column.
inline QString refOf(const QVColumnPtr &column)
{
    return QLatin1Char('[') + column->identifier() + QLatin1Char(']');
}

inline QVRelationPtr formula(const QString &text)
{
    auto relation = std::make_shared<QVRelation>();
    relation->setFormule(text);
    return relation;
}

inline quint32 visibleIndex(QVList &list, const QVColumnPtr &column)
{
    return list.indexOfColumnWithIdentifier(column->identifier());
}
