/*
 * Provides the check-box and star editors laid over table cells, turning clicks and keys into the
 * value handed back when the edit ends. Each constructor reads the cell's value from the data
 * source, loads it into the control, frames the control in a white panel and filters its events.
 * Digits change the control directly, keys with a command go to the editing delegate, and the
 * remaining ones reach the control. value() reads the result from the control, except that an
 * empty check-box cell needs two flags to stay empty.
 */
#include "table/QVTableViewEditionViewCheck.h"

#include "table/QVTableColumn.h"
#include "table/QVTableDataSource.h"
#include "table/QVTableView.h"
#include "table/QVTableViewEditingDelegate.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>

// The white panel with a black frame of the check and score editors.
class QVTableViewEditionViewCheckView : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(Qt::black, 3));
        // The pen is 3 wide and centred on its path, so the path lies 1.5 inside the edge; drawn
        // on the edge itself, half the line would be cut off.
        painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
};

// Five stars, the first `score` of them filled; a click on a star sets the
// score to it (a click on the only filled star clears it), a click left of
// the stars clears them and one right of them gives every star.
class QVScoreIndicator : public QWidget
{
public:
    explicit QVScoreIndicator(QWidget *parent = nullptr) : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(5 * 12, 12);
    }
    int score() const { return mScore; }
    void setScore(int score)
    {
        mScore = std::clamp(score, 0, QVTableViewEditionViewScore::kMaximumScore);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A star's square is limited by the height or by a fifth of the width: at 60 by 12 the
        // side is 10 and the row starts at 5. mousePressEvent repeats this sum, and the two must
        // agree or clicks would hit the wrong star.
        const qreal side = std::min<qreal>(height() - 2, width() / 5.0);
        const qreal left = (width() - 5 * side) / 2;
        for (int i = 0; i < QVTableViewEditionViewScore::kMaximumScore; ++i) {
            QPainterPath star;
            const QPointF centre(left + side * (i + 0.5), height() / 2.0);
            // Ten points, 36 degrees apart, start at the top and alternate between the outer
            // radius (even p) and the inner one (odd p).
            for (int p = 0; p < 10; ++p) {
                const qreal radius = (p % 2 ? 0.2 : 0.48) * side;
                const qreal angle = -M_PI / 2 + p * M_PI / 5;
                const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
                p == 0 ? star.moveTo(point) : star.lineTo(point);
            }
            star.closeSubpath();
            painter.setPen(QPen(QColor(90, 90, 90), 0.8));
            painter.setBrush(i < mScore ? QColor(40, 40, 40) : QColor(Qt::white));
            painter.drawPath(star);
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        const qreal side = std::min<qreal>(height() - 2, width() / 5.0);
        const qreal left = (width() - 5 * side) / 2;
        // With side 10 and left 5, x = 27 gives floor(2.2) + 1 = 3. Rounding down matters left of
        // the row: x = 3 gives floor(-0.2) + 1 = 0, which clears, where plain truncation would
        // give star 1.
        const int star = int(std::floor((event->position().x() - left) / side)) + 1;
        if (star < 1)
            setScore(0);
        else if (star > QVTableViewEditionViewScore::kMaximumScore)
            setScore(QVTableViewEditionViewScore::kMaximumScore);
        else
            setScore(star == mScore && star == 1 ? 0 : star);
    }

private:
    int mScore = 0;
};

namespace {

QVariant currentValue(QVTableView &table, qint32 row, qint32 column)
{
    const QVTableColumn *tableColumn = table.tableColumnAt(column);
    if (!tableColumn || !table.dataSource())
        return QVariant();
    return table.dataSource()->objectValueForTableColumnRow(table, *tableColumn, row);
}

QWidget *framedView(QWidget *control)
{
    auto *view = new QVTableViewEditionViewCheckView;
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(4, 2, 4, 2);
    // Adding the control to the layout makes it a child of the panel; the score editor relies on
    // this to recognise the panel by parentWidget().
    layout->addWidget(control, 0, Qt::AlignCenter);
    return view;
}

// The keys both editors share: Enter ends, Escape cancels, the moving keys
// go to the delegate. True when the key was taken.
template <class Editor>
bool endingKey(Editor &editor, QKeyEvent *key, const std::function<bool(int, Qt::KeyboardModifiers)> &command,
               int code)
{
    if (key->key() == Qt::Key_Enter) {
        editor.terminateEdition();
        return true;
    }
    return code >= 0 && command(code, key->modifiers());
}

} // namespace

// ---- check box

