/*
 * Describes the paper, scale and orientation of the current sheet, above a button for the page
 * layout and the grid and contour rows of the base class. refreshUI() rebuilds the texts from the
 * sheet's print settings, in the view's unit of measure. Nothing here changes those settings: the
 * button hands over to the document's page layout, and a later refreshUI() shows the outcome.
 */
#include "sheets/QVGraphicViewInspectorSheetProperties.h"

#include "designs/QVInspectorColorButton.h"
#include "document/QVListDocument.h"
#include "graphics/QVGraphicView.h"
#include "model/QVList.h"
#include "model/QVSheet.h"
#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUserDefaults.h"
#include "values/QVMeasure.h"
#include "window/QVDocumentHost.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSettings>

#include <cmath>

namespace {

QString textSheet(const char *key)
{
    return QVLocalizedString(QString::fromLatin1(key));
}

} // namespace

QVGraphicViewInspectorSheetProperties::QVGraphicViewInspectorSheetProperties()
{
    mView = std::make_unique<QWidget>();
    mView->setObjectName(QStringLiteral("QVGraphicViewInspectorSheetProperties"));
    auto *form = new QFormLayout(mView.get());
    form->setContentsMargins(4, 4, 4, 4);
    mFormatDescription = new QLabel;
    mFormatDescription->setObjectName(QStringLiteral("mFormatDescription"));
    mOrientationDescription = new QLabel;
    mOrientationDescription->setObjectName(QStringLiteral("mOrientationDescription"));
    mFormatButton = new QPushButton(textSheet("Document_Menu_Page_Setup"));
    mFormatButton->setObjectName(QStringLiteral("mFormatButton"));
    form->addRow(textSheet("Sheet_Inspector_Paper"), mFormatDescription);
    form->addRow(textSheet("Sheet_Inspector_Orientation"), mOrientationDescription);
    form->addRow(QString(), mFormatButton);
    // Creates the controls that refreshGridAndBorder() sets, so it has to happen before the first
    // refreshUI().
    addGridAndBorderRows(form);

    // The document is asked for at the click, not when the facette is built; without one the
    // button does nothing.
    connect(mFormatButton, &QPushButton::clicked, this, [this] {
        if (document())
            document()->runPageLayout();
    });
}

QVGraphicViewInspectorSheetProperties::~QVGraphicViewInspectorSheetProperties() = default;

QWidget *QVGraphicViewInspectorSheetProperties::firstKeyView() const
{
    return mFormatButton;
}

QWidget *QVGraphicViewInspectorSheetProperties::lastKeyView() const
{
    return mBorderColorWell;
}

QString QVGraphicViewInspectorSheetProperties::formatDescriptionOf(const QSizeF &paper, double scaling,
                                                                   quint32 unit)
{
    const QVMeasure &measure = QVMeasure::sharedManager();
    const double width =
        measure.convertValueFromUnitToUnit(float(paper.width()), QVGraphicView::kUnitPoints, int(unit));
    const double height =
        measure.convertValueFromUnitToUnit(float(paper.height()), QVGraphicView::kUnitPoints, int(unit));
    // Points are shown as whole numbers, the larger units with two decimals.
    const int decimals = unit == QVGraphicView::kUnitPoints ? 0 : 2;
    const char *key = unit == QVGraphicView::kUnitInches        ? "Measure_Unit_po"
                      : unit == QVGraphicView::kUnitCentimeters ? "Measure_Unit_cm"
                                                                : "Measure_Unit_pt";
    QString name = textSheet(key);
    // An empty text or the key itself counts as a missing translation, and a short name stands in
    // for it.
    if (name.isEmpty() || name == QLatin1String(key))
        name = unit == QVGraphicView::kUnitInches        ? QStringLiteral("po")
               : unit == QVGraphicView::kUnitCentimeters ? QStringLiteral("cm")
                                                         : QStringLiteral("pt");
    const QLocale locale;
    // The last percent sign follows the marker %4 and stays in the text. A scaling of zero or less
    // is shown as 100%; rounding matters because 0.29 * 100 falls just under 29 in floating point
    // and would be cut to 28.
    return QStringLiteral("%1 x %2 %3, %4%")
        .arg(locale.toString(width, 'f', decimals), locale.toString(height, 'f', decimals), name)
        .arg(std::lround((scaling > 0 ? scaling : 1) * 100));
}

void QVGraphicViewInspectorSheetProperties::refreshUI()
{
    QVGraphicView *view = graphicView();
    // Without a document or a current sheet both descriptions are emptied, so that they do not go
    // on showing an earlier sheet.
    const QVSheetPtr sheet = document() ? document()->listDocument().list().currentSheet() : nullptr;
    if (!sheet) {
        mFormatDescription->clear();
        mOrientationDescription->clear();
    } else {
        const QVPrintInfo &info = sheet->sheetPrintInfo();
        // Without a view there is no unit to follow, and the paper is given in points.
        mFormatDescription->setText(
            formatDescriptionOf(info.orientedPaperSize(), info.scalingFactor(),
                                view ? view->measureUnit() : QVGraphicView::kUnitPoints));
        mOrientationDescription->setText(
            textSheet(info.orientation() == QVPrintInfo::Landscape ? "Paysage" : "Portrait"));
    }
    // Done with or without a sheet, since the grid and the contour are read from the view.
    refreshGridAndBorder();
}
