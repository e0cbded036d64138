#pragma once
// The built-in label designs (see QVBuiltInDesigns).

#include "model/QVBuiltInDesigns.h"
#include "model/QVLabel.h"

class QVBuiltInLabels : public QVBuiltInDesigns<QVLabel>
{
public:
    // Created on first use.
    static QVBuiltInLabels &sharedManager()
    {
        static QVBuiltInLabels store;
        return store;
    }

    const std::vector<QVLabelPtr> &labels() const { return designs(); }
    QVLabelPtr labelWithNameInLabelID(const QString &name, const QString &identifier) const
    {
        return designWithNameInID(name, identifier);
    }
    void addLabel(const QVLabelPtr &label) { addDesign(label); }
    void removeLabelWithNameInLabelID(const QString &name, const QString &identifier)
    {
        removeDesignWithNameInID(name, identifier);
    }
    void removeAllLabels() { removeAllDesigns(); }

private:
    QVBuiltInLabels() = default;
};
