#pragma once
// A store of built-in designs (labels or record sheets), shared by every
// list. It starts empty: designs saved "into the built-ins" are kept for the
// rest of the session and never written back. The list's reader asks it
// which of a document's designs are copies of a built-in one, so that they
// are not kept twice.

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

template <typename Design> class QVBuiltInDesigns
{
public:
    using DesignPtr = std::shared_ptr<Design>;

    // Sorted by name.
    const std::vector<DesignPtr> &designs() const { return mDesigns; }
    // The design with that name and identifier; a null identifier matches nothing.
    DesignPtr designWithNameInID(const QString &name, const QString &identifier) const
    {
        if (identifier.isNull())
            return nullptr;
        for (const DesignPtr &design : mDesigns)
            if (design->designName() == name && design->designID() == identifier)
                return design;
        return nullptr;
    }
    // A design of the same name is replaced in place; otherwise it is added
    // in name order. A null design is ignored.
    void addDesign(const DesignPtr &added)
    {
        if (!added)
            return;
        for (DesignPtr &design : mDesigns)
            if (design->designName() == added->designName()) {
                design = added;
                return;
            }
        mDesigns.push_back(added);
        std::stable_sort(mDesigns.begin(), mDesigns.end(),
                         [](const DesignPtr &a, const DesignPtr &b) { return a->compareWithName(*b) < 0; });
    }
    void removeDesignWithNameInID(const QString &name, const QString &identifier)
    {
        const DesignPtr found = designWithNameInID(name, identifier);
        if (found)
            mDesigns.erase(std::remove(mDesigns.begin(), mDesigns.end(), found), mDesigns.end());
    }
    void removeAllDesigns() { mDesigns.clear(); }

protected:
    QVBuiltInDesigns() = default;

private:
    std::vector<DesignPtr> mDesigns;
};
