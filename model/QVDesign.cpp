/*
 * Holds a design's page, background, frame and graphics, copies them, orders designs by name and
 * moves them to and from a keyed archive. A concrete class supplies its key set, its string table
 * and its print-settings rule through virtual functions, and the shared code here does the rest.
 * Writing and reading mirror each other: the fill code and the frame code decide which further
 * keys are present, so a condition changed on one side must change on the other. Print settings
 * are made lazily, and every path that needs them goes through the same getter or setter.
 */
#include "model/QVDesign.h"

#include "model/QVFormats.h"
#include "model/QVStyle.h"
#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVMutableCopying.h"
#include "values/QVMeasure.h"
#include "values/QVNameOrder.h"
#include "values/QVSign.h"

#include <QUuid>

namespace {

bool isImageFill(quint32 fill)
{
    return fill == QVDesign::kFillImage || fill == QVDesign::kFillColorImage;
}

// A picture of such an origin is identified by its name alone, so its embedded image is neither
// written nor read.
bool isNamedOrigin(quint32 origin)
{
    return origin == QVDesign::kImageOriginBuiltIn || origin == QVDesign::kImageOriginPersonal;
}

// Keeps null and empty apart: a null string becomes an invalid variant, while an empty one is
// still archived as a string.
QVariant optionalString(const QString &text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

} // namespace

// The two format keys are taken whole, without the class prefix that the other fields get.
QVDesign::Keys::Keys(QLatin1StringView className, QLatin1StringView formatKey,
                     QLatin1StringView millimetreFormatKey)
    : format(formatKey), millimetreFormat(millimetreFormatKey)
{
    const auto key = [className](const char *field) {
        return QString(className) + u'_' + QLatin1StringView(field);
    };
    name = key("Name");
    flags = key("Flags");
    workingFlags = key("Working_Flags");
    identifier = key("ID");
    orientation = key("Orientation");
    graphics = key("Graphics");
    printInfo = key("Print_Info");
    fill = key("Fill");
    fillColor = key("Fill_Color");
    fillColor2 = key("Fill_Color_2");
    fillAngle = key("Fill_Angle");
    fillImageOrigin = key("Fill_Image_Origin");
    fillImageName = key("Fill_Image_Name");
    fillImage = key("Fill_Image");
    fillImagePosition = key("Fill_Image_Position");
    fillImageAlpha = key("Fill_Image_Alpha");
    stroke = key("Stroke");
    strokeImageOrigin = key("Stroke_Image_Origin");
    strokeImageName = key("Stroke_Image_Name");
    strokeImage = key("Stroke_Image");
}

QVDesign::QVDesign()
    : mName(QVBundle::mainBundle().localizedStringForKeyValueTable(
          QStringLiteral("Decor sans titre"), QStringLiteral("#"), QStringLiteral("Unlocalizable")))
{
}

QString QVDesign::uniqueID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Const, yet it fills the mutable mPrintInfo on first use. It calls a pure virtual function, so it
// must not run from this class's constructor. The reference can dangle once setDesignPrintInfo
// replaces or drops the object.
const QVPrintInfo &QVDesign::designPrintInfo() const
{
    if (!mPrintInfo) {
        auto info = std::make_shared<QVPrintInfo>(QVPrintInfo::sharedPrintInfo());
        normalizePrintInfo(*info);
        info->setHorizontalPagination(QVPrintInfo::FitPagination);
        info->setHorizontallyCentered(false);
        info->setVerticallyCentered(false);
        // Applied a second time so that the class's rule has the last word over the pagination and
        // centring just set.
        normalizePrintInfo(*info);
        mPrintInfo = std::move(info);
    }
    return *mPrintInfo;
}

void QVDesign::setDesignPrintInfo(const QVPrintInfo *info)
{
    // Handing a design its own settings object back changes nothing: no copy is made and
    // references to it stay valid.
    if (info && mPrintInfo && info == mPrintInfo.get())
        return;
    if (!info) {
        mPrintInfo.reset();
        return;
    }
    auto copy = std::make_shared<QVPrintInfo>(*info);
    normalizePrintInfo(*copy);
    mPrintInfo = std::move(copy);
}

void QVDesign::copyDesignInto(QVDesign &copy) const
{
    // Assigns the fields of this base class only; a derived class has to copy its own. After this
    // line both designs still point to the same print settings and graphic objects, which the
    // lines below separate.
    copy = *this;
    // When there are no settings yet, the copy gets none either and makes its own on first use.
    copy.mPrintInfo = mPrintInfo ? std::make_shared<QVPrintInfo>(*mPrintInfo) : nullptr;
    if (mGraphics) {
        Graphics graphics;
        graphics.reserve(mGraphics->size());
        for (const QVCodingPtr &graphic : *mGraphics) {
            // An object that cannot copy itself is shared rather than lost.
            QVCodingPtr made = QVMutableCopying::mutableCopyOf(graphic);
            graphics.append(made ? made : graphic);
        }
        copy.mGraphics = std::move(graphics);
    }
}

QString QVDesign::localizedDesignName() const
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QVStyle::nameKeyForName(mName), QString(),
                                                                  nameTable());
}

