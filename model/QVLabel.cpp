/*
 * Supplies what is particular to labels in a design: the archive keys, the default design, the
 * fixed print settings and the reading of the page format. Writing and reading both go through
 * keys(), so a key changed there changes both sides. A format that is decoded ends up in points,
 * whichever key it came from.
 */
#include "model/QVLabel.h"

#include "model/QVBuiltInLabels.h"
#include "model/QVFormats.h"
#include "model/QVPreferredLabels.h"
#include "platform/QVKeyedArchiver.h"
#include "values/QVMeasure.h"

namespace {

const QVRegisterClass<QVLabel> registerLabel(QStringLiteral("QVLabel"),
                                             {QStringLiteral("QVLabel"), QStringLiteral("NSObject")});

} // namespace

const QVDesign::Keys &QVLabel::keys()
{
    // The millimetre format key is left out of this set, because only initWithCoder looks for it.
    static const Keys keys{kNameKey,
                           kFlagsKey,
                           kWorkingFlagsKey,
                           kIDKey,
                           kFormatKey,
                           kOrientationKey,
                           kGraphicsKey,
                           kPrintInfoKey,
                           kFillKey,
                           kFillColorKey,
                           kFillColor2Key,
                           kFillAngleKey,
                           kFillImageOriginKey,
                           kFillImageNameKey,
                           kFillImageKey,
                           kFillImagePositionKey,
                           kFillImageAlphaKey,
                           kStrokeKey,
                           kStrokeImageOriginKey,
                           kStrokeImageNameKey,
                           kStrokeImageKey};
    return keys;
}

std::shared_ptr<QVLabel> QVLabel::defaultLabel()
{
    // A favourite comes before the built-in design, and a blank label ends the chain, so the
    // answer is never null.
    if (QVLabelPtr favorite = QVPreferredLabels::sharedManager().defaultLabel())
        return favorite;
    if (QVLabelPtr builtIn = QVBuiltInLabels::sharedManager().defaultLabel()) {
        builtIn->setLabelWorkingFlags(kOriginBuiltIn);
        return builtIn;
    }
    return std::make_shared<QVLabel>();
}

std::shared_ptr<QVLabel> QVLabel::mutableCopy() const
{
    auto copy = std::make_shared<QVLabel>();
    copyDesignInto(*copy);
    return copy;
}

void QVLabel::normalizePrintInfo(QVPrintInfo &info) const
{
    info.setMargins(0, 0, 0, 0);
    // An attribute that does not read as a number gives 0 and is therefore set to 1 too.
    if (info.attribute(QVPrintInfo::kScalingFactorKey).toDouble() != 1.0)
        info.setScalingFactor(1.0);
}

void QVLabel::encodeWithCoder(QVKeyedArchiver &coder) const
{
    encodeDesignWithCoder(coder, keys());
}

void QVLabel::initWithCoder(QVKeyedUnarchiver &coder)
{
    initDesignWithCoder(coder, keys(), [&] {
        // The format in points wins when an archive holds both keys; with neither, this step sets
        // no format.
        if (coder.containsValueForKey(kFormatKey)) {
            setDesignFormat(formatOf(coder.decodeObjectForKey(kFormatKey)));
        } else if (coder.containsValueForKey(kMillimetreFormatKey)) {
            std::optional<QVariantMap> format = formatOf(coder.decodeObjectForKey(kMillimetreFormatKey));
            // The conversion works in place, so it must run before the format is handed over; an
            // unreadable format stays none.
            if (format)
                QVFormats::convertFormatToPixels(*format, QVMeasure::Millimeters);
            setDesignFormat(format);
        }
    });
}
