/*
 * Supplies what sheets add to the shared design code: their archive keys, default, copy, margins
 * and paper format. Encoding and decoding hand the same key table to the design routines, so both
 * sides agree on where a value lies. The paper format is the one value read here, through a
 * callback.
 */
#include "model/QVSheet.h"

#include "model/QVBuiltInSheets.h"
#include "model/QVPreferredSheets.h"
#include "platform/QVKeyedArchiver.h"

namespace {

const QVRegisterClass<QVSheet> registerSheet(QStringLiteral("QVSheet"),
                                             {QStringLiteral("QVSheet"), QStringLiteral("NSObject")});

} // namespace

const QVDesign::Keys &QVSheet::keys()
{
    // The keys are matched by position, so their order must follow the members of QVDesign::Keys;
    // two swapped lines would still compile but exchange the archived values.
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

std::shared_ptr<QVSheet> QVSheet::defaultSheet()
{
    // A favourite wins over a built-in design, and a blank sheet is the last resort, so the result
    // is never null.
    if (QVSheetPtr favorite = QVPreferredSheets::sharedManager().defaultSheet())
        return favorite;
    if (QVSheetPtr builtIn = QVBuiltInSheets::sharedManager().defaultSheet()) {
        // This marks the very object the store answered with, not a copy.
        builtIn->setSheetWorkingFlags(kOriginBuiltIn);
        return builtIn;
    }
    return std::make_shared<QVSheet>();
}

std::shared_ptr<QVSheet> QVSheet::mutableCopy() const
{
    auto copy = std::make_shared<QVSheet>();
    copyDesignInto(*copy);
    return copy;
}

void QVSheet::normalizePrintInfo(QVPrintInfo &info) const
{
    info.setMargins(0, 0, 0, 0);
}

void QVSheet::encodeWithCoder(QVKeyedArchiver &coder) const
{
    encodeDesignWithCoder(coder, keys());
}

void QVSheet::initWithCoder(QVKeyedUnarchiver &coder)
{
    // The paper as it was chosen; there is no older form.
    initDesignWithCoder(coder, keys(), [&] {
        // Without the key the setter isn't called, which differs from setting an empty format.
        if (coder.containsValueForKey(kFormatKey))
            setDesignFormat(formatOf(coder.decodeObjectForKey(kFormatKey)));
    });
}
