/*
 * Shows an export options value in a dialog and builds a new value from the widgets when asked.
 * The options hold one format number where the dialog has two pop-ups, so setOptions splits it
 * into a kind and a separator, and options() joins them again. The pop-ups' choices are read from
 * their item data, not their titles. Whether the list has a total row is fixed at construction and
 * masks the total choice in both directions.
 */
#include "io/sheets/QVExportSheet.h"

#include "io/QVDelimitedTextExport.h"
#include "io/sheets/QVSheetButtons.h"
#include "platform/QVBundle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using QVLocalized::text;

} // namespace

QVExportSheet::QVExportSheet(const QVExportOptions &options, bool hasTotal, QWidget *parent)
    : QDialog(parent), mHasTotal(hasTotal)
{
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(text("Export_Titre"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    mFormat = new QComboBox(this);
    mFormat->setObjectName(QStringLiteral("format"));
    mFormat->addItem(text("Export_Format_Texte"), int(Text));
    mFormat->addItem(text("Export_Format_Page"), int(Page));
    mFormat->addItem(text("Export_Format_Site"), int(Site));
    form->addRow(text("Export_Format"), mFormat);
    mSeparator = new QComboBox(this);
    mSeparator->setObjectName(QStringLiteral("separator"));
    mSeparator->addItem(text("Import_Tabulation"), int(QVExportOptions::TabText));
    mSeparator->addItem(text("Import_Point_Virgule"), int(QVExportOptions::SemicolonText));
    form->addRow(text("Import_Separateur"), mSeparator);
    mEncoding = new QComboBox(this);
    mEncoding->setObjectName(QStringLiteral("encoding"));
    for (const int encoding : {QVDelimitedTextExport::UTF8, QVDelimitedTextExport::UTF16,
                               QVDelimitedTextExport::ISOLatin1, QVDelimitedTextExport::MacOSRoman})
        mEncoding->addItem(QVExportOptions::titleOfEncoding(encoding), encoding);
    form->addRow(text("Import_Encodage"), mEncoding);
    layout->addLayout(form);
    mHeader = new QCheckBox(text("Export_Titres"), this);
    mHeader->setObjectName(QStringLiteral("header"));
    mBreaks = new QCheckBox(text("Export_Intercalaires"), this);
    mBreaks->setObjectName(QStringLiteral("breaks"));
    mTotal = new QCheckBox(text("Export_Total"), this);
    mTotal->setObjectName(QStringLiteral("total"));
    for (QCheckBox *box : {mHeader, mBreaks, mTotal})
        layout->addWidget(box);
    addSheetButtons(this, layout, text("Export_Exporter"));
    // Connected only now because adding the first item to an empty combo box changes its current
    // index: an earlier connection would run updateEnabled while the separator, encoding and total
    // widgets were still null.
    connect(mFormat, &QComboBox::currentIndexChanged, this, &QVExportSheet::updateEnabled);
    setOptions(options);
    setMinimumWidth(380);
}

QVExportOptions QVExportSheet::options() const
{
    QVExportOptions options;
    switch (mFormat->currentData().toInt()) {
    case Page:
        options.format = QVExportOptions::HTMLPage;
        break;
    case Site:
        options.format = QVExportOptions::HTMLSite;
        break;
    default:
        // The separator items carry format values themselves, so the semicolon item gives
        // SemicolonText directly.
        options.format = mSeparator->currentData().toInt();
        break;
    }
    options.encoding = mEncoding->currentData().toInt();
    options.header = mHeader->isChecked();
    options.breaks = mBreaks->isChecked();
    options.total = mTotal->isChecked() && mHasTotal;
    return options;
}

// A value a pop-up does not offer makes findData return -1, which becomes 0, the first item: an
// encoding outside the four listed shows as UTF-8, and options() then returns UTF-8.
void QVExportSheet::setOptions(const QVExportOptions &options)
{
    const int kind = options.format == QVExportOptions::HTMLPage   ? Page
                     : options.format == QVExportOptions::HTMLSite ? Site
                                                                   : Text;
    mFormat->setCurrentIndex(std::max(0, mFormat->findData(kind)));
    // Under an HTML format the separator stays the one last chosen for text.
    const int textFormat = options.isText() ? options.format : QVExportOptions::rememberedTextFormat();
    mSeparator->setCurrentIndex(std::max(0, mSeparator->findData(textFormat)));
    mEncoding->setCurrentIndex(std::max(0, mEncoding->findData(options.encoding)));
    mHeader->setChecked(options.header);
    mBreaks->setChecked(options.breaks);
    mTotal->setChecked(options.total && mHasTotal);
    // Setting the format index signals only when the index changes, so a sheet that opens on the
    // first item, Text, gets its enabled states from this call alone.
    updateEnabled();
}

void QVExportSheet::updateEnabled()
{
    const bool text = mFormat->currentData().toInt() == Text;
    // Disabled pop-ups keep their selection: options() still reads the encoding under an HTML
    // format, and going back to text finds the same separator.
    mSeparator->setEnabled(text);
    mEncoding->setEnabled(text);
    mTotal->setEnabled(mHasTotal);
}
