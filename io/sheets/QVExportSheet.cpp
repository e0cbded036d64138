#include "io/sheets/QVExportSheet.h"

#include "io/QVDelimitedTextExport.h"
#include "io/sheets/QVSheetButtons.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using QVLocalized::text;

QString key(const char *name)
{
    return QStringLiteral("QVGetExportFile - ") + QLatin1String(name);
}

} // namespace

QVExportSheet::QVExportSheet(bool hasTotal, QWidget *parent) : QDialog(parent), mHasTotal(hasTotal)
{
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(text("Export_Titre"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    mFormat = new QComboBox(this);
    mFormat->setObjectName(QStringLiteral("format"));
    mFormat->addItem(text("Export_Format_Texte"), int(DelimitedText));
    mFormat->addItem(text("Export_Format_Page"), int(HTMLPage));
    mFormat->addItem(text("Export_Format_Site"), int(HTMLSite));
    form->addRow(text("Export_Format"), mFormat);
    mSeparator = new QComboBox(this);
    mSeparator->setObjectName(QStringLiteral("separator"));
    mSeparator->addItem(text("Import_Tabulation"), QStringLiteral("\t"));
    mSeparator->addItem(text("Import_Point_Virgule"), QStringLiteral(";"));
    form->addRow(text("Import_Separateur"), mSeparator);
    mEncoding = new QComboBox(this);
    mEncoding->setObjectName(QStringLiteral("encoding"));
    mEncoding->addItem(QStringLiteral("Unicode (UTF-8)"), int(QVDelimitedTextExport::UTF8));
    mEncoding->addItem(QStringLiteral("Unicode (UTF-16)"), int(QVDelimitedTextExport::UTF16));
    mEncoding->addItem(QStringLiteral("ISO Latin 1"), int(QVDelimitedTextExport::ISOLatin1));
    mEncoding->addItem(QStringLiteral("Mac OS Roman"), int(QVDelimitedTextExport::MacOSRoman));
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
    connect(mFormat, &QComboBox::currentIndexChanged, this, &QVExportSheet::updateEnabled);
    setChoices(rememberedChoices());
    setMinimumWidth(380);
}

QVExportSheet::Choices QVExportSheet::choices() const
{
    Choices choices;
    choices.format = mFormat->currentData().toInt();
    choices.separator = mSeparator->currentData().toString();
    choices.encoding = mEncoding->currentData().toInt();
    choices.header = mHeader->isChecked();
    choices.breaks = mBreaks->isChecked();
    choices.total = mTotal->isChecked() && mHasTotal;
    return choices;
}

void QVExportSheet::setChoices(const Choices &choices)
{
    mFormat->setCurrentIndex(std::max(0, mFormat->findData(choices.format)));
    mSeparator->setCurrentIndex(std::max(0, mSeparator->findData(choices.separator)));
    mEncoding->setCurrentIndex(std::max(0, mEncoding->findData(choices.encoding)));
    mHeader->setChecked(choices.header);
    mBreaks->setChecked(choices.breaks);
    mTotal->setChecked(choices.total && mHasTotal);
    updateEnabled();
}

void QVExportSheet::updateEnabled()
{
    const bool text = mFormat->currentData().toInt() == DelimitedText;
    mSeparator->setEnabled(text);
    mEncoding->setEnabled(text);
    mTotal->setEnabled(mHasTotal);
}

QVExportSheet::Choices QVExportSheet::rememberedChoices()
{
    Choices choices;
    choices.format =
        std::clamp(QVUserDefaults::intValueForKeyInDefaultValue(key("Format"), choices.format), 0, 2);
    const QString separator =
        QVUserDefaults::stringValueForKeyInDefaultValue(key("Separator"), choices.separator);
    if (separator == QLatin1String("\t") || separator == QLatin1String(";"))
        choices.separator = separator;
    choices.encoding =
        std::clamp(QVUserDefaults::intValueForKeyInDefaultValue(key("Encoding"), choices.encoding), 0, 3);
    choices.header = QVUserDefaults::boolValueForKeyInDefaultValue(key("Header"), choices.header);
    choices.breaks = QVUserDefaults::boolValueForKeyInDefaultValue(key("Break"), choices.breaks);
    choices.total = QVUserDefaults::boolValueForKeyInDefaultValue(key("Total"), choices.total);
    return choices;
}

void QVExportSheet::remember(const Choices &choices)
{
    QVUserDefaults::setIntValueForKey(choices.format, key("Format"));
    QVUserDefaults::setStringValueForKey(choices.separator, key("Separator"));
    QVUserDefaults::setIntValueForKey(choices.encoding, key("Encoding"));
    QVUserDefaults::setBoolValueForKey(choices.header, key("Header"));
    QVUserDefaults::setBoolValueForKey(choices.breaks, key("Break"));
    QVUserDefaults::setBoolValueForKey(choices.total, key("Total"));
}

QString QVExportSheet::extensionOfFormat(int format)
{
    switch (format) {
    case HTMLPage:
        return QStringLiteral("html");
    case HTMLSite:
        return QString();
    default:
        return QStringLiteral("txt");
    }
}
