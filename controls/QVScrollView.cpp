#include "controls/QVScrollView.h"

#include "appearance/QVRelief.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"

#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// The count's label: its text over the relief of the row-count bar, framed
// by a grey line.
class LineCountLabel : public QLabel
{
public:
    explicit LineCountLabel(QWidget *parent) : QLabel(parent) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter painter(this);
            QVRelief::sharedManager().drawBreakInRect(painter, QRectF(rect()), 0x10001,
                                                      QColor::fromRgbF(0.91, 0.91, 0.91), 1.0);
            painter.setPen(QColor::fromRgbF(0.5, 0.5, 0.5));
            painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        QLabel::paintEvent(event);
    }
};

QString localized(const char *key)
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromLatin1(key), QString());
}

// A count with the digits grouped as the running language groups them, so
// that a million rows read at a glance.
QString grouped(int number)
{
    return qvFigure(number);
}

// "%d sur %d" filled with the two numbers, in order.
QString shownOfTotal(int shown, int total)
{
    QString text = localized("%d sur %d");
    for (int number : {shown, total}) {
        const qsizetype at = text.indexOf(QLatin1String("%d"));
        if (at >= 0)
            text.replace(at, 2, grouped(number));
    }
    return text;
}

} // namespace

QVScrollView::QVScrollView(QWidget *parent) : QAbstractScrollArea(parent) {}

QString QVScrollView::lineCountText(int n)
{
    // No row shown: the grid itself is empty, the label stays blank rather
    // than count nothing.
    if (n == 0)
        return QString();
    if (n == 1)
        return localized("1 ligne");
    return localized("%d lignes").replace(QLatin1String("%d"), grouped(n));
}

QString QVScrollView::lineCountText(int shown, int total)
{
    if (shown == 0)
        return QString();
    if (shown != total)
        return shownOfTotal(shown, total);
    return lineCountText(shown);
}

void QVScrollView::installLineCount()
{
    if (mLineCount)
        return;
    auto *label = new LineCountLabel(this);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setFocusPolicy(Qt::NoFocus);
    label->setContentsMargins(6, 0, 6, 0);
    // The width of the longest count, fixed once in the running language:
    // lists of up to ten million rows.
    label->setText(shownOfTotal(9999999, 9999999));
    label->setFixedWidth(label->sizeHint().width());
    label->clear();
    mLineCount = label;
    addScrollBarWidget(label, Qt::AlignLeft);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void QVScrollView::updateLineCount(int n)
{
    if (mLineCount)
        mLineCount->setText(lineCountText(n));
}

void QVScrollView::updateLineCountInLineNumber(int shown, int total)
{
    if (mLineCount)
        mLineCount->setText(lineCountText(shown, total));
}

void QVScrollView::wheelEvent(QWheelEvent *event)
{
    if (mScrollViewUnlocked) {
        mScrollViewUnlocked->wheelEvent(event);
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void QVScrollView::scrollContentsBy(int dx, int dy)
{
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    if (dx != 0)
        emit horizontallyScrolled();
}
