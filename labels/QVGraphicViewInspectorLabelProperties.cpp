/*
 * Shows the current label design's format, size and orientation in the inspector and sends changes
 * to the document's label controller. The controller is looked up at each use, so without a
 * document the choices change nothing. refreshUI() carries the design's state back into the
 * widgets: first the format pop-up and its description, then the orientation buttons, then the
 * grid and border. mUpdating is set while the pop-up is refilled, and its handler ignores choices
 * during that time. The function that opens the formats' preferences is shared by all instances.
 */
#include "labels/QVGraphicViewInspectorLabelProperties.h"

#include "designs/QVDesignController.h"
#include "designs/QVInspectorColorButton.h"
#include "graphics/QVGraphicView.h"
#include "labels/QVDocumentLabel.h"
#include "model/QVDesign.h"
#include "model/QVFormats.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "values/QVMeasure.h"
#include "window/QVDocumentHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

namespace {
// A static inside a function is built at its first use, so installing the pane's opener does not
// depend on the order in which other statics are initialised. It stays empty until
// setShowFormatsPane() is called.
std::function<void()> &formatsPane()
{
    static std::function<void()> show;
    return show;
}

QString textLabel(const char *key)
{
    return QVLocalizedString(QString::fromLatin1(key));
}
} // namespace

void QVGraphicViewInspectorLabelProperties::setShowFormatsPane(std::function<void()> show)
{
    formatsPane() = std::move(show);
}

QVGraphicViewInspectorLabelProperties::QVGraphicViewInspectorLabelProperties()
{
    mView = std::make_unique<QWidget>();
    mView->setObjectName(QStringLiteral("QVGraphicViewInspectorLabelProperties"));
    auto *form = new QFormLayout(mView.get());
    form->setContentsMargins(4, 4, 4, 4);
    auto *formatRow = new QHBoxLayout;
    // Made without a parent: once the row joins the form, Qt reparents its widgets to mView, which
    // then deletes them.
    mFormatPopUpButton = new QComboBox;
    mFormatPopUpButton->setObjectName(QStringLiteral("mFormatPopUpButton"));
    // The width follows a minimum of 12 characters rather than the longest format name, so a long
    // name does not widen the inspector.
    mFormatPopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    mFormatPopUpButton->setMinimumContentsLength(12);
    mFormatsButton = new QPushButton(textLabel("Label_Inspector_Formats"));
    mFormatsButton->setObjectName(QStringLiteral("mFormatsButton"));
    formatRow->addWidget(mFormatPopUpButton, 1);
    formatRow->addWidget(mFormatsButton);
    form->addRow(textLabel("Label_Inspector_Format"), formatRow);
    mFormatDescription = new QLabel;
    mFormatDescription->setObjectName(QStringLiteral("mFormatDescription"));
    form->addRow(QString(), mFormatDescription);
    auto *orientationRow = new QHBoxLayout;
    mPortraitButton = new QRadioButton(textLabel("Portrait"));
    mLandscapeButton = new QRadioButton(textLabel("Paysage"));
    auto *orientation = new QButtonGroup(mView.get());
    orientation->addButton(mPortraitButton, 0);
    orientation->addButton(mLandscapeButton, 1);
    orientationRow->addWidget(mPortraitButton);
    orientationRow->addWidget(mLandscapeButton);
    orientationRow->addStretch(1);
    form->addRow(textLabel("Sheet_Inspector_Orientation"), orientationRow);
    addGridAndBorderRows(form);

    // activated comes from the person's choice, not from an index set by code. An entry without
    // data carries no format and is ignored.
    connect(mFormatPopUpButton, &QComboBox::activated, this, [this](int index) {
        QVDesignController *controller = document() ? document()->labelController() : nullptr;
        const QVariant format = mFormatPopUpButton->itemData(index);
        if (!mUpdating && controller && format.isValid())
            controller->changeFormat(format.toMap(), true);
    });
    // Either button turns the label: the orientation is a toggle.
    connect(orientation, &QButtonGroup::idClicked, this, [this] {
        QVDesignController *controller = document() ? document()->labelController() : nullptr;
        const QVDesign *design = controller ? controller->currentDesign() : nullptr;
        // The clicked button's id is not read: orientation 0 becomes 1, and 1 or another value
        // goes back to 0.
        if (design)
            controller->changeOrientation(design->designOrientation() == 0 ? 1 : 0, true);
        // The click has already moved the radio mark, so it is set again from the design. Without
        // a design this brings back portrait.
        refreshUI();
    });
    // The opener is looked up at the click, so one installed after this inspector was built still
    // works. Calling an empty std::function would throw, hence the test.
    connect(mFormatsButton, &QPushButton::clicked, this, [] {
        if (formatsPane())
            formatsPane()();
    });
}

