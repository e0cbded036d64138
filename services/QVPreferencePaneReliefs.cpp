/*
 * Edits a list of relief definitions, dictionaries with a type, a code, a name and a list of
 * parameters, and shows the selected one in a sample view. mReliefs is the working copy,
 * mReliefsOfficials what is stored and mReliefsCorvanel the installed list; the pane is edited
 * while the first two differ. The two table models hold no rows of their own but read and change
 * the pane's lists, so code that adds, removes or moves rows must reset the model and select
 * again. An edit runs from a button or model into a pane method, which changes mReliefs, refreshes
 * the sample where needed and ends in adjustDocumentEdited(). Saving writes the user's file,
 * reloads the store, then notifies.
 */
#include "services/QVPreferencePaneReliefs.h"

#include "appearance/QVRelief.h"
#include "appearance/QVReliefView.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVPropertyList.h"
#include "platform/QVSaveFile.h"
#include "values/gui/QVSheetPresenter.h"

#include <QAbstractTableModel>
#include <QColorDialog>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

using QVLocalized::text;

namespace {

// The order is the column order of the parameters table: 0 size, 1 hue, 2 saturation, 3
// brightness, 4 alpha. The header titles and isParameterColumnShown() count the same way, so a
// reordering here alone would store values under the wrong key.
constexpr const char *kParameterKeys[] = {QVRelief::kSizeKey, QVRelief::kHueKey, QVRelief::kSaturationKey,
                                          QVRelief::kBrightnessKey, QVRelief::kAlphaKey};

// A missing or non-numeric type reads as 0, which is neither a type of the menu nor the
// separator's -1. Such a relief stays in the list but takes no new parameters, since those need a
// type above 0.
int typeOf(const QVariantMap &relief)
{
    bool ok = false;
    const qint64 type = relief.value(QLatin1String(QVRelief::kTypeKey)).toLongLong(&ok);
    return ok ? int(type) : 0;
}

// A relief without a code counts as 0 and so does not raise the greatest code when a new one is
// chosen.
qint64 codeOf(const QVariantMap &relief)
{
    return relief.value(QLatin1String(QVRelief::kCodeKey)).toLongLong();
}

// The list as the pane edits it: only lists of dictionaries.
QVariantList reliefListOf(const QVariant &contents)
{
    QVariantList list;
    if (contents.metaType().id() != QMetaType::QVariantList)
        return list;
    // Entries that are not dictionaries are dropped, so a row here need not be the entry's
    // position in the file: a dictionary, a string and a dictionary give two rows. The rest of the
    // pane can then call toMap() on an entry without checking it.
    for (const QVariant &entry : contents.toList())
        if (entry.metaType().id() == QMetaType::QVariantMap)
            list.append(entry);
    return list;
}

// The definitions stored for the user: the user's file when it reads, else
// the installed ones.
QVariantList storedList()
{
    const QString user = QVRelief::userReliefsPath();
    // A user's file that reads as an empty list still counts and gives no reliefs. The installed
    // ones take over when the path is empty, the file does not exist or its contents are not a
    // list.
    if (!user.isEmpty() && QFileInfo::exists(user)) {
        const QVariant contents = QVPropertyList::fromFile(user);
        if (contents.metaType().id() == QMetaType::QVariantList)
            return reliefListOf(contents);
    }
    return reliefListOf(QVRelief::installedReliefs());
}

// A number as the plist keeps it: a whole number as an integer.
QVariant numberValue(double value)
{
    // 12.0 becomes the integer 12, while 0.5 stays a double. The limit of 1e15 keeps the
    // conversion well inside the range where a double holds whole numbers exactly and qint64 can
    // take them.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QVariant(qint64(value));
    return QVariant(value);
}

// Moves `list[source]` by a drop above `drop`; false when nothing moves.
bool moveInList(QVariantList &list, int source, int drop, int *movedTo)
{
    if (drop < 0)
        drop = 0;
    // The drop position is a gap counted before anything is removed, so both gaps beside the row,
    // source and source + 1, leave it where it is. On false neither the list nor movedTo has been
    // changed.
    if (source < 0 || source >= list.size() || source == drop || source == drop - 1)
        return false;
    const QVariant moved = list.at(source);
    if (drop >= list.size())
        list.append(moved);
    else
        list.insert(drop, moved);
    // Inserting before removing lets the drop position be used as it stands; the old row has moved
    // down by one when the copy went in above it. With A B C D, row 0 dropped at 3 gives A B C A
    // D, then B C A D, and lands on 2. Row 3 dropped at 1 gives A D B C D, then A D B C, and lands
    // on 1.
    if (source < drop) {
        list.removeAt(source);
        *movedTo = drop - 1;
    } else {
        list.removeAt(source + 1);
        *movedTo = drop;
    }
    return true;
}

// The data carries nothing but the row number, so it has a meaning just for the table that started
// the drag and as long as its list keeps its order. The separate type strings of the two tables
// keep a relief from being dropped among the parameters.
QMimeData *rowMimeData(const char *type, int row)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(row);
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(type), bytes);
    return data;
}

int rowOfMimeData(const QMimeData *data, const char *type)
{
    if (!data || !data->hasFormat(QString::fromLatin1(type)))
        return -1;
    QDataStream stream(data->data(QString::fromLatin1(type)));
    qint32 row = -1;
    stream >> row;
    // The stream's status decides, since a payload too short for a number could otherwise pass for
    // a real row.
    return stream.status() == QDataStream::Ok ? row : -1;
}

} // namespace

