/*
 * Measures and paints the pill that stands for a token in a text, and moves the token's font and
 * colour to and from archives. cellSize and drawWithFrame belong together: the fixed margins the
 * one adds are those the other draws in, and both fall back on the same default font when the
 * token has none. The coder helpers leave the title out, so a subclass has to archive it itself.
 */
#include "graphics/QVLabelTextTokenCell.h"

#include "graphics/QVLabelTextView.h"

#include "graphics/QVPicture.h"
#include "platform/QVKeyedArchiver.h"
#include "values/gui/QVFontAdditions.h"
#include "values/gui/QVImageCache.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// The platform's small system font size.
constexpr qreal kSmallSystemFontSize = 11;

} // namespace

QVLabelTextTokenCell::QVLabelTextTokenCell() : mTextFont(defaultTextFont()), mTextColor(Qt::black) {}

QVLabelTextTokenCell::~QVLabelTextTokenCell() = default;

QFont QVLabelTextTokenCell::defaultTextFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(kSmallSystemFontSize);
    return font;
}

QVLabelTextView *QVLabelTextTokenCell::textView() const
{
    return mTextView;
}

void QVLabelTextTokenCell::setTextView(QVLabelTextView *view)
{
    mTextView = view;
}

QSizeF QVLabelTextTokenCell::cellSize() const
{
    const QFontMetricsF metrics(mTextFont.value_or(defaultTextFont()));
    // The 30 covers the 7 before the name and the room behind it where the hovered token's arrow
    // goes, so hovering does not change the width. A name 50 wide gives a frame of 80: the name
    // ends at 57, the arrow starts at 65.
    return QSizeF(metrics.horizontalAdvance(mTitle) + 30, metrics.height() + 4);
}

void QVLabelTextTokenCell::drawWithFrame(QPainter &painter, const QRectF &frame,
                                         std::optional<float> opacity) const
{
    const float o = opacity.value_or(mOpacity);
    const auto faded = [o](QColor color) {
        // At 100 the colour passes unchanged, with its own alpha. Other values are clamped: 40
        // gives an alpha of 0.4, 150 gives 1.
        if (o != 100)
            color.setAlphaF(std::clamp(o / 100.0f, 0.0f, 1.0f));
        return color;
    };
    const qreal x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
    // A frame 20 high gives a radius of 8 and a pill 16 high, its ends half circles; one under 4
    // high would give a negative radius.
    const qreal r = std::max(0.0, (h - 4) / 2);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(x + 2, y + 2, std::max(0.0, w - 6), 2 * r), r, r);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(faded(QColor(164, 189, 236)), 1));
    painter.setBrush(faded(mMouseEntered ? QColor(187, 206, 241) : QColor(222, 231, 248)));
    painter.drawPath(pill);
    const QFont font = mTextFont.value_or(defaultTextFont());
    painter.setFont(font);
    painter.setPen(faded(mTextColor.isValid() ? mTextColor : QColor(Qt::black)));
    const QFontMetricsF metrics(font);
    painter.drawText(QPointF(x + 7, y + 2 + metrics.ascent()), mTitle);
    if (mMouseEntered) {
        const QImage arrow = QVImageCache::sharedCache().imageWithName(QStringLiteral("i_arrwUp.tiff"));
        if (!arrow.isNull()) {
            const QSizeF size = arrow.deviceIndependentSize();
            painter.drawImage(QPointF(x + w - 15, y + 2 + (h - 4 - size.height()) / 2), arrow);
        }
    }
    painter.restore();
}

QStringList QVLabelTextTokenCell::archiveClassChain() const
{
    return {archiveClassName(), QStringLiteral("NSButtonCell"), QStringLiteral("NSActionCell"),
            QStringLiteral("NSCell"), QStringLiteral("NSObject")};
}

void QVLabelTextTokenCell::encodeCommonWithCoder(QVKeyedArchiver &coder) const
{
    // A token without a font writes no key, and so comes back with the default font instead of
    // none.
    if (mTextFont)
        coder.encodeObjectForKey(QVariant::fromValue(QVFontAdditions::qvFontValueFromFont(*mTextFont)),
                                 kFontKey);
    if (mTextColor.isValid())
        coder.encodeObjectForKey(QVariant::fromValue(QVPicture::valueFromColor(mTextColor)), kColorKey);
}

void QVLabelTextTokenCell::initCommonWithCoder(QVKeyedUnarchiver &coder)
{
    // The defaults are set first, so a missing key or a value of another type leaves the token
    // with a usable font.
    mTextFont = defaultTextFont();
    if (coder.containsValueForKey(kFontKey)) {
        const QVariant font = coder.decodeObjectOfClassesForKey({QStringLiteral("NSFont")}, kFontKey);
        if (font.metaType() == QMetaType::fromType<QVFontValue>()) {
            QVFontValue value = font.value<QVFontValue>();
            // A size no text is set in is taken for the default.
            if (!std::isfinite(value.size) || value.size <= 0 || value.size > 1000)
                value.size = kSmallSystemFontSize;
            mTextFont = QVFontAdditions::qvFontFromValue(value);
        }
    }
    mTextColor = Qt::black;
    if (coder.containsValueForKey(kColorKey)) {
        const QVariant color = coder.decodeObjectOfClassesForKey({QStringLiteral("NSColor")}, kColorKey);
        if (color.metaType() == QMetaType::fromType<QVColorValue>())
            mTextColor = QVPicture::colorFromValue(color.value<QVColorValue>());
    }
    // The opacity is not archived; a token that is read starts fully opaque.
    mOpacity = 100;
}

void QVLabelTextTokenCell::copyCommonInto(QVLabelTextTokenCell &copy) const
{
    // Opacity, hovered state and view are left out, so the copy keeps its own.
    copy.mTitle = mTitle;
    copy.mTextFont = mTextFont;
    copy.mTextColor = mTextColor;
}
