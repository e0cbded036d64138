// Colours dropped on the grid: the vertical grid lines, the data rows, the
// break rows and the total row take a colour of the current style, as text
// or as background depending on where it lands. Each drop is one step that
// sets its attributes together. A break row's or the total row's colour
// comes with its switch turned on; the grid lines and the data rows take
// the colour alone, leaving their switches as the person set them.
#include "document/QVListDocument.h"

#include "model/QVBreakLine.h"
#include "model/QVBreaks.h"
#include "model/QVList.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"

namespace {

using A = QVStyleAttributes;
using Attributes = QVListDocument::StyleAttributeValues;

Attributes switchedOn(QLatin1StringView flag, QLatin1StringView key, const QVColorValue &color)
{
    return {{QString(flag), true}, {QString(key), QVariant::fromValue(color)}};
}

// The kind of a break row: the break line's mask, 0 without a line.
quint32 breakMaskOfEntry(const QVList &list, qint32 entry)
{
    const QVBreaksPtr &breaks = list.currentBreaks();
    if (!breaks || entry >= 0)
        return 0;
    const QVBreakLinePtr line = breaks->breakLineAtPosition(quint32(-qint64(entry)));
    return line ? line->breakMask() : 0;
}

// The place of a data row in its group, counted from 0 after the break row
// above it, as the background drawing counts it.
quint32 ordinalOfDataRow(const QVList &list, quint32 row)
{
    const QVIntegerArray &rows = list.currentRows();
    quint32 ordinal = 0;
    while (row > 0 && rows.intAtLocation(row - 1) >= 0) {
        --row;
        ++ordinal;
    }
    return ordinal;
}

} // namespace

QVListDocument::StyleAttributeValues QVListDocument::rowColorAttributes(quint32 gridRow,
                                                                        const QVColorValue &color,
                                                                        bool onValue, bool shiftDown) const
{
    const QVList &list = *mList;
    const quint32 displayed = list.numberOfDisplayedRows();
    if (gridRow == displayed && hasRowTotal())
        return onValue ? switchedOn(A::kTotalForeground, A::kTotalForegroundColor, color)
                       : switchedOn(A::kTotalBackground, A::kTotalBackgroundColor, color);
    if (gridRow >= displayed)
        return {};
    const qint32 entry = list.currentRows().intAtLocation(gridRow);
    if (entry < 0) {
        switch (breakMaskOfEntry(list, entry)) {
        case 1:
            return onValue ? switchedOn(A::kSousTotalForeground, A::kSousTotalForegroundColor, color)
                           : switchedOn(A::kSousTotalBackground, A::kSousTotalBackgroundColor, color);
        case 2:
            return onValue ? switchedOn(A::kCumulForeground, A::kCumulForegroundColor, color)
                           : switchedOn(A::kCumulBackground, A::kCumulBackgroundColor, color);
        case 4:
            // An empty line has no text: wherever it lands, its background;
            // Shift keeps it from being coloured by mistake.
            if (shiftDown)
                return {};
            return switchedOn(A::kLigneVideBackground, A::kLigneVideBackgroundColor, color);
        default:
            return {};
        }
    }
    const auto colour = [&color](QLatin1StringView key) {
        return Attributes{{QString(key), QVariant::fromValue(color)}};
    };
    if (onValue)
        return colour(A::kForegroundColor);
    const QVariant frequency = list.currentStyleAttribute(QString(A::kAlternateBackgroundFrequence));
    if (!A::isOn(list.currentStyleAttribute(QString(A::kAlternateBackground))) || !frequency.isValid())
        return colour(A::kAlternateBackgroundColor);
    // The rows drawn as alternate rows take the alternate colour, the others
    // the background, with the frequency the drawing uses.
    const double value = A::numberOf(frequency).value_or(0);
    const qint64 n = value >= 2 && value <= 10 ? qint64(value) : 10;
    const quint32 k = ordinalOfDataRow(list, gridRow);
    return colour(k != 0 && qint64(k) % n == n - 1 ? A::kAlternateBackgroundColor : A::kBackgroundColor);
}

bool QVListDocument::commitRowColor(quint32 gridRow, const QVColorValue &color, bool onValue, bool shiftDown)
{
    if (!endEditing())
        return false;
    StyleAttributeValues values = rowColorAttributes(gridRow, color, onValue, shiftDown);
    if (values.empty())
        return false;
    return commitStyleAttributes(std::move(values));
}

bool QVListDocument::commitGridLineColor(const QVColorValue &color)
{
    if (!endEditing())
        return false;
    return commitStyleAttributes({{QString(A::kGridVerticalLineColor), QVariant::fromValue(color)}});
}

// The values the step puts into the style: the new ones, then after each
// swap the ones it replaced, with the changed flags of the style and task.
struct QVListDocument::StyleAttributeStep
{
    StyleAttributeValues values;
    DirtyFlags flags;
    const char *actionKey = "couleur";
    bool adjustBackgroundImage = false;
    bool forward = true;
};

bool QVListDocument::commitStyleAttributes(StyleAttributeValues values, const char *actionKey,
                                           bool adjustBackgroundImage)
{
    const QVStylePtr &current = mList->currentStyle();
    bool changes = false;
    for (const auto &[key, value] : values)
        changes = changes || !current || current->styleAttribute(key) != value;
    if (!changes)
        return false;
    auto step = std::make_shared<StyleAttributeStep>();
    step->values = std::move(values);
    step->flags = prepareDirtyFlags(DirtyComponent::Style);
    step->actionKey = actionKey;
    step->adjustBackgroundImage = adjustBackgroundImage;
    applyStyleAttributeStep(step);
    return true;
}

void QVListDocument::applyStyleAttributeStep(const std::shared_ptr<StyleAttributeStep> &step)
{
    if (!mList->currentStyle())
        mList->setCurrentStyle(std::make_shared<QVStyle>());
    QVStyle &style = *mList->currentStyle();
    for (auto &[key, value] : step->values) {
        QVariant previous = style.styleAttribute(key);
        style.setStyleAttribute(key, value);
        value = std::move(previous);
    }
    if (step->adjustBackgroundImage)
        mList->adjustCurrentStyleBackgroundImage();
    step->forward = !step->forward;
    registerStep([this, step] { applyStyleAttributeStep(step); }, step->actionKey);
    // The flags' change announces the style's.
    carryDirtyFlags(step->flags, !step->forward);
}
