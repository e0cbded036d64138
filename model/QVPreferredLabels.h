#pragma once
// The user's favourite label designs, shared by every document: the file
// named by the localized "QVLabels.plist" in the personal favourites folder
// (see QVDesignStore), in file order.

#include "model/QVDesignStore.h"
#include "model/QVLabel.h"

class QVPreferredLabels : public QVDesignStore<QVLabel>
{
public:
    static constexpr QLatin1StringView kFileNameKey{"QVLabels.plist"};
    static constexpr QLatin1StringView kDidChangeNotification{"QVPreferredLabelsDidChangeNotification"};

    // Created and loaded on first use.
    static QVPreferredLabels &sharedManager();

    // Reads the file. Its path is found once per run, on the first load:
    // without a favourites folder the store has no file and stays empty.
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
    QVPreferredLabels() { setTellsWriteFailures(true); }
    bool mPathFound = false;
};
