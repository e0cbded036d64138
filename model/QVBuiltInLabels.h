#pragma once
// The built-in label designs: the bundle resource "QVLabel.plist" (see
// QVDesignStore), or "QVLabel_Letter.plist", the same designs on US Letter
// sheets of labels, where new pages are Letter. Their names are French: in any other language the store
// orders them by their translated names. Saving into the built-ins writes
// the bundle's file, which only a build tree lets the user write: an
// installed program refuses and says so.

#include "model/QVDesignStore.h"
#include "model/QVLabel.h"

class QVBuiltInLabels : public QVDesignStore<QVLabel>
{
public:
    static constexpr QLatin1StringView kResourceName{"QVLabel"};
    static constexpr QLatin1StringView kLetterResourceName{"QVLabel_Letter"};
    static constexpr QLatin1StringView kResourceType{"plist"};

    // Created and loaded on first use.
    static QVBuiltInLabels &sharedManager();

    // Reads the bundle's file again, from the running language's folder or
    // the shared one; where there is none yet, a save creates it in the
    // shared folder.
    void load() override;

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

private:
    QVBuiltInLabels() = default;
};
