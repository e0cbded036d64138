/*
 * Turns a map of print attributes into typed settings and page geometry, and archives that map.
 * Each getter checks what is stored when it is asked and falls back to a default, so odd values
 * read from an archive are tolerated here and not refused on loading. The setters all end in
 * setAttribute(), and the paper and page rectangles are computed afresh from the getters. The one
 * piece of global state is the optional override behind sharedPrintInfo(), guarded by a mutex; a
 * single object has no lock of its own.
 */
#include "platform/QVPrintInfo.h"

#include "platform/QVKeyedArchiver.h"

#include <QLocale>
#include <QMutex>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

const QVRegisterClass<QVPrintInfo> registerPrintInfo(QStringLiteral("NSPrintInfo"),
                                                     {QStringLiteral("NSPrintInfo"),
                                                      QStringLiteral("NSObject")});

// The platform's margins when none is set: an inch at the sides, an inch
// and a quarter above and below.
constexpr double kSideMargin = 72;
constexpr double kEndMargin = 90;

QMutex sharedMutex;
// Built on first use, so it does not depend on the order of static initialization. The mutex must
// be held for as long as the returned reference is used.
std::optional<QVPrintInfo> &sharedOverride()
{
    static std::optional<QVPrintInfo> info;
    return info;
}

// Text is judged here because QVariant::toBool() takes any string but an empty one, "0" and
// "false" as true, "NO" included. Here "yes", "True" and "1" are true, while "NO", "0.0" and
// unknown words are false.
bool boolOf(const QVariant &value, bool defaultValue)
{
    if (!value.isValid())
        return defaultValue;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 ||
            text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok && number != 0;
    }
    return value.toBool();
}

} // namespace

QVPrintInfo QVPrintInfo::sharedPrintInfo()
{
    {
        // The copy is made before the lock is released, so the caller never holds a reference into
        // the shared value.
        QMutexLocker locker(&sharedMutex);
        if (sharedOverride())
            return *sharedOverride();
    }
    QVPrintInfo info;
    // Only the US system selects Letter; the UK imperial one gets A4 like the metric locales.
    const bool letter = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    info.setPaperName(letter ? QStringLiteral("Letter") : QStringLiteral("A4"));
    info.setPaperSize(letter ? letterSize() : a4Size());
    info.setOrientation(Portrait);
    info.setScalingFactor(1);
    info.setMargins(kSideMargin, kEndMargin, kSideMargin, kEndMargin);
    info.setHorizontalPagination(ClipPagination);
    info.setVerticalPagination(AutoPagination);
    info.setHorizontallyCentered(true);
    info.setVerticallyCentered(true);
    return info;
}

void QVPrintInfo::setSharedPrintInfo(const QVPrintInfo *info)
{
    QMutexLocker locker(&sharedMutex);
    // The settings are copied, so the caller keeps its object and later changes to it have no
    // effect here.
    if (info)
        sharedOverride() = *info;
    else
        sharedOverride().reset();
}

void QVPrintInfo::setAttribute(const QString &key, const QVariant &value)
{
    if (value.isValid())
        mAttributes.insert(key, value);
    else
        mAttributes.remove(key);
}

double QVPrintInfo::number(QLatin1StringView key, double defaultValue) const
{
    const QVariant value = mAttributes.value(key);
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    // Numeric text converts too, so "72" reads as 72; other text, infinity and NaN give the
    // default.
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? number : defaultValue;
}

double QVPrintInfo::margin(QLatin1StringView key) const
{
    // Any key other than left and right gets the default for top and bottom.
    const bool side = key == kLeftMarginKey || key == kRightMarginKey;
    const double value = number(key, side ? kSideMargin : kEndMargin);
    // A negative margin becomes 0, not the default.
    return value < 0 ? 0 : value;
}

QString QVPrintInfo::paperName() const
{
    return mAttributes.value(kPaperNameKey).toString();
}

void QVPrintInfo::setPaperName(const QString &name)
{
    // An empty name removes the key instead of storing an empty string.
    setAttribute(kPaperNameKey, name.isEmpty() ? QVariant() : QVariant(name));
}

QSizeF QVPrintInfo::paperSize() const
{
    // A missing key yields empty text, which does not parse and so ends as an invalid size of -1
    // by -1.
    const QSizeF size = sizeFromString(mAttributes.value(kPaperSizeKey).toString());
    return size.isValid() ? size : QSizeF();
}

void QVPrintInfo::setPaperSize(const QSizeF &size)
{
    // Zero sides count as valid and are stored; a negative side removes the key.
    setAttribute(kPaperSizeKey, size.isValid() ? QVariant(stringFromSize(size)) : QVariant());
}

QVPrintInfo::Orientation QVPrintInfo::orientation() const
{
    // Compared as doubles, so a stored 1.5 is portrait and is not truncated to landscape.
    return number(kOrientationKey, Portrait) == double(Landscape) ? Landscape : Portrait;
}

void QVPrintInfo::setOrientation(Orientation orientation)
{
    // Stored as a plain 64-bit integer, the form property lists use for integers, and not as the
    // enum type.
    setAttribute(kOrientationKey, qint64(orientation));
}

double QVPrintInfo::scalingFactor() const
{
    const double factor = number(kScalingFactorKey, 1);
    return factor > 0 ? factor : 1;
}

void QVPrintInfo::setScalingFactor(double factor)
{
    setAttribute(kScalingFactorKey, factor);
}

double QVPrintInfo::leftMargin() const
{
    return margin(kLeftMarginKey);
}

void QVPrintInfo::setLeftMargin(double margin)
{
    setAttribute(kLeftMarginKey, margin);
}

double QVPrintInfo::rightMargin() const
{
    return margin(kRightMarginKey);
}

