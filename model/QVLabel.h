#pragma once
// A mailing-label design: the label page format it is printed on, its
// orientation and print settings, the label's background and frame, and
// the graphics laid out on one label (see QVDesign). The label viewer lays
// it out once per row over pages of labels.
//
// Its print settings always print at scale 1 without margins. An older
// archive's page format in millimetres ("QVLabel_Format") is read and
// converted to points; only the form in points is written.

#include "model/QVDesign.h"

#include <memory>

class QVLabel : public QVDesign
{
public:
    static constexpr QLatin1StringView kNameKey{"QVLabel_Name"};
    static constexpr QLatin1StringView kFlagsKey{"QVLabel_Flags"};
    static constexpr QLatin1StringView kWorkingFlagsKey{"QVLabel_Working_Flags"};
    static constexpr QLatin1StringView kIDKey{"QVLabel_ID"};
    static constexpr QLatin1StringView kFormatKey{"QVLabel_Format_1"};
    // The older page format in millimetres, read only.
    static constexpr QLatin1StringView kMillimetreFormatKey{"QVLabel_Format"};
    static constexpr QLatin1StringView kOrientationKey{"QVLabel_Orientation"};
    static constexpr QLatin1StringView kGraphicsKey{"QVLabel_Graphics"};
    static constexpr QLatin1StringView kPrintInfoKey{"QVLabel_Print_Info"};
    static constexpr QLatin1StringView kFillKey{"QVLabel_Fill"};
    static constexpr QLatin1StringView kFillColorKey{"QVLabel_Fill_Color"};
    static constexpr QLatin1StringView kFillColor2Key{"QVLabel_Fill_Color_2"};
    static constexpr QLatin1StringView kFillAngleKey{"QVLabel_Fill_Angle"};
    static constexpr QLatin1StringView kFillImageOriginKey{"QVLabel_Fill_Image_Origin"};
    static constexpr QLatin1StringView kFillImageNameKey{"QVLabel_Fill_Image_Name"};
    static constexpr QLatin1StringView kFillImageKey{"QVLabel_Fill_Image"};
    static constexpr QLatin1StringView kFillImagePositionKey{"QVLabel_Fill_Image_Position"};
    static constexpr QLatin1StringView kFillImageAlphaKey{"QVLabel_Fill_Image_Alpha"};
    static constexpr QLatin1StringView kStrokeKey{"QVLabel_Stroke"};
    static constexpr QLatin1StringView kStrokeImageOriginKey{"QVLabel_Stroke_Image_Origin"};
    static constexpr QLatin1StringView kStrokeImageNameKey{"QVLabel_Stroke_Image_Name"};
    static constexpr QLatin1StringView kStrokeImageKey{"QVLabel_Stroke_Image"};
    // The string table of the built-in designs' names.
    static constexpr QLatin1StringView kNameTable{"QVLabel"};

    QVLabel() = default;
    QVLabel(const QVLabel &) = default;
    QVLabel &operator=(const QVLabel &) = default;

    // The design a new list starts with: the first favourite; else the
    // first built-in design, marked as one; else a new design. The list
    // keeps its own copy.
    static std::shared_ptr<QVLabel> defaultLabel();
    // A design of its own: every field copied, the graphics as their
    // mutable copies.
    std::shared_ptr<QVLabel> mutableCopy() const;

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

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVLabel"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

    static const Keys &keys();

protected:
    // Margins 0 and scale 1.
    void normalizePrintInfo(QVPrintInfo &info) const override;
    QString nameTable() const override { return QString(kNameTable); }
};

using QVLabelPtr = std::shared_ptr<QVLabel>;
