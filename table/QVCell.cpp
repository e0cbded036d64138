#include "table/QVCell.h"

#include "values/QVDateFormatter.h"
#include "values/QVNumberFormatter.h"
#include "values/gui/QVColorAdditions.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>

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
        return frame.x() + frame.width() - width - kRightMargin;
    case AlignCenter:
        return frame.x() + (frame.width() - width) * 0.5;
    default:
        return frame.x() + kLeftMargin;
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

QString QVCell::shownText(const QString &text, const QRectF &frame, qreal *width) const
{
    const QFontMetricsF metrics(mFont);
    *width = metrics.horizontalAdvance(text);
    // A date too long for its column reads from its start and ends with an
    // ellipsis, as the program's other cut texts do, rather than losing
    // both ends to the column's edges when it is centred.
    const qreal room = frame.width() - kLeftMargin - kRightMargin;
    if (*width <= room || !dynamic_cast<const QVDateFormatter *>(mFormatter.get()))
        return text;
    const QString cut = metrics.elidedText(text, Qt::ElideRight, std::max<qreal>(room, 0));
    *width = metrics.horizontalAdvance(cut);
    return cut;
}

qreal QVCell::shownOrigin(const QString &text, const QString &shown, const QRectF &frame, qreal width) const
{
    return shown != text ? frame.x() + kLeftMargin : textOrigin(frame, width);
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
    qreal width = 0;
    const QString shown = shownText(text, frame, &width);
    painter.drawText(QPointF(shownOrigin(text, shown, frame, width), baseLineY(frame.y())), shown);
    painter.restore();
}

QRectF QVCell::drawingRectForObjectValue(const QRectF &frame, const QVariant &value) const
{
    if (!mFormatter)
        return QRectF();
    const QString text = mFormatter->stringForObjectValue(value);
    if (text.isEmpty())
        return QRectF();
    qreal width = 0;
    const QString shown = shownText(text, frame, &width);
    return QRectF(shownOrigin(text, shown, frame, width), frame.y(), width, frame.height());
}