const char *QVPreferencePaneReliefs::parameterKey(int column)
{
    // Columns outside 0 to 4 give a null key. setParameterValue() refuses on that, and the
    // parameters model asks isParameterColumnShown() first, which is false for such columns.
    return column >= 0 && column < 5 ? kParameterKeys[column] : nullptr;
}

// ---------------------------------------------------------------------------
// The tables' models

namespace {

// The role by which the reliefs' model tells a separator row.
constexpr int kSeparatorRole = Qt::UserRole + 1;

// Draws a separator row of the reliefs as a line across it, over the
// selection's colour when it is selected.
class SeparatorDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base class draws the background and selection first, as the line would be painted
        // over otherwise. It draws no text for a separator because the model returns none.
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(kSeparatorRole).toBool())
            return;
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const int y = option.rect.center().y();
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Mid));
        painter->drawLine(option.rect.left() + 6, y, option.rect.right() - 6, y);
        painter->restore();
    }
};

} // namespace

// Presents mReliefs as one column, reading it afresh at each request. It keeps a reference to the
// pane, so it must not be used after the pane is gone. A reset makes the table drop its selection,
// which is why the pane selects a row again afterwards.
class QVPreferencePaneReliefs::ReliefsModel : public QAbstractTableModel
{
public:
    explicit ReliefsModel(QVPreferencePaneReliefs &pane) : mPane(pane) {}
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(mPane.mReliefs.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 1;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        // value() returns an empty variant for a row past the end, so an outdated index yields an
        // empty relief instead of reading outside the list.
        const QVariantMap relief = mPane.mReliefs.value(index.row()).toMap();
        if (role == kSeparatorRole)
            return typeOf(relief) == -1;
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        if (typeOf(relief) == -1)
            return QVariant(); // a separator shows no name
        const QString name = relief.value(QLatin1String(QVRelief::kNameKey)).toString();
        // The table shows the localised name, but the editor gets the stored one. If both were the
        // same, opening the editor and confirming would write the translation into the definition.
        if (role == Qt::DisplayRole)
            return QVBundle::mainBundle().localizedStringForKeyValueTable(
                QVRelief::localizationKeyForName(name), name, QLatin1String(QVRelief::kStringTable));
        return name;
    }
    QVariant headerData(int, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return text("QVPreferencePaneReliefs_Name");
        return QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsDropEnabled;
        if (!index.isValid())
            return flags;
        // A separator is chosen, moved and removed like a relief, so that it
        // can be changed back; it has no name to edit.
        flags |= Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
        if (typeOf(mPane.mReliefs.value(index.row()).toMap()) != -1)
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        return index.isValid() && role == Qt::EditRole && mPane.setReliefName(index.row(), value.toString());
    }
    // Offered as a copy although the row moves: acceptDrop() moves it inside the list itself, and
    // after a move action the view would go on to remove the source rows on its own.
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    QStringList mimeTypes() const override { return {QString::fromLatin1(kReliefsDragType)}; }
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        return indexes.isEmpty() ? nullptr : rowMimeData(kReliefsDragType, indexes.first().row());
    }
    bool dropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) override
    {
        const int source = rowOfMimeData(data, kReliefsDragType);
        // A drop onto a row is a drop above it; on the empty space, at the end.
        const int drop = parent.isValid() ? parent.row() : row < 0 ? rowCount() : row;
        return source >= 0 && mPane.acceptDrop(true, source, drop);
    }

private:
    QVPreferencePaneReliefs &mPane;
};

// Presents the parameters of the relief selected in the other table, one row for each and a column
// for each key. Its row count therefore changes with that selection, and
// reliefsSelectionDidChange() must reset it whenever another relief is chosen. Edits and drops are
// passed to the pane, which works on the same selected relief.
class QVPreferencePaneReliefs::ParametersModel : public QAbstractTableModel
{
public:
    explicit ParametersModel(QVPreferencePaneReliefs &pane) : mPane(pane) {}
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(mPane.parametersOf(mPane.selectedRelief()).size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 5;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() ||
            (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole))
            return QVariant();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // A column the relief's type does not use stays blank even if the definition holds a value
        // for it. The test also guarantees a non-null key for the lookup below.
        if (!mPane.isParameterColumnShown(index.column()))
            return QVariant();
        const QVariantMap parameter = mPane.parametersOf(mPane.selectedRelief()).value(index.row()).toMap();
        const QVariant value = parameter.value(QLatin1String(parameterKey(index.column())));
        // Every missing value but the size shows as 0.
        if (!value.isValid())
            return index.column() == 0 ? QVariant() : QVariant(0);
        const double number = value.toDouble();
        // Whole numbers are shown without a fraction, 12.0 as 12, while 0.25 is passed on
        // unchanged.
        return number == std::trunc(number) ? QVariant(int(number)) : QVariant(number);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *titles[] = {"QVPreferencePaneReliefs_Size", "QVPreferencePaneReliefs_Hue",
                                       "QVPreferencePaneReliefs_Saturation",
                                       "QVPreferencePaneReliefs_Brightness", "QVPreferencePaneReliefs_Alpha"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
            return text(titles[section]);
        return QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsDropEnabled;
        if (!index.isValid())
            return flags;
        flags |= Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
        if (mPane.isParameterColumnEditable(index.column()))
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        return index.isValid() && role == Qt::EditRole &&
               mPane.setParameterValue(index.row(), index.column(), value);
    }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    QStringList mimeTypes() const override { return {QString::fromLatin1(kParametersDragType)}; }
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        return indexes.isEmpty() ? nullptr : rowMimeData(kParametersDragType, indexes.first().row());
    }
    bool dropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) override
    {
        const int source = rowOfMimeData(data, kParametersDragType);
        const int drop = parent.isValid() ? parent.row() : row < 0 ? rowCount() : row;
        return source >= 0 && mPane.acceptDrop(false, source, drop);
    }