void QVPrintInfo::setRightMargin(double margin)
{
    setAttribute(kRightMarginKey, margin);
}

double QVPrintInfo::topMargin() const
{
    return margin(kTopMarginKey);
}

void QVPrintInfo::setTopMargin(double margin)
{
    setAttribute(kTopMarginKey, margin);
}

double QVPrintInfo::bottomMargin() const
{
    return margin(kBottomMarginKey);
}

void QVPrintInfo::setBottomMargin(double margin)
{
    setAttribute(kBottomMarginKey, margin);
}

void QVPrintInfo::setMargins(double left, double top, double right, double bottom)
{
    setLeftMargin(left);
    setTopMargin(top);
    setRightMargin(right);
    setBottomMargin(bottom);
}

QVPrintInfo::Pagination QVPrintInfo::horizontalPagination() const
{
    // Missing or unknown values clip across the page, whereas verticalPagination() falls back to
    // automatic.
    const double value = number(kHorizontalPaginationKey, ClipPagination);
    return value == double(FitPagination)    ? FitPagination
           : value == double(AutoPagination) ? AutoPagination
                                             : ClipPagination;
}

void QVPrintInfo::setHorizontalPagination(Pagination pagination)
{
    setAttribute(kHorizontalPaginationKey, qint64(pagination));
}

QVPrintInfo::Pagination QVPrintInfo::verticalPagination() const
{
    const double value = number(kVerticalPaginationKey, AutoPagination);
    return value == double(FitPagination)    ? FitPagination
           : value == double(ClipPagination) ? ClipPagination
                                             : AutoPagination;
}

void QVPrintInfo::setVerticalPagination(Pagination pagination)
{
    setAttribute(kVerticalPaginationKey, qint64(pagination));
}

bool QVPrintInfo::isHorizontallyCentered() const
{
    return boolOf(mAttributes.value(kHorizontallyCenteredKey), true);
}

void QVPrintInfo::setHorizontallyCentered(bool centred)
{
    setAttribute(kHorizontallyCenteredKey, centred);
}

bool QVPrintInfo::isVerticallyCentered() const
{
    return boolOf(mAttributes.value(kVerticallyCenteredKey), true);
}

void QVPrintInfo::setVerticallyCentered(bool centred)
{
    setAttribute(kVerticallyCenteredKey, centred);
}

QSizeF QVPrintInfo::orientedPaperSize() const
{
    const QSizeF size = paperSize();
    // The stored size stays as set and only the reading is turned: Letter, 612 by 792, gives 792
    // by 612 in landscape.
    return orientation() == Landscape ? size.transposed() : size;
}

QSizeF QVPrintInfo::imageablePageSize() const
{
    const QSizeF paper = orientedPaperSize();
    const double width = paper.width() - leftMargin() - rightMargin();
    const double height = paper.height() - topMargin() - bottomMargin();
    // Letter with the default margins leaves 468 by 612. An unset paper has negative sides and
    // ends here as well.
    if (width <= 0 || height <= 0)
        return {};
    return {width, height};
}

double QVPrintInfo::roundHalfUp(double value)
{
    // std::round() would move halves away from zero: -2.5 gives -2 here, not -3.
    return std::floor(value + 0.5);
}

QRectF QVPrintInfo::pageRect() const
{
    const QSizeF paper = orientedPaperSize();
    const double left = roundHalfUp(leftMargin());
    const double top = roundHalfUp(topMargin());
    // Only the left and top margins are rounded before subtracting. With a width of 100 and side
    // margins of 10.4, 100 - 10 - 10.4 = 79.6 gives 80, where unrounded margins would give 79.
    return QRectF(left, top, roundHalfUp(paper.width() - left - rightMargin()),
                  roundHalfUp(paper.height() - top - bottomMargin()));
}

QRectF QVPrintInfo::paperRect() const
{
    const QSizeF paper = orientedPaperSize();
    return QRectF(0, 0, roundHalfUp(paper.width()), roundHalfUp(paper.height()));
}

QString QVPrintInfo::stringFromSize(const QSizeF &size)
{
    // These placeholders format in the C locale, so a decimal comma can't be confused with the
    // separator. Twelve significant digits keep A4 as {595.2756, 841.8898}.
    return QStringLiteral("{%1, %2}").arg(size.width(), 0, 'g', 12).arg(size.height(), 0, 'g', 12);
}

QSizeF QVPrintInfo::sizeFromString(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*\{\s*([^,{}\s]+)\s*,\s*([^,{}\s]+)\s*\}\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    bool okWidth = false, okHeight = false;
    const double width = match.captured(1).toDouble(&okWidth);
    const double height = match.captured(2).toDouble(&okHeight);
    if (!okWidth || !okHeight || !std::isfinite(width) || !std::isfinite(height) || width < 0 || height < 0)
        return {};
    return {width, height};
}

void QVPrintInfo::encodeWithCoder(QVKeyedArchiver &coder) const
{
    // The whole map is written, so unknown keys survive a round trip.
    coder.encodeObjectForKey(QVariant(mAttributes), kAttributesKey);
}

void QVPrintInfo::initWithCoder(QVKeyedUnarchiver &coder)
{
    const QVariant attributes = coder.decodeObjectForKey(kAttributesKey);
    // The dictionary may arrive as a plain map or as a QVDictionaryValue. Anything else clears the
    // map, so no earlier attributes remain and every getter answers its default.
    if (attributes.typeId() == QMetaType::QVariantMap)
        mAttributes = attributes.toMap();
    else if (attributes.canConvert<QVDictionaryValue>() &&
             attributes.metaType() == QMetaType::fromType<QVDictionaryValue>())
        mAttributes = attributes.value<QVDictionaryValue>().toMap();
    else
        mAttributes.clear();
}
