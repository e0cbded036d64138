#include "window/sheets/QVGetInsertColumnFlags.h"

#include "model/QVColumn.h"
#include "window/sheets/QVSheetSupport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

using QVSheetSupport::text;

namespace {

// More columns than this in one go is a slip of the finger.
constexpr int kMostColumns = 500;

} // namespace

QVGetInsertColumnFlags::QVGetInsertColumnFlags(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QVGetInsertColumnFlags"));
    setWindowTitle(text("Inserer des colonnes"));
    mColumnNumberTextField = new QSpinBox(this);
    mColumnNumberTextField->setObjectName(QStringLiteral("mColumnNumberTextField"));
    mColumnNumberTextField->setRange(0, kMostColumns);
    mColumnTypeMenu = new QComboBox(this);
    mColumnTypeMenu->setObjectName(QStringLiteral("mColumnTypeMenu"));
    mColumnTypeMenu->addItem(text("Texte"), quint32(QVColumn::Text));
    mColumnTypeMenu->addItem(text("Nombre"), quint32(QVColumn::Number));
    mColumnTypeMenu->addItem(text("Date"), quint32(QVColumn::Date));
    mInsertPositionMenu = new QComboBox(this);
    mInsertPositionMenu->setObjectName(QStringLiteral("mInsertPositionMenu"));
    mInsertPositionMenu->addItem(text("avant la colonne sélectionnée"), 1);
    mInsertPositionMenu->addItem(text("après la colonne sélectionnée"), 2);
    auto *form = new QFormLayout;
    form->addRow(text("Nombre de colonnes :"), mColumnNumberTextField);
    form->addRow(text("Type :"), mColumnTypeMenu);
    form->addRow(text("Position :"), mInsertPositionMenu);
    QDialogButtonBox *buttons = QVSheetSupport::okCancelButtons(this, text("Inserer"));
    mOkButton = buttons->findChild<QPushButton *>(QStringLiteral("okButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(mColumnNumberTextField, &QSpinBox::valueChanged, this, &QVGetInsertColumnFlags::enableOkButton);
    setOptions({});
}

void QVGetInsertColumnFlags::setOptions(const QVListDocument::InsertColumnsOptions &options)
{
    mColumnNumberTextField->setValue(
        options.count == 0 ? 1 : int(std::min<quint32>(options.count, kMostColumns)));
    const int type = mColumnTypeMenu->findData(options.type);
    mColumnTypeMenu->setCurrentIndex(type < 0 ? 0 : type);
    mInsertPositionMenu->setCurrentIndex(
        options.position == QVListDocument::InsertColumnsOptions::Before ? 0 : 1);
    enableOkButton();
    mColumnNumberTextField->selectAll();
}

QVListDocument::InsertColumnsOptions QVGetInsertColumnFlags::options() const
{
    QVListDocument::InsertColumnsOptions options;
    options.type = mColumnTypeMenu->currentData().toUInt();
    options.count = quint32(std::max(0, mColumnNumberTextField->value()));
    options.position = mInsertPositionMenu->currentIndex() == 0 ? QVListDocument::InsertColumnsOptions::Before
                                                                : QVListDocument::InsertColumnsOptions::After;
    return options;
}

void QVGetInsertColumnFlags::enableOkButton()
{
    mOkButton->setEnabled(mColumnNumberTextField->value() > 0);
}