private:
    QVPreferencePaneReliefs &mPane;
};

// ---------------------------------------------------------------------------
// The pane

QVPreferencePaneReliefs::QVPreferencePaneReliefs(QVRelief *store)
    : mStore(store ? store : &QVRelief::sharedManager())
{
}

QVPreferencePaneReliefs::~QVPreferencePaneReliefs() = default;

QString QVPreferencePaneReliefs::paneNameKey() const
{
    return QStringLiteral("Reliefs");
}

namespace {

// Gives both tables the same behaviour. Single selection of whole rows matters to the pane:
// selectedRelief() and selectedParameter() take the first selected row as the one to act on.
QTableView *makeTable(const char *objectName)
{
    auto *table = new QTableView;
    table->setObjectName(QString::fromLatin1(objectName));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
    // Tab goes on to the pane's next control; the arrows move in the table.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setHighlightSections(false);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    // Rows move by dragging inside the table.
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    table->setDropIndicatorShown(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    table->setDefaultDropAction(Qt::CopyAction);
    // With overwriting off, a drop between two rows inserts there instead of replacing a cell,
    // which is the gap position moveInList() expects.
    table->setDragDropOverwriteMode(false);
    return table;
}

QPushButton *smallButton(const QString &title, const char *objectName)
{
    auto *button = new QPushButton(title);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setFixedWidth(32);
    return button;
}

} // namespace

QWidget *QVPreferencePaneReliefs::makeView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("QVPreferencePaneReliefs"));
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(16);

    // The reliefs.
    auto *left = new QVBoxLayout;
    mReliefsTableView = makeTable("mReliefsTableView");
    // Both models belong to the view, so they go away together with the tables that use them.
    mReliefsModel = new ReliefsModel(*this);
    mReliefsModel->setParent(view);
    mReliefsTableView->setModel(mReliefsModel);
    mReliefsTableView->setItemDelegate(new SeparatorDelegate(mReliefsTableView));
    mReliefsTableView->horizontalHeader()->setStretchLastSection(true);
    mReliefsTableView->setMinimumWidth(190);
    left->addWidget(mReliefsTableView, 1);
    auto *reliefsButtons = new QHBoxLayout;
    mReliefsPlusButton = smallButton(QStringLiteral("+"), "mReliefsPlusButton");
    mReliefsMoinsButton = smallButton(QString(QChar(0x2212)), "mReliefsMoinsButton");
    mReliefsPlusButton->setToolTip(text("QVPreferencePaneReliefs_Add_Relief"));
    mReliefsMoinsButton->setToolTip(text("QVPreferencePaneReliefs_Remove_Relief"));
    reliefsButtons->setSpacing(0);
    reliefsButtons->addWidget(mReliefsPlusButton);
    reliefsButtons->addWidget(mReliefsMoinsButton);
    reliefsButtons->addStretch(1);
    left->addLayout(reliefsButtons);
    layout->addLayout(left, 2);

    // The selected relief.
    auto *right = new QVBoxLayout;
    auto *typeRow = new QHBoxLayout;
    auto *typeLabel = new QLabel(text("QVPreferencePaneReliefs_Type"));
    mReliefType = new QComboBox;
    mReliefType->setObjectName(QStringLiteral("mReliefType"));
    const std::pair<const char *, int> types[] = {{"QVPreferencePaneReliefs_Type_6", 6},
                                                  {"QVPreferencePaneReliefs_Type_7", 7},
                                                  {"QVPreferencePaneReliefs_Type_8", 8},
                                                  {"QVPreferencePaneReliefs_Type_9", 9},
                                                  {"QVPreferencePaneReliefs_Type_Separator", -1}};
    // The type travels as item data, so neither the order of the menu nor the gap between -1 and 6
    // matters. Refreshing finds the entry again with findData().
    for (const auto &[key, tag] : types)
        mReliefType->addItem(text(key), tag);
    typeLabel->setBuddy(mReliefType);
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(mReliefType, 1);
    right->addLayout(typeRow);

    mReliefTableView = makeTable("mReliefTableView");
    mParametersModel = new ParametersModel(*this);
    mParametersModel->setParent(view);
    mReliefTableView->setModel(mParametersModel);
    mReliefTableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    right->addWidget(mReliefTableView, 1);
    auto *parameterButtons = new QHBoxLayout;
    parameterButtons->setSpacing(0);
    mReliefPlusButton = smallButton(QStringLiteral("+"), "mReliefPlusButton");
    mReliefMoinsButton = smallButton(QString(QChar(0x2212)), "mReliefMoinsButton");
    mReliefPlusButton->setToolTip(text("QVPreferencePaneReliefs_Add_Parameter"));
    mReliefMoinsButton->setToolTip(text("QVPreferencePaneReliefs_Remove_Parameter"));
    parameterButtons->addWidget(mReliefPlusButton);
    parameterButtons->addWidget(mReliefMoinsButton);
    parameterButtons->addStretch(1);
    right->addLayout(parameterButtons);

    // The sample, its colour and its height.
    auto *sampleRow = new QHBoxLayout;
    mReliefView = new QVReliefView;
    mReliefView->setObjectName(QStringLiteral("mReliefView"));
    mReliefView->setMinimumWidth(160);
    auto *sampleBox = new QWidget;
    // The box is as tall as the tallest sample, so a change of the sample's height does not shift
    // the controls around it.
    sampleBox->setFixedHeight(kMaximumSampleHeight);
    auto *sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->setContentsMargins(0, 0, 0, 0);
    // The sample's upper edge stays where it is: a new height grows or
    // shrinks it downward.
    sampleLayout->addWidget(mReliefView);
    sampleLayout->addStretch(1);
    sampleRow->addWidget(sampleBox, 1);
    auto *controls = new QGridLayout;
    mReliefColorWell = new QPushButton;
    mReliefColorWell->setObjectName(QStringLiteral("mReliefColorWell"));
    mReliefColorWell->setToolTip(text("QVPreferencePaneReliefs_Color"));
    mReliefColorWell->setFixedSize(44, 24);
    mReliefHeightText = new QSpinBox;
    mReliefHeightText->setObjectName(QStringLiteral("mReliefHeightText"));
    mReliefHeightText->setRange(kMinimumSampleHeight, kMaximumSampleHeight);
    mReliefHeightText->setSuffix(QStringLiteral(" pt"));
    mReliefHeightText->setToolTip(text("QVPreferencePaneReliefs_Height"));
    controls->addWidget(new QLabel(text("QVPreferencePaneReliefs_Color")), 0, 0);
    controls->addWidget(mReliefColorWell, 0, 1);
    controls->addWidget(new QLabel(text("QVPreferencePaneReliefs_Height")), 1, 0);
    controls->addWidget(mReliefHeightText, 1, 1);
    sampleRow->addLayout(controls);
    right->addLayout(sampleRow);
    layout->addLayout(right, 3);

    // The sample and its height field start from the same value. This happens before the field is
    // connected, so both have to be set here.
    mReliefView->setFixedHeight(kMaximumSampleHeight);
    mReliefHeightText->setValue(kMaximumSampleHeight);

    connect(mReliefsPlusButton, &QPushButton::clicked, this,
            &QVPreferencePaneReliefs::reliefsPlusButtonAction);
    connect(mReliefsMoinsButton, &QPushButton::clicked, this,
            &QVPreferencePaneReliefs::reliefsMoinsButtonAction);
    connect(mReliefPlusButton, &QPushButton::clicked, this, &QVPreferencePaneReliefs::reliefPlusButtonAction);
    connect(mReliefMoinsButton, &QPushButton::clicked, this,
            &QVPreferencePaneReliefs::reliefMoinsButtonAction);
    // activated comes from a choice by the user and not from setCurrentIndex(), so showing the
    // type of a newly selected relief does not write it back as an edit.
    connect(mReliefType, &QComboBox::activated, this,
            [this](int index) { reliefTypeButtonAction(mReliefType->itemData(index).toInt()); });
    connect(mReliefHeightText, &QSpinBox::valueChanged, this, &QVPreferencePaneReliefs::reliefHeightAction);
    connect(mReliefColorWell, &QPushButton::clicked, this, [this] {
        // The dialog deletes itself when closed and blocks just its own window. colorSelected is
        // sent on acceptance, so cancelling keeps the present colour.
        auto *dialog = new QColorDialog(mReliefColor, mReliefColorWell->window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        connect(dialog, &QColorDialog::colorSelected, this, &QVPreferencePaneReliefs::reliefColorWellAction);
        dialog->open();
    });
    // setModel() gives a table a new selection model, so these connections have to follow it. Made
    // earlier, they would listen to an object the table no longer uses.
    connect(mReliefsTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { reliefsSelectionDidChange(); });
    connect(mReliefTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { parametersSelectionDidChange(); });
    mPaneFirstResponder = mReliefsTableView;
    return view;
}

