/*
 * Shows a toolbar configuration as a list of tickable, draggable rows with a style menu and a size
 * box, and reads it back from those controls. The widgets are the only state: setConfiguration
 * rebuilds them, dragging and ticking change them, and configuration() collects the result when
 * asked. The row order is the toolbar order, and each row carries its identifier beside the title
 * it shows.
 */
#include "window/QVToolbarCustomizeSheet.h"

#include "platform/QVBundle.h"
#include "values/gui/QVAlert.h"
#include "window/sheets/QVSheetSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using QVLocalized::text;

QVToolbarCustomizeSheet::QVToolbarCustomizeSheet(const QVToolbarConfiguration &configuration,
                                                 std::function<QString(const QString &)> title,
                                                 QWidget *parent)
    : QDialog(parent), mTitle(std::move(title))
{
    setObjectName(QStringLiteral("QVToolbarCustomizeSheet"));
    // A window's title names it; the ellipsis belongs to the menu item
    // that opens it.
    setWindowTitle(text("QVToolbar_Customize_Title"));
    auto *layout = new QVBoxLayout(this);
    auto *message = new QLabel(text("QVToolbar_Customize_Message"), this);
    message->setWordWrap(true);
    layout->addWidget(message);
    mList = new QListWidget(this);
    mList->setObjectName(QStringLiteral("items"));
    mList->setDragDropMode(QAbstractItemView::InternalMove);
    mList->setDefaultDropAction(Qt::MoveAction);
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    mList->setMinimumSize(300, 360);
    mList->setIconSize(QSize(20, 20));
    layout->addWidget(mList, 1);
    auto *form = new QFormLayout;
    mShow = new QComboBox(this);
    mShow->setObjectName(QStringLiteral("show"));
    mShow->addItems(
        {text("QVToolbar_Icon_And_Text"), text("QVToolbar_Icon_Only"), text("QVToolbar_Text_Only")});
    form->addRow(text("QVToolbar_Show"), mShow);
    mSmall = new QCheckBox(text("QVToolbar_Small_Size"), this);
    mSmall->setObjectName(QStringLiteral("small"));
    form->addRow(QString(), mSmall);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QVAlert::okButtonTitle());
    buttons->button(QDialogButtonBox::Cancel)->setText(QVAlert::cancelButtonTitle());
    // The reset role makes the box emit neither accepted nor rejected, so the sheet stays open
    // after the default set is brought back.
    QPushButton *defaults = buttons->addButton(text("QVToolbar_Default_Set"), QDialogButtonBox::ResetRole);
    defaults->setObjectName(QStringLiteral("defaultSet"));
    connect(defaults, &QPushButton::clicked, this, [this] {
        // Starts from what the controls hold now, so that only the items are reset and the chosen
        // style and size stay. Without "this->" the name would mean the constructor's parameter.
        QVToolbarConfiguration standard = this->configuration();
        standard.items = QVToolbarConfiguration::defaultItems();
        setConfiguration(standard);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // As wide as its title, which a narrow list would cut in the title bar.
    setMinimumWidth(QVSheetSupport::widthHoldingTitle(this));
    // Comes last because it fills the list, the menu and the box, which must all exist by then.
    setConfiguration(configuration);
}

// Building the row with the list as its parent appends it and hands it to the list, which deletes
// it.
void QVToolbarCustomizeSheet::addRow(const QString &identifier, bool checked)
{
    auto *row = new QListWidgetItem(mTitle(identifier), mList);
    // The identifier travels with the row when it is dragged; configuration() reads it from here,
    // since the title is only for display.
    row->setData(Qt::UserRole, identifier);
    // Qt::ItemIsDropEnabled is left out on purpose: a dragged row can land between rows but not on
    // one, where the drop would overwrite that row's data.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
    row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void QVToolbarCustomizeSheet::setConfiguration(const QVToolbarConfiguration &configuration)
{
    // Emptied first, as the default set button calls this again on a list already filled.
    mList->clear();
    // The items shown, in order, then those left out; one spacer of each
    // kind stays offered, unticked, at the end.
    const QStringList shown = QVToolbarConfiguration::cleanedItems(configuration.items);
    // With Help, Space, Task as items, these three rows come first and ticked, then the ten other
    // allowed items unticked, then the three spare spacers: sixteen rows.
    for (const QString &identifier : shown)
        addRow(identifier, true);
    for (const QString &identifier : QVToolbarConfiguration::allowedItems())
        if (!shown.contains(identifier))
            addRow(identifier, false);
    // Added even when the same spacer is already shown above, so that one more can be ticked.
    // Ticking a spare adds no new one until the list is rebuilt.
    for (const char *spacer : {QVToolbarConfiguration::kSeparator, QVToolbarConfiguration::kSpace,
                               QVToolbarConfiguration::kFlexibleSpace})
        addRow(QString::fromLatin1(spacer), false);
    // The menu entries were added in the order of Show, so the enum value serves as the index here
    // and is cast back in configuration().
    mShow->setCurrentIndex(int(configuration.show));
    mSmall->setChecked(configuration.small);
}

// Walks the rows from top to bottom and takes the ticked ones, so the dragged order becomes the
// order of the items. With nothing ticked the list is empty.
QVToolbarConfiguration QVToolbarCustomizeSheet::configuration() const
{
    QVToolbarConfiguration configuration;
    for (int i = 0; i < mList->count(); ++i)
        if (mList->item(i)->checkState() == Qt::Checked)
            configuration.items << mList->item(i)->data(Qt::UserRole).toString();
    configuration.show = QVToolbarConfiguration::Show(mShow->currentIndex());
    configuration.small = mSmall->isChecked();
    return configuration;
}
