#pragma once
// A record-sheet design: the paper it is printed on, its orientation and
// print settings, the page's background and frame, and the graphics placed
// on the page, among them the list block that shows the list's table (see
// QVDesign). The sheet viewer paginates the list over it.
//
// Its print settings print without margins, at the scale they were given.

#include "model/QVDesign.h"

#include <memory>

class QVSheet : public QVDesign
{
public:
    static constexpr QLatin1StringView kNameKey{"QVSheet_Name"};
    static constexpr QLatin1StringView kFlagsKey{"QVSheet_Flags"};
    static constexpr QLatin1StringView kWorkingFlagsKey{"QVSheet_Working_Flags"};
    static constexpr QLatin1StringView kIDKey{"QVSheet_ID"};
    static constexpr QLatin1StringView kFormatKey{"QVSheet_Format"};
    static constexpr QLatin1StringView kOrientationKey{"QVSheet_Orientation"};
    static constexpr QLatin1StringView kGraphicsKey{"QVSheet_Graphics"};
    static constexpr QLatin1StringView kPrintInfoKey{"QVSheet_Print_Info"};
    static constexpr QLatin1StringView kFillKey{"QVSheet_Fill"};
    static constexpr QLatin1StringView kFillColorKey{"QVSheet_Fill_Color"};
    static constexpr QLatin1StringView kFillColor2Key{"QVSheet_Fill_Color_2"};
    static constexpr QLatin1StringView kFillAngleKey{"QVSheet_Fill_Angle"};
    static constexpr QLatin1StringView kFillImageOriginKey{"QVSheet_Fill_Image_Origin"};
    static constexpr QLatin1StringView kFillImageNameKey{"QVSheet_Fill_Image_Name"};
    static constexpr QLatin1StringView kFillImageKey{"QVSheet_Fill_Image"};
    static constexpr QLatin1StringView kFillImagePositionKey{"QVSheet_Fill_Image_Position"};
    static constexpr QLatin1StringView kFillImageAlphaKey{"QVSheet_Fill_Image_Alpha"};
    static constexpr QLatin1StringView kStrokeKey{"QVSheet_Stroke"};
    static constexpr QLatin1StringView kStrokeImageOriginKey{"QVSheet_Stroke_Image_Origin"};
    static constexpr QLatin1StringView kStrokeImageNameKey{"QVSheet_Stroke_Image_Name"};
    static constexpr QLatin1StringView kStrokeImageKey{"QVSheet_Stroke_Image"};
    // The string table of the built-in designs' names.
    static constexpr QLatin1StringView kNameTable{"QVSheet"};

    QVSheet() = default;
    QVSheet(const QVSheet &) = default;
    QVSheet &operator=(const QVSheet &) = default;

    // The design a new list starts with: the first favourite; else the
    // first built-in design, marked as one; else a new design. The list
    // keeps its own copy.
    static std::shared_ptr<QVSheet> defaultSheet();
    // A design of its own: every field copied, the graphics as their
    // mutable copies.
    std::shared_ptr<QVSheet> mutableCopy() const;

    QString sheetName() const { return designName(); }
    void setSheetName(const QString &name) { setDesignName(name); }
    quint32 sheetFlags() const { return designFlags(); }
    void setSheetFlags(quint32 flags) { setDesignFlags(flags); }
    quint32 sheetWorkingFlags() const { return designWorkingFlags(); }
    void setSheetWorkingFlags(quint32 flags) { setDesignWorkingFlags(flags); }
    QString sheetID() const { return designID(); }
    void setSheetID(const QString &identifier) { setDesignID(identifier); }
    const std::optional<QVariantMap> &sheetFormat() const { return designFormat(); }
    void setSheetFormat(const std::optional<QVariantMap> &format) { setDesignFormat(format); }
    quint32 sheetOrientation() const { return designOrientation(); }
    void setSheetOrientation(quint32 orientation) { setDesignOrientation(orientation); }
    const std::optional<Graphics> &sheetGraphics() const { return designGraphics(); }
    void setSheetGraphics(const std::optional<Graphics> &graphics) { setDesignGraphics(graphics); }
    const QVPrintInfo &sheetPrintInfo() const { return designPrintInfo(); }
    void setSheetPrintInfo(const QVPrintInfo *info) { setDesignPrintInfo(info); }
    QString localizedSheetName() const { return localizedDesignName(); }
    bool isEqualToSheet(const QVSheet &other) const { return isEqualToDesign(other); }

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVSheet"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

    static const Keys &keys();

protected:
    // Margins 0; the scale is kept.
    void normalizePrintInfo(QVPrintInfo &info) const override;
    QString nameTable() const override { return QString(kNameTable); }
};

using QVSheetPtr = std::shared_ptr<QVSheet>;
