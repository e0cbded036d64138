#include "table/QVCell.h"

#include "values/QVDateFormatter.h"
#include "values/QVNumberFormatter.h"
#include "values/gui/QVColorAdditions.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QStringList>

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
    const QString text = oneLineText(stringValue());
    if (text.isEmpty())
        return 0;
    return QFontMetricsF(mFont).horizontalAdvance(text) + 3;
}

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The lines of a text: a break of any kind (LF, CR, CR LF, the line and
// paragraph separators) ends one.
QStringList linesOf(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text.at(i)))
            continue;
        lines.append(text.mid(start, i - start));
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
    return lines;
}

} // namespace

QString QVCell::oneLineText(const QString &text)
{
    if (std::none_of(text.begin(), text.end(), isLineBreak))
        return text;
    return linesOf(text).join(u' ');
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
    // both ends to the column's edges when it is centred. So does a number:
    // cut at its left edge, 20 617 214,25 would read as another amount,
    // 0 617 214,25.
    const qreal room = frame.width() - kLeftMargin - kRightMargin;
    if (*width <= room || (!dynamic_cast<const QVDateFormatter *>(mFormatter.get()) &&
                           !dynamic_cast<const QVNumberFormatter *>(mFormatter.get())))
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
    const QFontMetricsF metrics(mFont);
    if (std::none_of(text.begin(), text.end(), isLineBreak)) {
        qreal width = 0;
        const QString shown = shownText(text, frame, &width);
        painter.drawText(QPointF(shownOrigin(text, shown, frame, width), baseLineY(frame.y())), shown);
        painter.restore();
        return;
    }
    // A text of several lines shows as many as the row's height holds, the
    // block centred as one line is, the last shown holding the rest; in a
    // row of one line its breaks show as spaces: the words around a break
    // never run together.
    QStringList lines = linesOf(text);
    const qreal lineHeight = std::max<qreal>(1, metrics.height());
    const qsizetype room =
        std::max<qsizetype>(1, qsizetype(std::floor((frame.height() + 0.01) / lineHeight)));
    if (lines.size() > room) {
        const QString rest = lines.mid(room - 1).join(u' ');
        lines = lines.mid(0, room - 1);
        lines.append(rest);
    }
    qreal baseLine = baseLineY(frame.y());
    if (lines.size() > 1)
        baseLine =
            frame.y() + std::round((frame.height() - lines.size() * lineHeight) / 2) + metrics.ascent();
    for (const QString &line : std::as_const(lines)) {
        painter.drawText(QPointF(textOrigin(frame, metrics.horizontalAdvance(line)), baseLine), line);
        baseLine += lineHeight;
    }
    painter.restore();
}

QRectF QVCell::drawingRectForObjectValue(const QRectF &frame, const QVariant &value) const
{
    if (!mFormatter)
        return QRectF();
    const QString text = oneLineText(mFormatter->stringForObjectValue(value));
    if (text.isEmpty())
        return QRectF();
    qreal width = 0;
    const QString shown = shownText(text, frame, &width);
    return QRectF(shownOrigin(text, shown, frame, width), frame.y(), width, frame.height());
}
