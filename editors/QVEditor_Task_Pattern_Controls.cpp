/*
 * Paints and runs the colour wells and number fields of the layout panes, with two helpers for
 * font titles and pop-ups. A colour from the dialog or a drop goes through chooseColor, which
 * shows it and then reports it, while setColor stops at showing. The number field does the same
 * with showValue, and uses one flag to tell typed text from values set by code. Signals are
 * blocked wherever code sets a value, so a refresh is not taken for a user's change.
 */
#include "editors/QVEditor_Task_Pattern_Controls.h"

#include "editors/QVEditorTexts.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {
constexpr QSize kSwatchSize(30, 14);
} // namespace

QVPatternColorWell::QVPatternColorWell(QWidget *parent) : QToolButton(parent)
{
    setAcceptDrops(true);
    setIconSize(kSwatchSize);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setToolTip(QVEditorText("QVEditor_Task_Style_Choose_Color"));
    connect(this, &QToolButton::clicked, this, &QVPatternColorWell::openColorDialog);
    updateSwatch();
}

void QVPatternColorWell::setColor(const QColor &color)
{
    // An unchanged colour needs no new pixmap, unless no icon has been drawn yet.
    if (color == mColor && !icon().isNull())
        return;
    mColor = color;
    updateSwatch();
}

void QVPatternColorWell::chooseColor(const QColor &color)
{
    // An invalid colour leaves the shown one in place and reports nothing.
    if (!color.isValid())
        return;
    setColor(color);
    emit colorChosen(color);
}

void QVPatternColorWell::changeEvent(QEvent *event)
{
    // The icon is a painted pixmap with its own paler look when disabled, so it must be painted
    // again here.
    if (event->type() == QEvent::EnabledChange)
        updateSwatch();
    QToolButton::changeEvent(event);
}

void QVPatternColorWell::dragEnterEvent(QDragEnterEvent *event)
{
    // Without this acceptance Qt delivers no drop to the well.
    if (isEnabled() && event->mimeData()->hasColor())
        event->acceptProposedAction();
}

void QVPatternColorWell::dropEvent(QDropEvent *event)
{
    const QColor color = qvariant_cast<QColor>(event->mimeData()->colorData());
    // Checked again because the well may have been disabled during the drag.
    if (!isEnabled() || !color.isValid())
        return;
    event->acceptProposedAction();
    chooseColor(color);
}

void QVPatternColorWell::openColorDialog()
{
    // Non-modal, so that the table stays in view while a colour is tried.
    auto *dialog = new QColorDialog(mColor.alpha() == 0 ? QColor(Qt::white) : mColor, window());
    // Nothing here keeps the dialog, so it frees itself on closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    // The dialog belongs to the window and can outlive the well; the guarded pointer then turns
    // null.
    QPointer<QVPatternColorWell> self(this);
    connect(dialog, &QColorDialog::colorSelected, dialog, [self](const QColor &color) {
        if (self && self->isEnabled())
            self->chooseColor(color);
    });
    dialog->show();
}

void QVPatternColorWell::updateSwatch()
{
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels but painted in logical ones: at ratio 2 it is 60 by 28
    // for a swatch of 30 by 14.
    QPixmap pixmap(kSwatchSize * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The half-unit inset, from 0.5 to 29.5 across, keeps the one-wide outline inside the pixmap.
    const QRectF frame = QRectF(QPointF(0, 0), QSizeF(kSwatchSize)).adjusted(0.5, 0.5, -0.5, -0.5);
    const int grey = isEnabled() ? 110 : 175;
    if (mColor.isValid() && mColor.alpha() > 0) {
        QColor shown = mColor;
        if (!isEnabled())
            shown.setAlphaF(shown.alphaF() * 0.45f);
        painter.fillRect(frame, shown);
    } else {
        // The clear colour: an empty swatch, crossed out.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(200, 40, 40, isEnabled() ? 255 : 120), 1.2));
        painter.drawLine(frame.bottomLeft(), frame.topRight());
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.setPen(QColor(grey, grey, grey));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    setIcon(QIcon(pixmap));
}

// ---- the number field

QVPatternNumberField::QVPatternNumberField(QWidget *parent) : QDoubleSpinBox(parent)
{
    setDecimals(2);
    setRange(0, 100);
    // Holds valueChanged back until editing ends, instead of sending it at each key.
    setKeyboardTracking(false);
    setAlignment(Qt::AlignRight);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Fields of one width line up under each other in every pane.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedWidth(86);
    // textEdited comes from the user's typing only, not from text set by code.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { mEdited = true; });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        // Leaving the field sends what was typed, once.
        if (!mEdited)
            return;
        // Cleared before the signal, so that Return followed by leaving the field reports once.
        mEdited = false;
        emit editingEnded();
    });
}

void QVPatternNumberField::showValue(double value)
{
    const QSignalBlocker block(this);
    setValue(value);
    mEdited = false;
}

void QVPatternNumberField::setStepperRange(double minimum, double maximum)
{
    mStepperMinimum = minimum;
    mStepperMaximum = maximum;
}

void QVPatternNumberField::stepBy(int steps)
{
    // The stepper holds whole values: a step starts from the field's whole part.
    const double next = std::clamp(std::trunc(value()) + steps * singleStep(), mStepperMinimum,
                                   std::max(mStepperMinimum, mStepperMaximum));
    {
        const QSignalBlocker block(this);
        // With steps of 1, 2.75 goes up to 3 and down to 1. The second truncation keeps the value
        // whole when a bound is not: an upper bound of 7.5 gives 7.
        setValue(std::trunc(next));
    }
    // The step has replaced any typed text, so leaving the field has nothing more to report.
    mEdited = false;
    emit stepped();
}

QString QVPatternNumberField::textFromValue(double value) const
{
    // Whole values without decimals, others with what they need.
    QString text = locale().toString(value, 'f', decimals());
    const QChar point = locale().decimalPoint().at(0);
    // Only digits after a decimal point are trimmed: 12.50 becomes 12.5 and 12.00 becomes 12, but
    // 100 without decimals keeps its zeros.
    if (text.contains(point)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(1);
    }
    return text;
}

// ---- helpers

QString QVPatternControls::fontButtonTitle(const std::optional<QFont> &font)
{
    if (!font)
        return QString();
    // A font sized in pixels has a point size of -1, so its pixel size is shown instead.
    const qreal size = font->pointSizeF() > 0 ? font->pointSizeF() : font->pixelSize();
    return QStringLiteral("%1 (%2)").arg(font->family()).arg(int(size));
}

int QVPatternControls::selectItemWithTag(QComboBox &popUp, qint64 tag)
{
    int index = -1;
    for (int i = 0; i < popUp.count(); ++i) {
        const QVariant data = popUp.itemData(i);
        // An item without data would convert to 0 and wrongly match tag 0. The first of several
        // matches wins.
        if (data.isValid() && data.toLongLong() == tag) {
            index = i;
            break;
        }
    }
    // An empty pop-up ends with index -1.
    if (index < 0)
        index = popUp.count() > 0 ? 0 : -1;
    const QSignalBlocker block(&popUp);
    popUp.setCurrentIndex(index);
    return index;
}