// Without an identifier a design is not even equal to itself.
bool QVDesign::isEqualToDesign(const QVDesign &other) const
{
    return !mID.isNull() && !other.mID.isNull() && mID == other.mID;
}

int QVDesign::compareNames(const QString &a, const QString &b)
{
    return qvCompareNames(a, b);
}

int QVDesign::compareWithLocalizedName(const QVDesign &other) const
{
    return compareNames(localizedDesignName(), other.localizedDesignName());
}

int QVDesign::compareWithNameAndOrigin(const QVDesign &other) const
{
    // The program's own order of names, whatever the system's locale.
    const int byName = compareNames(localizedDesignName(), other.localizedDesignName());
    if (byName != 0)
        return byName;
    // Compared rather than subtracted because the values are unsigned: 1 - 2 would wrap to
    // 4294967295. List (1) comes before favourite (2) and built-in (4), and a design with no
    // origin (0) comes before them all.
    const quint32 a = origin(), b = other.origin();
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString QVDesign::description() const
{
    // One call with three arguments, so a name that itself contains "%3" is not substituted again.
    return QStringLiteral("<%1> : %2 : %3").arg(archiveClassName(), mName, mID);
}

// ---- archive

std::optional<QVColorValue> QVDesign::colorOf(const QVariant &value)
{
    // Only an exact type match counts, with no conversion; the caller chooses what replaces a
    // missing colour.
    if (value.metaType() == QMetaType::fromType<QVColorValue>())
        return value.value<QVColorValue>();
    return std::nullopt;
}

QVDesign::DesignImage QVDesign::imageOf(const QVariant &value)
{
    // Anything but a picture is no picture.
    if (!value.isValid() || value.typeId() == QMetaType::QString ||
        value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QVariantMap ||
        value.metaType() == QMetaType::fromType<QVCodingPtr>())
        return {};
    return value;
}

// Accepts both dictionary forms an archive value can take and brings them to a plain map; anything
// else means no format.
std::optional<QVariantMap> QVDesign::formatOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    if (value.metaType() == QMetaType::fromType<QVDictionaryValue>())
        return value.value<QVDictionaryValue>().toMap();
    return std::nullopt;
}

QString QVDesign::decodeOptionalString(QVKeyedUnarchiver &coder, const QString &key)
{
    return coder.containsValueForKey(key) ? coder.decodeStringForKey(key) : QString();
}