// ---------------------------------------------------------------------------
// Loading and saving

void QVPreferencePaneReliefs::load()
{
    // The view must exist before the controls below are filled. The sample's colour starts as
    // opaque blue and then survives later loads, because it is no part of the definitions.
    paneView();
    if (!mReliefColor.isValid())
        mReliefColor = QColor::fromRgbF(0, 0, 1, 1);
    mReliefView->setColor(mReliefColor);
    mReliefsOfficials = storedList();
    mReliefs = mReliefsOfficials;
    mReliefsCorvanel = reliefListOf(QVRelief::installedReliefs());
    reloadTables();
    // reloadTables() silences the selection handlers, so the controls must be refreshed
    // explicitly. With an empty list there is no row to select, and the direct call turns the
    // relief controls off.
    if (!mReliefs.isEmpty())
        selectRelief(0);
    else
        reliefsSelectionDidChange();
    adjustDocumentEdited();
}

// Brings the user's file in line with the list, returning false with a reason when that fails; a
// caller may pass a null error. A list equal to the installed one is stored by having no user's
// file, which storedList() then reads as the installed reliefs.
bool QVPreferencePaneReliefs::writeUserReliefs(const QVariantList &reliefs, const QVariantList &installed,
                                               QString *error)
{
    const QString path = QVRelief::userReliefsPath();
    if (path.isEmpty()) {
        if (error)
            *error = text("QVPreferencePaneReliefs_No_Folder");
        return false;
    }
    if (reliefs == installed) {
        // The installed list needs no file of the user's, which would hide
        // the reliefs of a later version.
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            if (error)
                *error = QFile(path).errorString();
            return false;
        }
        return true;
    }
    QString plistError;
    const QByteArray data = QVPropertyList::toData(reliefs, QVPropertyList::Format::XML, &plistError);
    // Even an empty list gives a non-empty XML property list, so empty data means that the
    // conversion failed. Stopping here leaves the existing file untouched.
    if (data.isEmpty()) {
        if (error)
            *error = plistError;
        return false;
    }
    QDir().mkpath(QFileInfo(path).path());
    QVSaveFile file(path);
    // The tests run in order: commit() is reached after the file has opened and taken the full
    // number of bytes, so a partial write is not committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.reason();
        return false;
    }
    return true;
}