QVTableViewEditionViewCheck::QVTableViewEditionViewCheck(QVTableView &table, qint32 row, qint32 column)
    : QVTableViewEditor(table, row, column), mButton(new QCheckBox)
{
    mButton->setObjectName(QStringLiteral("QVTableViewEditionViewCheckButton"));
    // An empty cell (no value, or a number that is not one) shows an
    // unticked box, and stays empty unless the box is used.
    mInitialValue = currentValue(table, row, column);
    bool isNumber = false;
    const double number = mInitialValue.toDouble(&isNumber);
    // NaN converts without complaint and differs from 0, so without the test for it such a cell
    // would show a tick.
    mInitiallyEmpty = !isNumber || std::isnan(number);
    mButton->setChecked(!mInitiallyEmpty && number != 0);
    // Connected after the first setChecked, so loading the cell's value does not count as using
    // the box.
    connect(mButton, &QCheckBox::toggled, this, [this] { mChanged = true; });
    mButton->installEventFilter(this);
    setContentView(framedView(mButton));
}

QWidget *QVTableViewEditionViewCheck::control() const
{
    return mButton;
}

QVariant QVTableViewEditionViewCheck::value() const
{
    if (mInitiallyEmpty && !mChanged)
        return mInitialValue;
    // A cell holding 2 shows a tick and is handed back as 1.0 even when the box is not touched.
    return mButton->isChecked() ? 1.0 : 0.0;
}

void QVTableViewEditionViewCheck::setDigit(bool on)
{
    mButton->setChecked(on);
    // toggled is not sent when the state stays the same, so typing 0 on an unticked box would
    // otherwise leave an empty cell empty instead of giving 0.0.
    mChanged = true;
}

void QVTableViewEditionViewCheck::setObjectValue(const QVariant &value)
{
    setDigit(value.toDouble() != 0);
}

// A forwarded key passes through eventFilter first, since the filter sits on the button, so Enter
// and the moving keys work here too.
void QVTableViewEditionViewCheck::keyDown(QKeyEvent *event)
{
    const QString text = event->text();
    if (text == u"0" || text == u"1")
        setDigit(text == u"1");
    else
        QCoreApplication::sendEvent(mButton, event);
}

bool QVTableViewEditionViewCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mButton || event->type() != QEvent::KeyPress)
        return QVTableViewEditor::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->text() == u"0" || key->text() == u"1") {
        setDigit(key->text() == u"1");
        return true;
    }
    return endingKey(
        *this, key, [this](int c, Qt::KeyboardModifiers m) { return doCommand(c, m); }, commandOfKey(*key));
}

// ---- score

QVTableViewEditionViewScore::QVTableViewEditionViewScore(QVTableView &table, qint32 row, qint32 column)
    : QVTableViewEditor(table, row, column), mIndicator(new QVScoreIndicator)
{
    mIndicator->setObjectName(QStringLiteral("QVTableViewEditionViewScoreLevelIndicator"));
    mIndicator->setScore(int(std::lround(currentValue(table, row, column).toDouble())));
    mIndicator->installEventFilter(this);
    QWidget *view = framedView(mIndicator);
    // The panel around the stars takes clicks too: left of them they clear
    // the score, right of them they give every star.
    view->installEventFilter(this);
    setContentView(view);
}

QWidget *QVTableViewEditionViewScore::control() const
{
    return mIndicator;
}

int QVTableViewEditionViewScore::score() const
{
    return mIndicator->score();
}

void QVTableViewEditionViewScore::setScore(int score)
{
    mIndicator->setScore(score);
}

void QVTableViewEditionViewScore::setObjectValue(const QVariant &value)
{
    const double stars = value.toDouble();
    // NaN is caught before rounding, as lround has no defined result for it. The limits are
    // applied before narrowing to int: 7.2 rounds to 7 and gives 5, -1 gives 0.
    setScore(std::isnan(stars) ? 0 : int(std::clamp(std::lround(stars), 0L, long(kMaximumScore))));
}

QVariant QVTableViewEditionViewScore::value() const
{
    return double(mIndicator->score());
}

void QVTableViewEditionViewScore::keyDown(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'5')
        mIndicator->setScore(text[0].unicode() - u'0');
}

bool QVTableViewEditionViewScore::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the panel's own end sends it events after the stars
    // are gone.
    if (event->type() == QEvent::MouseButtonPress && watched == mIndicator->parentWidget()) {
        // The click and the indicator's geometry are both in the panel's coordinates, so they
        // compare directly. A click above or below the stars leaves the score alone and only moves
        // the focus.
        const qreal x = static_cast<QMouseEvent *>(event)->position().x();
        const QRect stars = mIndicator->geometry();
        if (x < stars.left())
            setScore(0);
        else if (x > stars.right())
            setScore(kMaximumScore);
        mIndicator->setFocus(Qt::MouseFocusReason);
        return true;
    }
    if (watched != mIndicator || event->type() != QEvent::KeyPress)
        return QVTableViewEditor::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'5') {
        keyDown(key);
        return true;
    }
    return endingKey(
        *this, key, [this](int c, Qt::KeyboardModifiers m) { return doCommand(c, m); }, commandOfKey(*key));
}