void QVDesign::encodeDesignWithCoder(QVKeyedArchiver &coder, const Keys &keys) const
{
    coder.encodeObjectForKey(optionalString(mName), keys.name);
    // The coder takes signed integers; the cast keeps the bits, so 0xFFFFFFFF goes out as -1 and
    // the reader's cast to quint32 restores it.
    coder.encodeIntForKey(qint32(mFlags), keys.flags);
    coder.encodeIntForKey(qint32(mWorkingFlags), keys.workingFlags);
    coder.encodeObjectForKey(optionalString(mID), keys.identifier);
    // Always written under the current key, so a format that was read in millimetres is saved in
    // its converted form.
    if (mFormat)
        coder.encodeObjectForKey(QVariant(*mFormat), keys.format);
    coder.encodeIntForKey(qint32(mOrientation), keys.orientation);
    // An empty list is written and an unset one is not, so the two stay distinct after reading.
    if (mGraphics) {
        QVariantList graphics;
        graphics.reserve(mGraphics->size());
        for (const QVCodingPtr &graphic : *mGraphics)
            graphics.append(qvVariantFromObject(graphic));
        coder.encodeObjectForKey(QVariant(graphics), keys.graphics);
    }
    // Called for its side effect: it makes mPrintInfo if needed, so the next line never archives a
    // null pointer.
    designPrintInfo();
    coder.encodeObjectForKey(QVCodingPtr(mPrintInfo), keys.printInfo);
    // No key is written for an empty background; the reader relies on a missing integer decoding
    // as 0, which is kFillNone.
    if (mFill != kFillNone) {
        coder.encodeIntForKey(qint32(mFill), keys.fill);
        if (mFillColor)
            coder.encodeObjectForKey(QVariant::fromValue(*mFillColor), keys.fillColor);
        if (mFillColor2)
            coder.encodeObjectForKey(QVariant::fromValue(*mFillColor2), keys.fillColor2);
        coder.encodeFloatForKey(mFillAngle, keys.fillAngle);
    }
    if (isImageFill(mFill)) {
        coder.encodeIntForKey(qint32(mFillImageOrigin), keys.fillImageOrigin);
        if (!mFillImageName.isNull())
            coder.encodeObjectForKey(QVariant(mFillImageName), keys.fillImageName);
        if (!isNamedOrigin(mFillImageOrigin) && mFillImage.isValid())
            coder.encodeObjectForKey(mFillImage, keys.fillImage);
        coder.encodeIntForKey(qint32(mFillImagePosition), keys.fillImagePosition);
    }
    // Opacity is stored for this fill alone; a plain picture fill comes back with the default of
    // 50.
    if (mFill == kFillColorImage)
        coder.encodeFloatForKey(mFillImageAlpha, keys.fillImageAlpha);
    if (mStroke != kStrokeNone)
        coder.encodeIntForKey(qint32(mStroke), keys.stroke);
    if (mStroke == kStrokeFrameImage) {
        coder.encodeIntForKey(qint32(mStrokeImageOrigin), keys.strokeImageOrigin);
        if (!mStrokeImageName.isNull())
            coder.encodeObjectForKey(QVariant(mStrokeImageName), keys.strokeImageName);
        if (!isNamedOrigin(mStrokeImageOrigin) && mStrokeImage.isValid())
            coder.encodeObjectForKey(mStrokeImage, keys.strokeImage);
    }
}