void QVPreferencePaneReliefs::showWriteFailure(const QString &path, const QString &reason) const
{
    QVSheetPresenter::application().beginAlert(
        QVAlert::withButtons(
            QVAlert::Style::Warning,
            qvFormat(text("QVPreferencePaneReliefs_Save_Failed"), {QFileInfo(path).fileName()}),
            QVSaveFile::reasonInProgramLanguage(reason),
            QVAlert::okButtonTitle()),
        [](int) {});
}

// The store reads the new definitions before the notification goes out. In the other order,
// observers that redraw at once would still get the old reliefs.
void QVPreferencePaneReliefs::reloadStore(bool announce)
{
    mStore->reloadReliefs();
    if (announce)
        QVNotificationCenter::defaultCenter().postNotificationName(
            QString::fromLatin1(QVRelief::kDidChangeNotification));
}

// Writes the working copy and, on success, makes it the stored state. After a failure
// mReliefsOfficials stays as it was, so the pane remains edited and saving can be tried again.
bool QVPreferencePaneReliefs::writeStored(bool announce)
{
    QString error;
    if (!writeUserReliefs(mReliefs, mReliefsCorvanel, &error)) {
        showWriteFailure(QVRelief::userReliefsPath(), error);
        return false;
    }
    mReliefsOfficials = mReliefs;
    reloadStore(announce);
    adjustDocumentEdited();
    return true;
}

bool QVPreferencePaneReliefs::save()
{
    paneView();
    // load() selects the first relief, so the row is remembered beforehand. It still fits
    // afterwards because the list read back has the order just written, and the range is checked
    // again in case it is shorter.
    const int selected = selectedRelief();
    if (!writeStored(true))
        return false;
    // What was written, read again, with the same relief selected.
    load();
    if (selected >= 0 && selected < mReliefs.size())
        selectRelief(selected);
    return true;
}

bool QVPreferencePaneReliefs::saveAs()
{
    QVSavePanel panel;
    panel.title = text("QVPreferencePaneReliefs_Save_As");
    panel.fileName = QStringLiteral("QVReliefs.plist");
    panel.nameFilters = {text("QVPreferencePaneReliefs_Save_Filter") + QStringLiteral(" (*.plist)")};
    panel.defaultSuffix = QStringLiteral("plist");
    // The panel answers later, so the list is copied now and edits made in the meantime do not
    // reach the exported file. The guarded pointer covers the pane being deleted while the panel
    // is open. The true returned below therefore says nothing about the outcome; an empty path
    // writes nothing, and a failure is reported in an alert. The export leaves the pane's edited
    // state as it is.
    const QVariantList reliefs = mReliefs;
    QPointer<QVPreferencePaneReliefs> self(this);
    QVSheetPresenter::application().beginSavePanel(panel, [self, reliefs](const QString &path) {
        if (path.isEmpty() || !self)
            return;
        QString error;
        const QByteArray data = QVPropertyList::toData(reliefs, QVPropertyList::Format::XML, &error);
        QVSaveFile file(path);
        if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size() ||
            !file.commit())
            self->showWriteFailure(path, error.isEmpty() ? file.reason() : error);
    });
    return true;
}

// Measured against the installed list, not the last saved one, because that is where
// revertToSaved() leads. It is therefore also true right after saving, as long as the saved list
// differs from the installed one.
bool QVPreferencePaneReliefs::canRevertDocumentToSaved() const
{
    return mReliefs != mReliefsCorvanel || mReliefsOfficials != mReliefsCorvanel;
}

bool QVPreferencePaneReliefs::revertToSaved()
{
    // Reverting deletes the user's file, so saved changes are lost along with unsaved ones and
    // load() falls back to the installed reliefs. If the file cannot be removed, the working copy
    // is kept and nothing is announced.
    const QString path = QVRelief::userReliefsPath();
    if (!path.isEmpty() && QFileInfo::exists(path) && !QFile::remove(path)) {
        showWriteFailure(path, QFile(path).errorString());
        return false;
    }
    load();
    reloadStore(true);
    adjustDocumentEdited();
    return true;
}

