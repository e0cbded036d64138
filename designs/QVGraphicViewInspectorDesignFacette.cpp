/*
 * Gives the design facettes their grid and contour controls and keeps these in step with the
 * editor view and the user defaults. A user's change goes first to the view, then to the defaults
 * under the key for that editor, then through preferencesDidChange, which saves, notifies and
 * refreshes. The other way, refreshGridAndBorder copies the view's state into the controls. A
 * subclass must call addGridAndBorderRows before the first refresh, because the control pointers
 * are null until then.
 */
#include "designs/QVGraphicViewInspectorDesignFacette.h"

#include "designs/QVInspectorColorButton.h"
#include "designs/QVLabelGraphicView.h"
#include "graphics/QVGraphicView.h"
#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUserDefaults.h"
#include "values/QVMeasure.h"
#include "values/gui/QVColorAdditions.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>

namespace {
// Gives null for a null view as well as for a view of another class, so the key methods below need
// one test for both.
const QVLabelGraphicView *editorOf(QVGraphicView *view)
{
    return qobject_cast<const QVLabelGraphicView *>(view);
}
} // namespace

// The five key methods work alike: a label editor names its own key, and any other view, or none,
// falls back to the sheet editor's. Reading and writing a setting must use the same one.
QString QVGraphicViewInspectorDesignFacette::gridKey() const
{
    const QVLabelGraphicView *editor = editorOf(graphicView());
    return editor ? editor->gridShowUserDefaultsKey() : QStringLiteral("QVGraphicViewSheetEditor - Grid");
}

QString QVGraphicViewInspectorDesignFacette::gridSpacingKey() const
{
    const QVLabelGraphicView *editor = editorOf(graphicView());
    return editor ? editor->gridSpacingUserDefaultsKey()
                  : QStringLiteral("QVGraphicViewSheetEditor - Grid - Spacing");
}

QString QVGraphicViewInspectorDesignFacette::contourKey() const
{
    const QVLabelGraphicView *editor = editorOf(graphicView());
    return editor ? editor->borderDrawUserDefaultsKey()
                  : QStringLiteral("QVGraphicViewSheetEditor - Contour");
}

QString QVGraphicViewInspectorDesignFacette::gridColorKey() const
{
    const QVLabelGraphicView *editor = editorOf(graphicView());
    return editor ? editor->gridColorUserDefaultsKey()
                  : QStringLiteral("QVGraphicViewSheetEditor - Grid - Color");
}

QString QVGraphicViewInspectorDesignFacette::contourColorKey() const
{
    const QVLabelGraphicView *editor = editorOf(graphicView());
    return editor ? editor->borderColorUserDefaultsKey()
                  : QStringLiteral("QVGraphicViewSheetEditor - Contour - Color");
}

