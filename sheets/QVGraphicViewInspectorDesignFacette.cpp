/*
 * Builds the grid and contour rows of a design facette and keeps the canvas, the user defaults and
 * the controls in step. A click or a new step goes to the view first, then to the defaults under a
 * key that depends on the canvas; preferencesDidChange() then tells the observers and has the
 * controls read the view back. The rows must have been added before refreshGridAndBorder() runs,
 * since it uses the controls without a null check.
 */
#include "sheets/QVGraphicViewInspectorDesignFacette.h"

#include "graphics/QVGraphicView.h"
#include "labels/QVLabelGraphicView.h"
#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUserDefaults.h"
#include "values/QVMeasure.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSettings>

namespace {
// Null both for no view and for a view that is not a QVLabelGraphicView; the three key methods
// then fall back to the sheet editor's keys.
const QVLabelGraphicView *editorOf(QVGraphicView *view)
{
    return qobject_cast<const QVLabelGraphicView *>(view);
}
} // namespace

// Looked up on each call, so that the key follows the view the facette has at that moment.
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

void QVGraphicViewInspectorDesignFacette::addGridAndBorderRows(QFormLayout *form)
{
    mGridButton = new QCheckBox(QVLocalizedString(QStringLiteral("Sheet_Inspector_Grid")));
    mGridButton->setObjectName(QStringLiteral("mGridButton"));
    mGridStep = new QDoubleSpinBox;
    mGridStep->setObjectName(QStringLiteral("mGridStepText"));
    mGridStep->setRange(1, 1000);
    // Without keyboard tracking the value changes once typing is finished: entering 25 does not
    // store a step of 2 on the way.
    mGridStep->setKeyboardTracking(false);
    form->addRow(mGridButton, mGridStep);
    mBorderButton = new QCheckBox(QVLocalizedString(QStringLiteral("Sheet_Inspector_Contour")));
    mBorderButton->setObjectName(QStringLiteral("mBorderButton"));
    form->addRow(mBorderButton);

    // clicked comes from the user only, not from setChecked(), so refreshing the box does not
    // write the defaults again.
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
        // The box counts in the view's unit, the view and the defaults in points: a step of 2
        // inches is stored as 144.
        const float points = QVMeasure::sharedManager().convertValueFromUnitToUnit(
            float(value), int(graphicView()->measureUnit()), QVGraphicView::kUnitPoints);
        graphicView()->setGridSpacing(points);
        QVUserDefaults::setObjectValueForKey(double(points), gridSpacingKey());
        preferencesDidChange();
    });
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
    // Unlike clicked, valueChanged also follows setValue(). Unblocked, a refresh would store the
    // rounded display as the new spacing: 100 points show as 3.53 cm, which converts back to about
    // 100.06 points.
    const QSignalBlocker block(mGridStep);
    mGridButton->setChecked(view->gridShow());
    mGridStep->setEnabled(view->gridShow());
    mGridStep->setValue(QVMeasure::sharedManager().convertValueFromUnitToUnit(
        view->gridSpacing(), QVGraphicView::kUnitPoints, int(view->measureUnit())));
    mBorderButton->setChecked(view->borderDraw());
}

// The settings are synced before the observers hear of the change. The closing refreshUI() takes
// the controls from the view again, which also enables or disables the step when the grid is
// switched.
void QVGraphicViewInspectorDesignFacette::preferencesDidChange()
{
    QVUserDefaults::standardUserDefaults().sync();
    QVNotificationCenter::defaultCenter().postNotificationName(QString::fromLatin1(kPreferencesDidChange),
                                                               document());
    refreshUI();
}