bool QVPreferencePaneReliefs::shouldClose()
{
    // An unchanged list is not written again. Otherwise closing saves without asking, and a failed
    // write returns false after its alert.
    if (mReliefs == mReliefsOfficials)
        return true;
    return writeStored(true);
}

// Stores like shouldClose(), but neither reloads the store nor notifies, and leaves the edited
// mark alone. Updating mReliefsOfficials keeps a second call from writing the same list again.
bool QVPreferencePaneReliefs::shouldRelease()
{
    if (mReliefs == mReliefsOfficials)
        return true;
    QString error;
    if (!writeUserReliefs(mReliefs, mReliefsCorvanel, &error)) {
        showWriteFailure(QVRelief::userReliefsPath(), error);
        return false;
    }
    mReliefsOfficials = mReliefs;
    return true;
}

void QVPreferencePaneReliefs::adjustDocumentEdited()
{
    // The contents are compared instead of recording that something happened, so changing a value
    // back to the stored one makes the pane unedited again.
    setEdited(mReliefs != mReliefsOfficials);
}

// ---------------------------------------------------------------------------
// Selection

void QVPreferencePaneReliefs::reloadTables()
{
    // While the flag is set both selection handlers return at once, as the selection and the
    // models do not fit together halfway through the resets. The caller must afterwards select a
    // row or call reliefsSelectionDidChange(), or the controls keep showing the old relief.
    mUpdating = true;
    mReliefsModel->reset();
    mParametersModel->reset();
    mUpdating = false;
}

