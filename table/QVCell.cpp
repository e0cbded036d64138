#include "table/QVCell.h"

#include "values/QVNumberFormatter.h"
#include "values/gui/QVColorAdditions.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <cmath>

QString QVCell::stringForValue(const QVariant &value) const
{
    if (!value.isValid())
        return QString();
    if (mFormatter)
        return mFormatter->stringForObjectValue(value);
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        // A number without a format, in the running language's figures.
        return std::isnan(number) ? QString()
                                  : QLocale().toString(number, 'g', QLocale::FloatingPointShortest);
    }
    return value.toString();
}

QColor QVCell::colorForValue(const QVariant &value) const
{
    if (const auto *numbers = dynamic_cast<const QVNumberFormatter *>(mFormatter.get());
        numbers && numbers->negativeColor()) {
        const QVAttributedString text = numbers->attributedStringForObjectValue(value);
        if (!text.runs.isEmpty() && text.runs.first().hasColor)
            return QVColorAdditions::qvColorFromValue(text.runs.first().color);
    }
    return mTextColor;
}

void QVCell::setScaleFactor(float factor)
{
    scaleFont(factor);
    mBaseLine *= factor;
}

qreal QVCell::heightOfText(const QString &text) const
{
    return QFontMetricsF(mFont).size(Qt::TextSingleLine, text).height();
}

qreal QVCell::defaultLineHeight() const
{
    const QString text = stringValue();
    return heightOfText(text.isEmpty() ? QStringLiteral("Texte") : text);
}

qreal QVCell::defaultLineWidth() const
{
    const QString text = stringValue();
    if (text.isEmpty())
        return 0;
    return QFontMetricsF(mFont).horizontalAdvance(text) + 3;
}

qreal QVCell::textOrigin(const QRectF &frame, qreal width) const
{
    switch (mAlignment) {
    case AlignRight:
        return frame.x() + frame.width() - width - 2;
    case AlignCenter:
        return frame.x() + (frame.width() - width) * 0.5;
    default:
        return frame.x() + 3;
    }
}

qreal QVCell::baseLineY(qreal top) const
{
    // The text's line starts `baseLine` minus its height minus the
    // (negative) descender below the top; its baseline lies one ascent
    // lower, and a line's height is its ascent and descent: `baseLine` below
    // the top, whatever the font.
    return top + mBaseLine;
}

void QVCell::drawWithFrame(QPainter &painter, const QRectF &frame, const QVariant &value,
                           const QWidget *) const
{
    const QString text = stringForValue(value);
    if (text.isEmpty())
        return;
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.setFont(mFont);
    const QColor color = colorForValue(value);
    painter.setPen(color.isValid() ? color : QColor(Qt::black));
    const QFontMetricsF metrics(mFont);
    const qreal width = metrics.horizontalAdvance(text);
    painter.drawText(QPointF(textOrigin(frame, width), baseLineY(frame.y())), text);
    painter.restore();
}

QRectF QVCell::drawingRectForObjectValue(const QRectF &frame, const QVariant &value) const
{
    if (!mFormatter)
        return QRectF();
    const QString text = mFormatter->stringForObjectValue(value);
    if (text.isEmpty())
        return QRectF();
    const qreal width = QFontMetricsF(mFont).horizontalAdvance(text);
    return QRectF(textOrigin(frame, width), frame.y(), width, frame.height());
}
