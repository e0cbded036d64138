#pragma once
// A store of label designs (QVDesignStore), with its calls under the
// labels' names: the favourites (QVPreferredLabels) and the built-in
// designs (QVBuiltInLabels) answer them alike.

#include "model/QVDesignStore.h"
#include "model/QVLabel.h"

class QVLabelStore : public QVDesignStore<QVLabel>
{
public:
    const std::vector<QVLabelPtr> &labels() const { return designs(); }
    void setLabels(std::vector<QVLabelPtr> labels) { setDesigns(std::move(labels)); }
    QVLabelPtr defaultLabel() const { return defaultDesign(); }
    QVLabelPtr labelWithName(const QString &name) const { return designWithName(name); }
    QVLabelPtr labelWithNameInLabelID(const QString &name, const QString &identifier) const
    {
        return designWithNameInID(name, identifier);
    }
    QStringList labelsNames() const { return designsNames(); }
    bool addLabel(const QVLabelPtr &label) { return addDesign(label); }
    bool removeLabelWithName(const QString &name) { return removeDesignWithName(name); }
    bool removeLabelWithNameInLabelID(const QString &name, const QString &identifier)
    {
        return removeDesignWithNameInID(name, identifier);
    }

protected:
    QVLabelStore() = default;
};
