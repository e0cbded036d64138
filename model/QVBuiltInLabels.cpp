#include "model/QVBuiltInLabels.h"

#include <algorithm>

QVBuiltInLabels &QVBuiltInLabels::sharedManager()
{
    static QVBuiltInLabels store;
    return store;
}

QVLabelPtr QVBuiltInLabels::labelWithNameInLabelID(const QString &name, const QString &identifier) const
{
    if (identifier.isNull())
        return nullptr;
    for (const QVLabelPtr &design : mLabels)
        if (design->labelName() == name && design->labelID() == identifier)
            return design;
    return nullptr;
}

void QVBuiltInLabels::addLabel(const QVLabelPtr &label)
{
    if (!label)
        return;
    for (QVLabelPtr &design : mLabels)
        if (design->labelName() == label->labelName()) {
            design = label;
            return;
        }
    mLabels.push_back(label);
    std::stable_sort(mLabels.begin(), mLabels.end(),
                     [](const QVLabelPtr &a, const QVLabelPtr &b) { return a->compareWithName(*b) < 0; });
}

void QVBuiltInLabels::removeLabelWithNameInLabelID(const QString &name, const QString &identifier)
{
    const QVLabelPtr found = labelWithNameInLabelID(name, identifier);
    if (!found)
        return;
    mLabels.erase(std::remove(mLabels.begin(), mLabels.end(), found), mLabels.end());
}
