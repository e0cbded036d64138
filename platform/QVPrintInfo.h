#pragma once
// The settings a design prints with: paper, margins, orientation, scale,
// pagination and centring, kept as the platform's print information keeps
// them, in a dictionary of print attributes by key. Keys this program does
// not know are kept and written back as they were read. Lengths are in
// points. The window layers turn it into a QPageLayout.
//
// Archived as the platform's print information ("NSPrintInfo") with its
// attributes under "NSAttributes"; the paper size is written in the
// platform's text form of a size, "{width, height}".

#include "platform/QVCoding.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>

class QVPrintInfo : public QVCoding
{
public:
    static constexpr QLatin1StringView kAttributesKey{"NSAttributes"};
    static constexpr QLatin1StringView kPaperNameKey{"NSPaperName"};
    static constexpr QLatin1StringView kPaperSizeKey{"NSPaperSize"};
    static constexpr QLatin1StringView kOrientationKey{"NSOrientation"};
    static constexpr QLatin1StringView kScalingFactorKey{"NSScalingFactor"};
    static constexpr QLatin1StringView kLeftMarginKey{"NSLeftMargin"};
    static constexpr QLatin1StringView kRightMarginKey{"NSRightMargin"};
    static constexpr QLatin1StringView kTopMarginKey{"NSTopMargin"};
    static constexpr QLatin1StringView kBottomMarginKey{"NSBottomMargin"};
    static constexpr QLatin1StringView kHorizontalPaginationKey{"NSHorizontalPagination"};
    static constexpr QLatin1StringView kVerticalPaginationKey{"NSVerticalPagination"};
    static constexpr QLatin1StringView kHorizontallyCenteredKey{"NSHorizontallyCentered"};
    static constexpr QLatin1StringView kVerticallyCenteredKey{"NSVerticallyCentered"};

    enum Orientation : int
    {
        Portrait = 0,
        Landscape = 1
    };
    enum Pagination : int
    {
        AutoPagination = 0,
        FitPagination = 1,
        ClipPagination = 2
    };

    // The paper sizes of A4 and US Letter, in points.
    static QSizeF a4Size() { return {595.2756, 841.8898}; }
    static QSizeF letterSize() { return {612, 792}; }

    // No attributes: every reading answers the platform's default.
    QVPrintInfo() = default;

    // What printing starts from: the paper of the locale's measurement
    // system (US Letter where inches are the rule, else A4), portrait,
    // margins of one inch at the sides and 1.25 inches above and below,
    // scale 1, the width clipped, pages centred. A copy: change it freely.
    static QVPrintInfo sharedPrintInfo();
    // Replaces what sharedPrintInfo answers for the rest of the run (the
    // page set-up of the program, tests); null restores the default.
    static void setSharedPrintInfo(const QVPrintInfo *info);

    // Every attribute, those not known here included.
    const QVariantMap &dictionary() const { return mAttributes; }
    void setDictionary(const QVariantMap &attributes) { mAttributes = attributes; }
    QVariant attribute(const QString &key) const { return mAttributes.value(key); }
    // An invalid value removes the key.
    void setAttribute(const QString &key, const QVariant &value);

    // Empty when none is set.
    QString paperName() const;
    void setPaperName(const QString &name);
    // Empty when none is set or the stored size is not a size.
    QSizeF paperSize() const;
    void setPaperSize(const QSizeF &size);
    // Portrait unless landscape is stored.
    Orientation orientation() const;
    void setOrientation(Orientation orientation);
    // 1 when none is set; a factor that is not a finite positive number
    // reads as 1.
    double scalingFactor() const;
    void setScalingFactor(double factor);
    double leftMargin() const;
    void setLeftMargin(double margin);
    double rightMargin() const;
    void setRightMargin(double margin);
    double topMargin() const;
    void setTopMargin(double margin);
    double bottomMargin() const;
    void setBottomMargin(double margin);
    void setMargins(double left, double top, double right, double bottom);
    Pagination horizontalPagination() const;
    void setHorizontalPagination(Pagination pagination);
    Pagination verticalPagination() const;
    void setVerticalPagination(Pagination pagination);
    bool isHorizontallyCentered() const;
    void setHorizontallyCentered(bool centred);
    bool isVerticallyCentered() const;
    void setVerticallyCentered(bool centred);

    // The paper as it lies: width and height exchanged in landscape.
    QSizeF orientedPaperSize() const;
    // What lies inside the margins of the oriented paper, from its top-left
    // corner; empty when the margins leave nothing.
    QSizeF imageablePageSize() const;
    // The same in whole points, each number rounded to the nearest with
    // halves up: from the rounded top-left margins, the paper less the
    // rounded left (top) margin and the right (bottom) one.
    QRectF pageRect() const;
    // The oriented paper in whole points, from (0, 0), halves up.
    QRectF paperRect() const;
    // Rounding to the nearest whole number, halves up (-0.5 gives 0).
    static double roundHalfUp(double value);

    bool operator==(const QVPrintInfo &other) const { return mAttributes == other.mAttributes; }

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("NSPrintInfo"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

    // The platform's text form of a size, "{width, height}", and its
    // reading; an invalid size for anything else.
    static QString stringFromSize(const QSizeF &size);
    static QSizeF sizeFromString(const QString &text);

private:
    double number(QLatin1StringView key, double defaultValue) const;
    double margin(QLatin1StringView key) const;

    QVariantMap mAttributes;
};

using QVPrintInfoPtr = std::shared_ptr<QVPrintInfo>;