// Returns -1 without a selection and also before the view is made, so it can be called at that
// stage.
int QVPreferencePaneReliefs::selectedRelief() const
{
    if (!mReliefsTableView)
        return -1;
    const QModelIndexList rows = mReliefsTableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int QVPreferencePaneReliefs::selectedParameter() const
{
    if (!mReliefTableView)
        return -1;
    const QModelIndexList rows = mReliefTableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Selects a row and refreshes the controls; a row outside the list, such as the -1 of
// rowAfterRemoving(), clears the selection. The handler is called directly because the selection
// model sends no signal when the row was already selected, although its relief may have changed.
void QVPreferencePaneReliefs::selectRelief(int row)
{
    if (row < 0 || row >= mReliefs.size()) {
        mReliefsTableView->clearSelection();
        reliefsSelectionDidChange();
        return;
    }
    const QModelIndex index = mReliefsModel->index(row, 0);
    mReliefsTableView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                    QItemSelectionModel::Rows);
    mReliefsTableView->scrollTo(index);
    reliefsSelectionDidChange();
}

void QVPreferencePaneReliefs::selectParameter(int row)
{
    if (row < 0 || row >= mParametersModel->rowCount()) {
        mReliefTableView->clearSelection();
        parametersSelectionDidChange();
        return;
    }
    const QModelIndex index = mParametersModel->index(row, 0);
    mReliefTableView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
    mReliefTableView->scrollTo(index);
    parametersSelectionDidChange();
}

// 0 stands both for no selection and for a relief without a readable type; where the difference
// matters, callers check selectedRelief() as well.
int QVPreferencePaneReliefs::selectedType() const
{
    const int row = selectedRelief();
    return row < 0 ? 0 : typeOf(mReliefs.at(row).toMap());
}

QVariantList QVPreferencePaneReliefs::parametersOf(int relief) const
{
    if (relief < 0 || relief >= mReliefs.size())
        return {};
    return mReliefs.at(relief).toMap().value(QLatin1String(QVRelief::kParametersKey)).toList();
}

void QVPreferencePaneReliefs::setParametersOf(int relief, const QVariantList &parameters)
{
    if (relief < 0 || relief >= mReliefs.size())
        return;
    // The entry is a dictionary inside a variant and toMap() returns a copy, so the changed copy
    // has to be put back into the list. The sample and the edited state are left to the caller.
    QVariantMap map = mReliefs.at(relief).toMap();
    map.insert(QLatin1String(QVRelief::kParametersKey), parameters);
    mReliefs[relief] = map;
}

bool QVPreferencePaneReliefs::isParameterColumnShown(int column) const
{
    // Size and brightness are shown for every type. Type 6 shows just these two, type 7 adds hue
    // and saturation, type 8 adds alpha, and type 9 shows all five. A separator, or no selection,
    // leaves all five columns visible as well.
    const int type = selectedType();
    if (column == 0 || column == 3)
        return true;
    if (column == 1 || column == 2)
        return type != 6 && type != 8;
    if (column == 4)
        return type != 6 && type != 7;
    return false;
}

void QVPreferencePaneReliefs::refreshColorWell()
{
    const int type = selectedType();
    const bool none = selectedRelief() < 0;
    // The present state is the starting point: 6, 8 and 9 turn the well on, and 7, a separator or
    // no selection turns it off. A type outside these, such as 0, keeps whatever the previous
    // relief left.
    bool enabled = mReliefColorWell->isEnabled();
    if (none || type == 7 || type == -1)
        enabled = false;
    else if (type == 6 || type == 8 || type == 9)
        enabled = true;
    mReliefColorWell->setEnabled(enabled);
    // A clear well when off, the sample's colour when on.
    const QColor shown = enabled ? mReliefColor : QColor(Qt::transparent);
    QPixmap swatch(30, 14);
    swatch.fill(Qt::transparent);
    {
        QPainter painter(&swatch);
        painter.fillRect(swatch.rect(), shown);
        painter.setPen(QColor(120, 120, 120));
        // drawRect() outlines one pixel beyond the given width and height, so the frame is drawn
        // as 29 by 13 to stay inside the 30 by 14 picture.
        painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    }
    mReliefColorWell->setIcon(QIcon(swatch));
    mReliefColorWell->setIconSize(swatch.size());
    // Keeps the colour readable from outside, which the icon alone does not allow.
    mReliefColorWell->setProperty("qvShownColor", shown);
}

void QVPreferencePaneReliefs::reliefsSelectionDidChange()
{
    // Brings everything that depends on the selected relief up to date: sample, type menu, colour
    // well, parameters and buttons. The parameters model is reset before the columns are hidden or
    // shown and the buttons set, so these steps see the rows of the new relief.
    if (mUpdating)
        return;
    const int row = selectedRelief();
    const bool selected = row >= 0;
    const int type = selectedType();
    mReliefsMoinsButton->setEnabled(selected);
    mReliefView->setRelief(selected ? std::optional<QVariantMap>(mReliefs.at(row).toMap()) : std::nullopt);
    // findData() returns -1 for a type the menu lacks, which leaves the menu blank instead of
    // showing a wrong type.
    const int typeIndex = mReliefType->findData(type);
    mReliefType->setCurrentIndex(selected ? typeIndex : -1);
    // Without a relief the parameter side is empty and off.
    mReliefType->setEnabled(selected);
    mReliefTableView->setEnabled(selected);
    refreshColorWell();
    mUpdating = true;
    mParametersModel->reset();
    mUpdating = false;
    for (int column = 0; column < 5; ++column)
        mReliefTableView->setColumnHidden(column, !isParameterColumnShown(column));
    parametersSelectionDidChange();
}

void QVPreferencePaneReliefs::parametersSelectionDidChange()
{
    if (mUpdating)
        return;
    // The comparison with 0 excludes both the separator, -1, and a relief without a readable type,
    // so neither can be given parameters.
    const bool usesParameters = selectedRelief() >= 0 && selectedType() > 0;
    mReliefPlusButton->setEnabled(usesParameters);
    mReliefMoinsButton->setEnabled(usesParameters && selectedParameter() >= 0);
}

// ---------------------------------------------------------------------------
// Actions

void QVPreferencePaneReliefs::reliefsPlusButtonAction()
{
    // The new code is one above the greatest in the list, so it differs from the codes present: 1,
    // 5 and 3 give 6, where counting the entries would give 4. An empty list starts at 1.
    qint64 greatest = 0;
    for (const QVariant &relief : std::as_const(mReliefs))
        greatest = std::max(greatest, codeOf(relief.toMap()));
    QVariantMap relief;
    // A new relief has a type and a code but no name or parameters yet; setReliefName() and
    // setParametersOf() add those keys later.
    relief.insert(QLatin1String(QVRelief::kTypeKey), qint64(6));
    relief.insert(QLatin1String(QVRelief::kCodeKey), greatest + 1);
    mReliefs.append(relief);
    reloadTables();
    const int row = int(mReliefs.size()) - 1;
    selectRelief(row);
    if (mReliefsTableView->isVisible())
        mReliefsTableView->edit(mReliefsModel->index(row, 0));
    adjustDocumentEdited();
}

namespace {

// The row selected after removing `removed`, `remaining` rows left.
int rowAfterRemoving(int removed, int remaining)
{
    if (remaining <= 0)
        return -1;
    // The row number is kept, which selects the row that followed, unless the removed row was the
    // last or the one before it; then the row above is taken. Of five rows, removing 1 leaves four
    // and selects 1, removing 3 selects 2 and removing 4 selects 3. Removing row 0 of two stays at
    // 0.
    return removed >= remaining - 1 ? std::max(0, removed - 1) : removed;
}

} // namespace

void QVPreferencePaneReliefs::reliefsMoinsButtonAction()
{
    const int row = selectedRelief();
    if (row < 0)
        return;
    // Moving the focus to the table takes it from an open cell editor, which then commits its text
    // while the row it belongs to still exists.
    mReliefsTableView->setFocus();
    mReliefs.removeAt(row);
    reloadTables();
    selectRelief(rowAfterRemoving(row, int(mReliefs.size())));
    adjustDocumentEdited();
}

void QVPreferencePaneReliefs::reliefPlusButtonAction()
{
    const int relief = selectedRelief();
    if (relief < 0 || selectedType() <= 0)
        return;
    QVariantList parameters = parametersOf(relief);
    const int selected = selectedParameter();
    int row = 0;
    // A new parameter goes below the selected one, or to the end when nothing or the last row is
    // selected. With row 0 of three selected it becomes row 1. It starts as an empty dictionary,
    // so its size shows blank and the other visible columns show 0.
    if (selected < 0 || selected == parameters.size() - 1) {
        parameters.append(QVariantMap());
        row = int(parameters.size()) - 1;
    } else {
        parameters.insert(selected + 1, QVariantMap());
        row = selected + 1;
    }
    setParametersOf(relief, parameters);
    // Just the parameters are reset: resetting the reliefs as well would drop the selection that
    // tells which relief they belong to.
    mParametersModel->reset();
    selectParameter(row);
    if (mReliefTableView->isVisible())
        mReliefTableView->edit(mParametersModel->index(row, 0));
    mReliefView->setRelief(mReliefs.at(relief).toMap());
    adjustDocumentEdited();
}

void QVPreferencePaneReliefs::reliefMoinsButtonAction()
{
    const int relief = selectedRelief();
    const int row = selectedParameter();
    if (relief < 0 || row < 0)
        return;
    // The focus moves before the parameters are read, so a value committed by a closing editor is
    // part of the copy. Read earlier, the copy would overwrite it when stored.
    mReliefTableView->setFocus();
    QVariantList parameters = parametersOf(relief);
    parameters.removeAt(row);
    setParametersOf(relief, parameters);
    mParametersModel->reset();
    selectParameter(rowAfterRemoving(row, int(parameters.size())));
    mReliefView->setRelief(mReliefs.at(relief).toMap());
    adjustDocumentEdited();
}

void QVPreferencePaneReliefs::reliefTypeButtonAction(int type)
{
    const int relief = selectedRelief();
    if (relief < 0)
        return;
    QVariantMap map = mReliefs.at(relief).toMap();
    // Just the type is replaced. Name and parameters stay in the dictionary, so a relief turned
    // into a separator gets them back when its type is changed again.
    map.insert(QLatin1String(QVRelief::kTypeKey), qint64(type));
    mReliefs[relief] = map;
    // The row's text and editability depend on the type, so the table is reset; that loses the
    // selection, which is restored next and refreshes the parameter side too.
    mReliefsModel->reset();
    selectRelief(relief);
    adjustDocumentEdited();
}

void QVPreferencePaneReliefs::reliefColorWellAction(const QColor &color)
{
    if (!color.isValid())
        return;
    // The colour belongs to the sample and not to the relief, so this is no edit and the document
    // state is left alone. The same goes for the sample's height.
    mReliefColor = color;
    mReliefView->setColor(color);
    refreshColorWell();
}

void QVPreferencePaneReliefs::reliefHeightAction(int height)
{
    const int clamped = std::clamp(height, int(kMinimumSampleHeight), int(kMaximumSampleHeight));
    mReliefView->setFixedHeight(clamped);
}

bool QVPreferencePaneReliefs::setReliefName(int row, const QString &name)
{
    if (row < 0 || row >= mReliefs.size())
        return false;
    QVariantMap map = mReliefs.at(row).toMap();
    if (typeOf(map) == -1)
        return false;
    // A missing name also reads as an empty string, so the key itself is tested: confirming an
    // empty name on a new relief stores it once, and repeating it changes nothing.
    if (map.value(QLatin1String(QVRelief::kNameKey)).toString() == name &&
        map.contains(QLatin1String(QVRelief::kNameKey)))
        return true;
    map.insert(QLatin1String(QVRelief::kNameKey), name);
    mReliefs[row] = map;
    adjustDocumentEdited();
    return true;
}

bool QVPreferencePaneReliefs::setParameterValue(int row, int column, const QVariant &value)
{
    const int relief = selectedRelief();
    const char *key = parameterKey(column);
    QVariantList parameters = parametersOf(relief);
    if (!key || row < 0 || row >= parameters.size() || !isParameterColumnEditable(column))
        return false;
    bool ok = false;
    // An invalid value counts as 0, while text that is not a number is refused and leaves the
    // parameter as it was.
    double number = value.isValid() ? value.toDouble(&ok) : 0.0;
    if (value.isValid() && !ok)
        return false;
    QVariantMap parameter = parameters.at(row).toMap();
    const QVariant stored = parameter.value(QLatin1String(key));
    // The value it already has changes nothing at all (a missing one is 0).
    if ((stored.isValid() ? stored.toDouble() : 0.0) == number)
        return true;
    // numberValue() turns the editor's 12.0 back into an integer, so editing does not change how
    // whole numbers are written to the property list.
    parameter.insert(QLatin1String(key), numberValue(number));
    parameters[row] = parameter;
    setParametersOf(relief, parameters);
    mReliefView->setRelief(mReliefs.at(relief).toMap());
    adjustDocumentEdited();
    return true;
}

bool QVPreferencePaneReliefs::acceptDrop(bool reliefsTable, int sourceRow, int dropRow)
{
    int movedTo = -1;
    if (reliefsTable) {
        if (!moveInList(mReliefs, sourceRow, dropRow, &movedTo))
            return false;
        reloadTables();
        selectRelief(movedTo);
    } else {
        const int relief = selectedRelief();
        QVariantList parameters = parametersOf(relief);
        // The move is made on a copy of the parameters, so a refused drop has changed nothing in
        // the relief. Without a selected relief the copy is empty and the drop is refused.
        if (relief < 0 || !moveInList(parameters, sourceRow, dropRow, &movedTo))
            return false;
        setParametersOf(relief, parameters);
        mParametersModel->reset();
        // The selection follows the moved row to its new place, as it does for the reliefs, so the
        // buttons go on acting on the row just dragged.
        selectParameter(movedTo);
        mReliefView->setRelief(mReliefs.at(relief).toMap());
    }
    adjustDocumentEdited();
    return true;
}