QVGraphicViewInspectorLabelProperties::~QVGraphicViewInspectorLabelProperties() = default;

QWidget *QVGraphicViewInspectorLabelProperties::firstKeyView() const
{
    return mFormatPopUpButton;
}

QWidget *QVGraphicViewInspectorLabelProperties::lastKeyView() const
{
    return mBorderColorWell;
}

// Takes the size in points and converts both sides to the unit. Numbers have two decimals in the
// default locale's style, so a width of 7 reads "7,00" or "7.00".
QString QVGraphicViewInspectorLabelProperties::formatDescriptionOf(const QSizeF &label, quint32 unit)
{
    if (unit != QVGraphicView::kUnitInches && unit != QVGraphicView::kUnitCentimeters)
        return {};
    const QVMeasure &measure = QVMeasure::sharedManager();
    const double width =
        measure.convertValueFromUnitToUnit(float(label.width()), QVGraphicView::kUnitPoints, int(unit));
    const double height =
        measure.convertValueFromUnitToUnit(float(label.height()), QVGraphicView::kUnitPoints, int(unit));
    const char *key = unit == QVGraphicView::kUnitInches ? "Measure_Unit_po" : "Measure_Unit_cm";
    QString name = textLabel(key);
    // An empty text or the key itself means that no translation was found; the French abbreviation
    // then stands in, so the key never shows in the inspector.
    if (name.isEmpty() || name == QLatin1String(key))
        name = unit == QVGraphicView::kUnitInches ? QStringLiteral("po") : QStringLiteral("cm");
    const QLocale locale;
    // The three-argument arg() replaces the markers in one pass, so a percent sign in the unit's
    // name is not taken for another marker.
    return QStringLiteral("%1 x %2 %3")
        .arg(locale.toString(width, 'f', 2), locale.toString(height, 'f', 2), name);
}

void QVGraphicViewInspectorLabelProperties::updateLabelFormatPopUpButton()
{
    mUpdating = true;
    QVDesignController *controller = document() ? document()->labelController() : nullptr;
    const QVDesign *design = controller ? controller->currentDesign() : nullptr;
    const std::optional<QVariantMap> current = design ? design->designFormat() : std::nullopt;
    // The editor's own pop-up and this one list the formats alike.
    QVDocumentLabel::fillLabelFormatPopUp(*mFormatPopUpButton, current);
    const QVariantList formats = QVFormats::sharedManager().mutableFormats();
    // With neither a stored format nor one in the design there is nothing to measure, and
    // formats.first() below would read an empty list. The previous description stays. mUpdating
    // has to be cleared on this exit too, or the pop-up would ignore later choices.
    if (formats.isEmpty() && !(current && !current->isEmpty())) {
        mUpdating = false;
        return;
    }
    // The design's own format comes first, even when the store does not hold it; the store's first
    // format is described just when the design has none.
    const QVariantMap described = current && !current->isEmpty() ? *current : formats.first().toMap();
    const QSizeF size(described.value(QVFormats::kLabelSizeHKey).toDouble(),
                      described.value(QVFormats::kLabelSizeVKey).toDouble());
    const quint32 unit = quint32(QVUserDefaults::intValueForKeyInDefaultValue(
        QStringLiteral("QVPreference_Editeur_Measure_Unit"), QVMeasure::sharedManager().measureUnit()));
    mFormatDescription->setText(formatDescriptionOf(size, unit));
    mUpdating = false;
}

void QVGraphicViewInspectorLabelProperties::refreshUI()
{
    updateLabelFormatPopUpButton();
    QVDesignController *controller = document() ? document()->labelController() : nullptr;
    const QVDesign *design = controller ? controller->currentDesign() : nullptr;
    const bool landscape = design && design->designOrientation() != 0;
    // In an exclusive group the checked button cannot be unchecked directly, so it is the call
    // with true that moves the mark. setChecked() does not emit idClicked, so the design is not
    // turned again from here.
    mLandscapeButton->setChecked(landscape);
    mPortraitButton->setChecked(!landscape);
    refreshGridAndBorder();
}