void QVGraphicViewInspectorDesignFacette::addGridAndBorderRows(QFormLayout *form)
{
    mGridButton = new QCheckBox(QVLocalizedString(QStringLiteral("Sheet_Inspector_Grid")));
    mGridButton->setObjectName(QStringLiteral("mGridButton"));
    mGridStep = new QDoubleSpinBox;
    mGridStep->setObjectName(QStringLiteral("mGridStepText"));
    mGridStep->setRange(1, 1000);
    // Typing 25 reports 25 once the entry is finished, instead of storing 2 on the way.
    mGridStep->setKeyboardTracking(false);
    mGridColorWell = new QVInspectorColorButton;
    mGridColorWell->setObjectName(QStringLiteral("mGridColorWell"));
    mGridColorWell->setToolTip(QVLocalizedString(QStringLiteral("Sheet_Inspector_Grid_Color")));
    auto *grid = new QHBoxLayout;
    grid->addWidget(mGridStep, 1);
    grid->addWidget(mGridColorWell);
    form->addRow(mGridButton, grid);
    mBorderButton = new QCheckBox(QVLocalizedString(QStringLiteral("Sheet_Inspector_Contour")));
    mBorderButton->setObjectName(QStringLiteral("mBorderButton"));
    mBorderColorWell = new QVInspectorColorButton;
    mBorderColorWell->setObjectName(QStringLiteral("mBorderColorWell"));
    mBorderColorWell->setToolTip(QVLocalizedString(QStringLiteral("Sheet_Inspector_Contour_Color")));
    auto *border = new QHBoxLayout;
    border->addWidget(mBorderButton, 1);
    border->addWidget(mBorderColorWell);
    form->addRow(border);

    // The clicked signal comes from the user, not from setChecked, so refreshGridAndBorder can set
    // the box without storing anything.
    connect(mGridButton, &QCheckBox::clicked, this, [this](bool on) {
        if (!graphicView())
            return;
        graphicView()->setGridShow(on);
        QVUserDefaults::setBoolValueForKey(on, gridKey());
        preferencesDidChange();
    });
    connect(mGridStep, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!graphicView())
            return;
        // The field holds the editor's measure unit, while the view and the defaults hold points.
        // Keeping points means the stored spacing does not change when the unit does.
        const float points = QVMeasure::sharedManager().convertValueFromUnitToUnit(
            float(value), int(graphicView()->measureUnit()), QVGraphicView::kUnitPoints);
        graphicView()->setGridSpacing(points);
        QVUserDefaults::setObjectValueForKey(double(points), gridSpacingKey());
        preferencesDidChange();
    });
    // A colour is kept in the user defaults as the platform's colour value.
    const auto storeColor = [this](const QColor &color, const QString &key) {
        const QVColorValue value = QVColorAdditions::qvColorValueFromColor(color);
        QVUserDefaults::setColorValueForKey(&value, key);
        preferencesDidChange();
    };
    // The view is tested when the colour is chosen, since the controls can outlive it:
    // graphicView() comes from a QPointer and turns null when the view is deleted.
    mGridColorWell->chosen = [this, storeColor](const QColor &color) {
        if (!graphicView())
            return;
        graphicView()->setGridColor(color);
        storeColor(color, gridColorKey());
    };
    mBorderColorWell->chosen = [this, storeColor](const QColor &color) {
        if (!graphicView())
            return;
        graphicView()->setBorderColor(color);
        storeColor(color, contourColorKey());
    };
    connect(mBorderButton, &QCheckBox::clicked, this, [this](bool on) {
        if (!graphicView())
            return;
        graphicView()->setBorderDraw(on);
        QVUserDefaults::setBoolValueForKey(on, contourKey());
        preferencesDidChange();
    });
}

void QVGraphicViewInspectorDesignFacette::refreshGridAndBorder()
{
    QVGraphicView *view = graphicView();
    if (!view)
        return;
    // The step field is the one control here wired to a signal that setValue also emits.
    // Unblocked, a refresh would store the spacing again and call preferencesDidChange, which
    // refreshes in turn.
    const QSignalBlocker block(mGridStep);
    mGridButton->setChecked(view->gridShow());
    mGridStep->setEnabled(view->gridShow());
    // The field clamps to its range of 1 to 1000 and rounds to its decimals: a spacing of 0.5
    // units shows as 1. As the signal is blocked, the view keeps its exact value.
    mGridStep->setValue(QVMeasure::sharedManager().convertValueFromUnitToUnit(
        view->gridSpacing(), QVGraphicView::kUnitPoints, int(view->measureUnit())));
    mGridColorWell->setColor(view->gridColor());
    mGridColorWell->setEnabled(view->gridShow());
    mBorderButton->setChecked(view->borderDraw());
    mBorderColorWell->setColor(view->borderColor());
    mBorderColorWell->setEnabled(view->borderDraw());
}

// The defaults are synchronized before the notification, so an observer that reads them finds the
// new value. The refresh comes last and brings the enabled states in line, such as the step
// field's after the grid is switched off.
void QVGraphicViewInspectorDesignFacette::preferencesDidChange()
{
    QVUserDefaults::synchronize();
    QVNotificationCenter::defaultCenter().postNotificationName(QString::fromLatin1(kPreferencesDidChange),
                                                               document());
    refreshUI();
}