// Replaces every field, so nothing from the object's earlier state survives. It can reach
// normalizePrintInfo, so the derived object must already be ready for that call.
void QVDesign::initDesignWithCoder(QVKeyedUnarchiver &coder, const Keys &keys)
{
    mName = decodeOptionalString(coder, keys.name);
    mFlags = quint32(coder.decodeIntForKey(keys.flags));
    mWorkingFlags = quint32(coder.decodeIntForKey(keys.workingFlags));
    mID = decodeOptionalString(coder, keys.identifier);
    mFormat.reset();
    // The current key wins by its mere presence: if its value is not a dictionary, the design has
    // no format and the millimetre key is not tried.
    if (coder.containsValueForKey(keys.format)) {
        mFormat = formatOf(coder.decodeObjectForKey(keys.format));
    } else if (!keys.millimetreFormat.isEmpty() && coder.containsValueForKey(keys.millimetreFormat)) {
        mFormat = formatOf(coder.decodeObjectForKey(keys.millimetreFormat));
        if (mFormat)
            QVFormats::convertFormatToPixels(*mFormat, QVMeasure::Millimeters);
    }
    mOrientation = quint32(coder.decodeIntForKey(keys.orientation));

    mGraphics.reset();
    if (coder.containsValueForKey(keys.graphics)) {
        const QVariant graphics = coder.decodeObjectForKey(keys.graphics);
        // Items that are not archivable objects are dropped, the rest keep their order; a value
        // that is not a list leaves the graphics unset.
        if (graphics.typeId() == QMetaType::QVariantList) {
            Graphics objects;
            for (const QVariant &item : graphics.toList())
                if (QVCodingPtr object = qvObjectFromVariant<QVCoding>(item))
                    objects.append(object);
            mGraphics = std::move(objects);
        }
    }
    // Cleared first, so that an archive without usable settings leaves them to be made on first
    // use.
    mPrintInfo.reset();
    if (coder.containsValueForKey(keys.printInfo))
        if (const auto info = qvObjectFromVariant<QVPrintInfo>(coder.decodeObjectForKey(keys.printInfo)))
            setDesignPrintInfo(info.get());

    // What the archive does not hold stays as a new design has it.
    mFill = quint32(coder.decodeIntForKey(keys.fill));
    mFillImageAlpha = kDefaultFillImageAlpha;
    mFillColor.reset();
    mFillColor2.reset();
    mFillAngle = 0;
    mFillImage = {};
    mFillImageName = QString();
    mFillImageOrigin = 0;
    mFillImagePosition = 0;
    if (mFill != kFillNone) {
        // A filled background always ends up with a first colour, grey(1) if none can be read,
        // while the second may stay unset.
        mFillColor = colorOf(coder.decodeObjectForKey(keys.fillColor));
        if (!mFillColor)
            mFillColor = QVColorValue::grey(1);
        mFillColor2 = colorOf(coder.decodeObjectForKey(keys.fillColor2));
        mFillAngle = coder.decodeFloatForKey(keys.fillAngle);
    }
    if (isImageFill(mFill)) {
        mFillImageOrigin = quint32(coder.decodeIntForKey(keys.fillImageOrigin));
        mFillImageName = decodeOptionalString(coder, keys.fillImageName);
        // A named picture is found by its name: an embedded one beside it is
        // not read.
        if (!isNamedOrigin(mFillImageOrigin))
            mFillImage = imageOf(coder.decodeObjectForKey(keys.fillImage));
        mFillImagePosition = quint32(coder.decodeIntForKey(keys.fillImagePosition));
        // Read for both picture fills when present, although the writer stores it for only one of
        // them.
        if (coder.containsValueForKey(keys.fillImageAlpha))
            mFillImageAlpha = coder.decodeFloatForKey(keys.fillImageAlpha);
    }

    mStroke = quint32(coder.decodeIntForKey(keys.stroke));
    mStrokeImage = {};
    mStrokeImageName = QString();
    mStrokeImageOrigin = 0;
    // Older codes carry the origin in the code itself. 0x20002, for example, becomes stroke
    // 0x20000 with origin 2, and the next save writes that newer form. Both origins are named, so
    // no embedded picture is looked for.
    if (mStroke == kStrokeFrameImageBuiltIn || mStroke == kStrokeFrameImagePersonal) {
        mStrokeImageOrigin = mStroke == kStrokeFrameImageBuiltIn ? kImageOriginBuiltIn : kImageOriginPersonal;
        mStroke = kStrokeFrameImage;
        mStrokeImageName = decodeOptionalString(coder, keys.strokeImageName);
    } else if (mStroke == kStrokeFrameImage) {
        mStrokeImageOrigin = quint32(coder.decodeIntForKey(keys.strokeImageOrigin));
        mStrokeImageName = decodeOptionalString(coder, keys.strokeImageName);
        if (!isNamedOrigin(mStrokeImageOrigin))
            mStrokeImage = imageOf(coder.decodeObjectForKey(keys.strokeImage));
    }
}
