#pragma once
// A mailing-label design: the label page format it is printed on, its
// orientation and print settings, the label's background and frame, and
// the graphics laid out on one label (see QVDesign). The label viewer lays
// it out once per row over pages of labels.
//
// Its print settings always print at scale 1 without margins. An older
// archive's page format in millimetres ("QVLabel_Format") is read and
// converted to points; only the form in points is written (see
// QVDesignTraits).

#include "model/QVDesignOf.h"

#include <memory>

class QVLabel : public QVDesignOf<QVLabel>
{
public:
    QVLabel() = default;
    QVLabel(const QVLabel &) = default;
    QVLabel &operator=(const QVLabel &) = default;

    static std::shared_ptr<QVLabel> defaultLabel() { return defaultDesign(); }

    QString labelName() const { return designName(); }
    void setLabelName(const QString &name) { setDesignName(name); }
    quint32 labelFlags() const { return designFlags(); }
    void setLabelFlags(quint32 flags) { setDesignFlags(flags); }
    quint32 labelWorkingFlags() const { return designWorkingFlags(); }
    void setLabelWorkingFlags(quint32 flags) { setDesignWorkingFlags(flags); }
    QString labelID() const { return designID(); }
    void setLabelID(const QString &identifier) { setDesignID(identifier); }
    const std::optional<QVariantMap> &labelFormat() const { return designFormat(); }
    void setLabelFormat(const std::optional<QVariantMap> &format) { setDesignFormat(format); }
    quint32 labelOrientation() const { return designOrientation(); }
    void setLabelOrientation(quint32 orientation) { setDesignOrientation(orientation); }
    const std::optional<Graphics> &labelGraphics() const { return designGraphics(); }
    void setLabelGraphics(const std::optional<Graphics> &graphics) { setDesignGraphics(graphics); }
    const QVPrintInfo &labelPrintInfo() const { return designPrintInfo(); }
    void setLabelPrintInfo(const QVPrintInfo *info) { setDesignPrintInfo(info); }
    QString localizedLabelName() const { return localizedDesignName(); }
    bool isEqualToLabel(const QVLabel &other) const { return isEqualToDesign(other); }
};

using QVLabelPtr = std::shared_ptr<QVLabel>;
