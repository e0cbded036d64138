/*
 * Loads a QVPrintInfo into three controls and builds a changed copy from them on request.
 * setPrintInfo keeps the whole value in mInfo and fills the controls; printInfo starts from mInfo
 * again and overwrites just what the controls govern, so other attributes survive. Two cases leave
 * part of mInfo untouched: a paper outside kPapers, marked by kKeptPaper, and a hidden scale.
 */
#include "window/sheets/QVPageSetupSheet.h"

#include "values/QVMeasure.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVPrintInfoAdditions.h"
#include "window/sheets/QVSheetSupport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLocale>
#include <QPageSize>
#include <QSpinBox>

#include <cmath>

using QVSheetSupport::text;

namespace {

// The papers offered, with the key of their title (none: the name says it
// in every language).
struct Paper
{
    QPageSize::PageSizeId id;
    const char *titleKey;
};
constexpr Paper kPapers[] = {
    {QPageSize::A4, nullptr},
    {QPageSize::A3, nullptr},
    {QPageSize::A5, nullptr},
    {QPageSize::B5, nullptr},
    {QPageSize::Letter, "QVPageSetup_Paper_Letter"},
    {QPageSize::Legal, "QVPageSetup_Paper_Legal"},
    {QPageSize::Tabloid, "QVPageSetup_Paper_Tabloid"},
    {QPageSize::Executive, "QVPageSetup_Paper_Executive"},
};
// Stored as item data beside the page size ids, which are never negative, so the two cannot be
// confused.
constexpr int kKeptPaper = -1; // the item of a size none of the above has

} // namespace

QVPageSetupSheet::QVPageSetupSheet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(kObjectName));
    setWindowTitle(text("QVPageSetup_Title"));
    mPaperMenu = new QComboBox(this);
    mPaperMenu->setObjectName(QStringLiteral("mPaperMenu"));
    mOrientationMenu = QVSheetSupport::popUp(
        this, "mOrientationMenu", {{"Portrait", QVPrintInfo::Portrait}, {"Paysage", QVPrintInfo::Landscape}});
    mScaleField = new QSpinBox(this);
    mScaleField->setObjectName(QStringLiteral("mScaleField"));
    mScaleField->setRange(10, 400);
    mScaleField->setSuffix(QStringLiteral(" %"));
    auto *form = new QFormLayout;
    form->addRow(text("Sheet_Inspector_Paper"), mPaperMenu);
    form->addRow(text("Sheet_Inspector_Orientation"), mOrientationMenu);
    form->addRow(text("QVPageSetup_Scale"), mScaleField);
    mOkButton = QVSheetSupport::layOut(this, form, QVAlert::okButtonTitle());
    // Writes to all three controls, so it has to follow their creation.
    setPrintInfo(QVPrintInfo::sharedPrintInfo());
}

void QVPageSetupSheet::setPrintInfo(const QVPrintInfo &info)
{
    mInfo = info;
    // The paper as printing takes it: the stored size, else the named
    // paper, else the shared paper.
    const QPageSize page = QVPrintInfoAdditions::qvPageLayout(info).pageSize();
    // Emptying the menu first lets a repeated call start afresh, without doubled papers or an
    // earlier custom item.
    mPaperMenu->clear();
    int chosen = -1;
    for (const Paper &paper : kPapers) {
        const QPageSize size(paper.id);
        mPaperMenu->addItem(paper.titleKey ? text(paper.titleKey) : size.name(), int(paper.id));
        // The comparison is by dimensions, whatever the paper is called, and the first match is
        // kept.
        if (chosen < 0 && size.isEquivalentTo(page))
            chosen = mPaperMenu->count() - 1;
    }
    if (chosen < 0) {
        // A size of the design's own: kept as it is, offered first, in the
        // unit of the user's measurement system.
        const bool metric = QVMeasure::sharedManager().measureSystem() == QVMeasure::MetricSystem;
        const QSizeF size = page.size(metric ? QPageSize::Millimeter : QPageSize::Inch);
        const QLocale locale;
        const int decimals = metric ? 0 : 2;
        // Whole millimetres or hundredths of an inch: a 4 by 6 inch page reads 4.00 and 6.00 in an
        // English locale. Going in at index 0 moves the listed papers down one, which is harmless
        // as chosen was still -1.
        mPaperMenu->insertItem(0,
                               text("QVPageSetup_Paper_Custom")
                                   .arg(locale.toString(size.width(), 'f', decimals),
                                        locale.toString(size.height(), 'f', decimals),
                                        metric ? text("QVPageSetup_Unit_mm") : text("Measure_Unit_po")),
                               kKeptPaper);
        chosen = 0;
    }
    mPaperMenu->setCurrentIndex(chosen);
    // The indexes follow the order given to popUp in the constructor: Portrait 0, Landscape 1.
    mOrientationMenu->setCurrentIndex(info.orientation() == QVPrintInfo::Landscape ? 1 : 0);
    // Rounding matters: 0.29 * 100 falls just under 29 in floating point and a bare cast would
    // show 28. The spin box also holds the value within 10 to 400, so a factor of 5.0 shows as
    // 400.
    mScaleField->setValue(int(std::lround(info.scalingFactor() * 100)));
}

void QVPageSetupSheet::setScaleShown(bool shown)
{
    // The flag is remembered as well as the row hidden, because printInfo relies on it to decide
    // whether the scale is written.
    mScaleShown = shown;
    if (auto *form = findChild<QFormLayout *>())
        form->setRowVisible(mScaleField, shown);
}

QVPrintInfo QVPageSetupSheet::printInfo() const
{
    QVPrintInfo info = mInfo;
    const int paper = mPaperMenu->currentData().toInt();
    // For the custom item the stored name and size stay exactly as they came. A listed paper
    // writes both, so that name and size agree, even if the user never touched the menu.
    if (paper != kKeptPaper) {
        const QPageSize size{QPageSize::PageSizeId(paper)};
        info.setPaperName(QVPrintInfoAdditions::qvPaperName(size));
        info.setPaperSize(QVPrintInfoAdditions::qvPointSize(size));
    }
    info.setOrientation(QVPrintInfo::Orientation(mOrientationMenu->currentData().toInt()));
    // With the scale hidden, the factor in mInfo is returned unrounded and unclamped.
    if (mScaleShown)
        info.setScalingFactor(mScaleField->value() / 100.0);
    return info;
}
