#pragma once
// The built-in label designs, shared by every list. The store starts empty:
// designs saved "into the built-ins" are kept for the rest of the session
// and never written back. The list's reader asks it which of a document's
// designs are copies of a built-in one, so that they are not kept twice.

#include "model/QVLabel.h"

#include <vector>

class QVBuiltInLabels
{
public:
    // Created on first use.
    static QVBuiltInLabels &sharedManager();

    // Sorted by name.
    const std::vector<QVLabelPtr> &labels() const { return mLabels; }
    // The design with that name and identifier; a null identifier matches nothing.
    QVLabelPtr labelWithNameInLabelID(const QString &name, const QString &identifier) const;
    // A design of the same name is replaced in place; otherwise it is added
    // in name order. A null design is ignored.
    void addLabel(const QVLabelPtr &label);
    void removeLabelWithNameInLabelID(const QString &name, const QString &identifier);
    void removeAllLabels() { mLabels.clear(); }

private:
    QVBuiltInLabels() = default;
    std::vector<QVLabelPtr> mLabels;
};
