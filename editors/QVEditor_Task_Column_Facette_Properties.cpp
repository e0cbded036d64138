/*
 * Shows the shared settings of the selected columns (title, alignments, type, format, total,
 * width, fixing, alternative look) and turns changes in them into document commands. A refresh
 * reads the columns and shows a value only where they agree. A click on a setting usually goes the
 * other way: endEditing commits any pending text, then a command put off with later() changes the
 * document. If the edit cannot end, the pane is refreshed, because Qt has already checked the
 * clicked button. Two flags hold this together: mDontRefreshUI stops refreshes while an edit ends,
 * and mRefreshing stops the fields from committing during a refresh.
 */
#include "editors/QVEditor_Task_Column_Facette_Properties.h"

#include "document/QVListDocument.h"
#include "editors/QVEditorImages.h"
#include "editors/QVEditorTexts.h"
#include "editors/QVEditor_Task.h"
#include "editors/QVGetNumberFormatter.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVMenuMnemonics.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

// Makes one small checkable cell and adds it to the group. The tag becomes the button's id, which
// idClicked later hands to the action, so it must be the very value that the action expects.
QToolButton *propertiesCell(QWidget *parent, QButtonGroup *group, int tag, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setToolTip(tip);
    button->setFixedSize(28, 24);
    // With tab focus only, a mouse click does not take the focus from a field being typed in.
    // endEditing moves the focus itself, so the typed text is committed at a known moment.
    button->setFocusPolicy(Qt::TabFocus);
    group->addButton(button, tag);
    return button;
}

// The common value of the selected columns, nothing when they differ.
template <class Value, class Read>
std::optional<Value> propertiesUnique(const QList<quint32> &columns, Read read)
{
    // Stays empty for an empty list, so callers get the same answer for "no columns" as for
    // "columns that differ". Widths 80, 80, 95 give nothing at the third column; 80, 80 give 80.
    std::optional<Value> found;
    for (quint32 column : columns) {
        const Value value = read(column);
        if (!found)
            found = value;
        else if (!(*found == value))
            return std::nullopt;
    }
    return found;
}

// Checks the button whose id is the tag and unchecks the others; without a tag, no button stays
// checked. setChecked does not emit idClicked, so showing a state here never starts a command.
void propertiesCheckOnly(QButtonGroup *group, std::optional<int> tag)
{
    // An exclusive group refuses to uncheck its checked button, so "none checked", needed when
    // columns differ, is only possible while exclusivity is off. It must be turned on again
    // afterwards, or user clicks could leave several cells checked.
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(tag && group->id(button) == *tag);
    group->setExclusive(true);
}

} // namespace

QVEditor_Task_Column_Facette_Properties::QVEditor_Task_Column_Facette_Properties()
{
    buildView();
}

QVEditor_Task_Column_Facette_Properties::~QVEditor_Task_Column_Facette_Properties() = default;

void QVEditor_Task_Column_Facette_Properties::registerPane()
{
    // The registry keeps a function rather than a pane, so a new pane is built each time the
    // factory is called with this identification.
    Registry::setFactory(kProperties,
                         [] { return std::make_unique<QVEditor_Task_Column_Facette_Properties>(); });
}

// Builds all the controls once and connects them to their actions. The values and enabled states
// come later from refreshUI, so nothing here reads the document.
void QVEditor_Task_Column_Facette_Properties::buildView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("QVEditor_Task_Column_Facette_Properties"));
    auto *grid = new QGridLayout(view);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    auto caption = [view](const char *key) {
        auto *label = new QLabel(QVEditorText(key), view);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    // Puts widgets side by side in one grid cell. The stretch at the end keeps them at their own
    // size against the left edge when the cell widens.
    auto row = [view](std::initializer_list<QWidget *> widgets) {
        auto *box = new QWidget(view);
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        for (QWidget *widget : widgets) {
            widget->setParent(box);
            layout->addWidget(widget);
        }
        layout->addStretch(1);
        return box;
    };

    // Left: title, alignments, type, format.
    mColumnTitleTitle = caption("QVEditor_Task_Properties_Title");
    mColumnTitleText = new QLineEdit(view);
    mColumnTitleText->setObjectName(QStringLiteral("mColumnTitleText"));
    // editingFinished comes on Return and again when the field loses the focus, so the handler can
    // run twice for one edit and has to recognise that nothing new was typed.
    connect(mColumnTitleText, &QLineEdit::editingFinished, this, [this] { titleDidEndEditing(); });
    grid->addWidget(mColumnTitleTitle, 0, 0);
    grid->addWidget(mColumnTitleText, 0, 1);

    const QString alignTips[] = {QVEditorText("QVEditor_Task_Align_Left"),
                                 QVEditorText("QVEditor_Task_Align_Right"),
                                 QVEditorText("QVEditor_Task_Align_Center")};
    mColumnHeaderAlignTitle = caption("QVEditor_Task_Properties_Header_Align");
    mColumnHeaderAlignMatrix = new QButtonGroup(this);
    mColumnContentAlignTitle = caption("QVEditor_Task_Properties_Content_Align");
    mColumnContentAlignMatrix = new QButtonGroup(this);
    QList<QWidget *> headerCells, contentCells;
    // The tags are the alignment values: 0 left, 1 right, 2 center. The loop runs 0, 2, 1 so that
    // the cells read left, center, right on screen, while alignTips stays indexed by value.
    for (int tag : {0, 2, 1}) {
        headerCells << propertiesCell(view, mColumnHeaderAlignMatrix, tag, alignTips[tag]);
        contentCells << propertiesCell(view, mColumnContentAlignMatrix, tag, alignTips[tag]);
    }
    connect(mColumnHeaderAlignMatrix, &QButtonGroup::idClicked, this,
            [this](int tag) { changeHeaderAlignment(quint32(tag)); });
    connect(mColumnContentAlignMatrix, &QButtonGroup::idClicked, this,
            [this](int tag) { changeContentAlignment(quint32(tag)); });
    auto *aligns = new QWidget(view);
    auto *alignsLayout = new QHBoxLayout(aligns);
    alignsLayout->setContentsMargins(0, 0, 0, 0);
    alignsLayout->setSpacing(2);
    for (QWidget *cell : headerCells)
        alignsLayout->addWidget(cell);
    alignsLayout->addSpacing(12);
    alignsLayout->addWidget(mColumnContentAlignTitle);
    for (QWidget *cell : contentCells)
        alignsLayout->addWidget(cell);
    alignsLayout->addStretch(1);
    grid->addWidget(mColumnHeaderAlignTitle, 1, 0);
    grid->addWidget(aligns, 1, 1);

    mColumnTypeTitle = caption("QVEditor_Task_Properties_Type");
    mColumnTypeMatrix = new QButtonGroup(this);
    struct TypeCell
    {
        quint32 type;
        const char *key;
    };
    QList<QWidget *> typeCells;
    for (const TypeCell &cell : {TypeCell{QVColumn::Text, "QVEditor_Task_Type_Text"},
                                 TypeCell{QVColumn::Number, "QVEditor_Task_Type_Number"},
                                 TypeCell{QVColumn::Date, "QVEditor_Task_Type_Date"}}) {
        // The button's id is the column type itself, so changeType gets the type straight from the
        // click and refreshUIColumnType can find a cell by type.
        auto *button = propertiesCell(view, mColumnTypeMatrix, int(cell.type), QVEditorText(cell.key));
        // The name is set even though a picture usually hides it: ambianceDidChange falls back to
        // this text when the cell has no icon.
        button->setText(QVEditorText(cell.key));
        typeCells << button;
    }
    connect(mColumnTypeMatrix, &QButtonGroup::idClicked, this, [this](int tag) { changeType(quint32(tag)); });
    mDataEntryAssistButton = new QCheckBox(QVEditorText("QVEditor_Task_Properties_Assist"), view);
    connect(mDataEntryAssistButton, &QCheckBox::clicked, this, [this] { changeDataEntryAssist(); });
    grid->addWidget(mColumnTypeTitle, 2, 0);
    QList<QWidget *> typeRow = typeCells;
    auto *typeBox = new QWidget(view);
    auto *typeLayout = new QHBoxLayout(typeBox);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->setSpacing(2);
    for (QWidget *cell : typeRow)
        typeLayout->addWidget(cell);
    typeLayout->addSpacing(12);
    typeLayout->addWidget(mDataEntryAssistButton);
    typeLayout->addStretch(1);
    grid->addWidget(typeBox, 2, 1);

    mColumnFormatTitle = caption("QVEditor_Task_Properties_Format");
    mColumnFormatMenu = new QToolButton(view);
    mColumnFormatMenu->setObjectName(QStringLiteral("mColumnFormatMenu"));
    mColumnFormatMenu->setPopupMode(QToolButton::InstantPopup);
    mColumnFormatMenu->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mColumnFormatMenu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    mFormatMenu = new QMenu(mColumnFormatMenu);
    mColumnFormatMenu->setMenu(mFormatMenu);
    // The menu is refilled just before it opens, after a pending edit has been committed, so its
    // items match the columns as they are now. If the edit cannot end, the items of the last
    // refresh stay as they are.
    connect(mFormatMenu, &QMenu::aboutToShow, this, [this] {
        if (!endEditing(mColumnFormatMenu))
            return;
        refreshUIFormat();
        // Validation has to follow refreshUIFormat, which clears the menu and creates new items;
        // done earlier, it would act on items about to be removed.
        if (QVDocumentHost *document = qvDocument())
            document->commands().validateMenu(*mFormatMenu);
    });
    grid->addWidget(mColumnFormatTitle, 3, 0);
    grid->addWidget(mColumnFormatMenu, 3, 1);

    // Right: total, width, fixed, alternative.
    mColumnTotalTitle = caption("QVEditor_Task_Properties_Total");
    mColumnTotalMenu = new QToolButton(view);
    mColumnTotalMenu->setObjectName(QStringLiteral("mColumnTotalMenu"));
    mColumnTotalMenu->setPopupMode(QToolButton::InstantPopup);
    mColumnTotalMenu->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mColumnTotalMenu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    mTotalMenu = new QMenu(mColumnTotalMenu);
    mColumnTotalMenu->setMenu(mTotalMenu);
    grid->addWidget(mColumnTotalTitle, 0, 2);
    grid->addWidget(mColumnTotalMenu, 0, 3);

    mColumnWidthTitle = caption("QVEditor_Task_Properties_Width");
    mColumnWidthText = new QLineEdit(view);
    mColumnWidthText->setObjectName(QStringLiteral("mColumnWidthText"));
    // Any whole number ends the edit, so that one outside the widths a
    // column takes is refused with the column's width shown again, not left
    // in the field.
    mColumnWidthText->setValidator(new QIntValidator(0, 99999, mColumnWidthText));
    mColumnWidthText->setAlignment(Qt::AlignRight);
    mColumnWidthText->setMaximumWidth(70);
    connect(mColumnWidthText, &QLineEdit::editingFinished, this, [this] { widthDidEndEditing(); });
    mColumnWidthAdjustButton = new QToolButton(view);
    mColumnWidthAdjustButton->setText(QVEditorText("QVEditor_Task_Properties_Adjust"));
    mColumnWidthAdjustButton->setToolTip(QVEditorText("QVEditor_Task_Properties_Adjust_Tip"));
    connect(mColumnWidthAdjustButton, &QToolButton::clicked, this,
            [this] { columnWidthAdjustButtonAction(); });
    grid->addWidget(mColumnWidthTitle, 1, 2);
    grid->addWidget(row({mColumnWidthText, mColumnWidthAdjustButton}), 1, 3);

    mColumnFixButton = new QCheckBox(QVEditorText("QVEditor_Task_Properties_Fixed"), view);
    connect(mColumnFixButton, &QCheckBox::clicked, this, [this] { fixColumn(); });
    grid->addWidget(mColumnFixButton, 2, 3);

    mColumnAlternativeButton = new QCheckBox(QVEditorText("QVEditor_Task_Properties_Alternative"), view);
    connect(mColumnAlternativeButton, &QCheckBox::clicked, this, [this] { columnAlternativeButtonAction(); });
    mColumnAlternativeMatrix = new QButtonGroup(this);
    QList<QWidget *> alternativeRow{mColumnAlternativeButton};
    // Looks are numbered from 1 because a column's alternative of 0 means none. The ids 1 to 4 can
    // therefore be written to the column as they are.
    for (int number = 1; number <= 4; ++number)
        alternativeRow << propertiesCell(view, mColumnAlternativeMatrix, number,
                                         QVEditorText("QVEditor_Task_Alternative_Look").arg(number));
    connect(mColumnAlternativeMatrix, &QButtonGroup::idClicked, this,
            [this](int number) { columnAlternativeMatrixAction(number); });
    auto *alternativeBox = new QWidget(view);
    auto *alternativeLayout = new QHBoxLayout(alternativeBox);
    alternativeLayout->setContentsMargins(0, 0, 0, 0);
    alternativeLayout->setSpacing(2);
    for (QWidget *widget : alternativeRow)
        alternativeLayout->addWidget(widget);
    alternativeLayout->addStretch(1);
    grid->addWidget(alternativeBox, 3, 3);

    // Extra width is shared three to two between the left and right controls, and the empty row 4
    // takes the extra height, so the rows stay packed at the top.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    grid->setRowStretch(4, 1);

    // Focus goes through the controls in reading order.
    QWidget::setTabOrder(mColumnTitleText, mColumnHeaderAlignMatrix->button(0));
    setView(view);
    ambianceDidChange();
}

// Sets the pictures of the alignment, look and type cells again. It runs at the end of buildView
// and at each show, so it must give the same result when repeated and must undo what an earlier
// run set on the type cells.
void QVEditor_Task_Column_Facette_Properties::ambianceDidChange()
{
    using namespace QVEditorImages;
    // Indexed by alignment value, not by screen position, so the order is left, right, center, as
    // in alignTips.
    const char *aligns[] = {"ColumnLeftAlign", "ColumnRightAlign", "ColumnCenterAlign"};
    for (quint32 tag : {0u, 1u, 2u}) {
        setButtonImage(*mColumnHeaderAlignMatrix->button(int(tag)), QString::fromLatin1(aligns[tag]),
                       alignment(tag));
        setButtonImage(*mColumnContentAlignMatrix->button(int(tag)), QString::fromLatin1(aligns[tag]),
                       alignment(tag));
    }
    for (int number = 1; number <= 4; ++number)
        setButtonImage(*mColumnAlternativeMatrix->button(number), QString::number(number), digit(number));
    const std::pair<quint32, const char *> types[] = {
        {QVColumn::Text, "Texte"}, {QVColumn::Number, "Nombres"}, {QVColumn::Date, "Dates"}};
    for (const auto &[type, image] : types) {
        auto *button = static_cast<QToolButton *>(mColumnTypeMatrix->button(int(type)));
        // Unlike the other cells, a type cell is given no drawing of its own here, so its icon may
        // stay null. The lines below depend on that to choose between picture and name.
        setButtonImage(*button, QString::fromLatin1(image), nullptr);
        // The type's picture alone, its name in the tooltip, like the other
        // cells of the pane; the name itself when the theme has no picture.
        const bool pictured = !button->icon().isNull();
        button->setToolButtonStyle(pictured ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
        button->setMinimumWidth(pictured ? 28 : 0);
        // propertiesCell fixed the size at 28 by 24. Without a picture the width limits are
        // lifted, so that the type's name fits; the height stays 24.
        button->setMaximumWidth(pictured ? 28 : QWIDGETSIZE_MAX);
        button->setSizePolicy(pictured ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
}

QWidget *QVEditor_Task_Column_Facette_Properties::firstKeyView() const
{
    return mColumnTitleText;
}

QWidget *QVEditor_Task_Column_Facette_Properties::lastKeyView() const
{
    return mColumnAlternativeMatrix->button(4);
}

QAbstractButton &QVEditor_Task_Column_Facette_Properties::headerAlignButton(quint32 alignment) const
{
    // The alignment must be 0, 1 or 2. For another id the group returns a null button, which is
    // dereferenced here.
    return *mColumnHeaderAlignMatrix->button(int(alignment));
}

QAbstractButton &QVEditor_Task_Column_Facette_Properties::contentAlignButton(quint32 alignment) const
{
    return *mColumnContentAlignMatrix->button(int(alignment));
}

QAbstractButton &QVEditor_Task_Column_Facette_Properties::typeButton(quint32 type) const
{
    // The type must be one of the three that buildView gave a cell: text, number or date.
    return *mColumnTypeMatrix->button(int(type));
}

QAbstractButton &QVEditor_Task_Column_Facette_Properties::widthAdjustButton() const
{
    return *mColumnWidthAdjustButton;
}

QAbstractButton &QVEditor_Task_Column_Facette_Properties::alternativeCell(int number) const
{
    // The number runs from 1 to 4, not from 0.
    return *mColumnAlternativeMatrix->button(number);
}

void QVEditor_Task_Column_Facette_Properties::show(QWidget *host)
{
    // The base class puts the pane in its host first; then the pictures and values are brought up
    // to date, since the theme or the selection may have changed while the pane was not shown.
    QVEditor_Task_Column_Facette::show(host);
    ambianceDidChange();
    refreshUI();
}

void QVEditor_Task_Column_Facette_Properties::hide()
{
    QVEditor_Task_Column_Facette::hide();
}

void QVEditor_Task_Column_Facette_Properties::makeFirstResponderColumnName()
{
    // Selecting the whole title after taking the focus lets the first key typed replace it.
    mColumnTitleText->setFocus();
    mColumnTitleText->selectAll();
}

// ---- reading the columns

QList<quint32> QVEditor_Task_Column_Facette_Properties::selectedColumns() const
{
    QList<quint32> columns;
    QVDocumentHost *document = qvDocument();
    if (!document)
        return columns;
    const QVList &list = document->listDocument().list();
    // Keeps the selection's order but drops negative indexes, indexes past the visible columns and
    // repeats. With 5 visible columns, a selection of 3, -1, 3, 7 gives just 3. The other methods
    // rely on this and pass the indexes to the list without checking them again.
    for (int column : document->listDocument().selection().columns)
        if (column >= 0 && quint32(column) < list.numberOfVisibleColumns() &&
            !columns.contains(quint32(column)))
            columns.append(quint32(column));
    return columns;
}

// The state without a document or a selected column: each control is emptied and disabled.
// refreshUI returns right after it, so anything that a new control would show has to be cleared
// here as well.
void QVEditor_Task_Column_Facette_Properties::disableAll()
{
    mColumnTitleText->clear();
    mColumnTitleText->setPlaceholderText(QString());
    mColumnTitleText->setEnabled(false);
    mColumnTitleTitle->setEnabled(false);
    for (QButtonGroup *group :
         {mColumnHeaderAlignMatrix, mColumnContentAlignMatrix, mColumnTypeMatrix, mColumnAlternativeMatrix}) {
        propertiesCheckOnly(group, std::nullopt);
        for (QAbstractButton *button : group->buttons())
            button->setEnabled(false);
    }
    for (QLabel *label : {mColumnHeaderAlignTitle, mColumnContentAlignTitle, mColumnTypeTitle,
                          mColumnFormatTitle, mColumnTotalTitle, mColumnWidthTitle})
        label->setEnabled(false);
    mFormatMenu->clear();
    mColumnFormatMenu->setText(QString());
    mColumnFormatMenu->setEnabled(false);
    mTotalMenu->clear();
    mColumnTotalMenu->setText(QString());
    mColumnTotalMenu->setEnabled(false);
    for (QCheckBox *box : {mDataEntryAssistButton, mColumnFixButton, mColumnAlternativeButton}) {
        box->setChecked(false);
        box->setEnabled(false);
    }
    mColumnWidthText->clear();
    mShownTitle = {};
    // The remembered width is emptied before the field is disabled. If disabling takes the focus
    // away, widthDidEndEditing finds the empty text equal to the remembered one and writes
    // nothing.
    mShownWidth = {};
    mColumnWidthText->setEnabled(false);
    mColumnWidthAdjustButton->setEnabled(false);
}

void QVEditor_Task_Column_Facette_Properties::refreshUI()
{
    // endEditing sets this flag while it commits a field. Refreshing at that point would reset the
    // controls in the middle of the click that caused the commit.
    if (mDontRefreshUI)
        return;
    QVDocumentHost *document = qvDocument();
    const QList<quint32> columns = selectedColumns();
    if (!document || columns.isEmpty()) {
        disableAll();
        return;
    }
    // Filling or disabling a field can make it lose the focus and report the end of an edit. While
    // this flag is set, the title and width handlers return at once, so a refresh never writes to
    // the columns.
    mRefreshing = true;
    const QVList &list = document->listDocument().list();
    // Title: one column's, or the selection's placeholder.
    if (columns.size() == 1) {
        // The last argument keeps a title still being typed when a refresh comes for some other
        // reason and neither the column nor its title has changed.
        showInField(mColumnTitleText, mShownTitle, list.titleOfColumnAtIndex(columns.first()), true);
        mColumnTitleText->setPlaceholderText(QString());
        mColumnTitleText->setEnabled(true);
        mColumnTitleTitle->setEnabled(true);
    } else {
        // Several columns have no single title to edit. The remembered title is emptied along with
        // the field, so the blank does not count as something typed.
        mColumnTitleText->clear();
        mShownTitle = {};
        mColumnTitleText->setPlaceholderText(QVEditorText("QVEditor_Task_Columns_Selection"));
        mColumnTitleText->setEnabled(false);
        mColumnTitleTitle->setEnabled(false);
    }
    // Serves both alignment groups through the list's reading method passed in. The common
    // alignment is checked, or none if the columns differ; the cells stay enabled either way, so
    // one alignment can still be chosen for a mixed selection.
    auto align = [&](QButtonGroup *group, QLabel *title, quint32 (QVList::*read)(quint32) const) {
        const auto common = propertiesUnique<quint32>(
            columns, [&list, read](quint32 column) { return (list.*read)(column); });
        propertiesCheckOnly(group, common ? std::optional<int>(int(*common)) : std::nullopt);
        for (QAbstractButton *button : group->buttons())
            button->setEnabled(true);
        title->setEnabled(true);
    };
    align(mColumnHeaderAlignMatrix, mColumnHeaderAlignTitle, &QVList::headerAlignmentOfColumnAtIndex);
    refreshUIColumnType();
    refreshUIFormat();
    align(mColumnContentAlignMatrix, mColumnContentAlignTitle, &QVList::alignmentOfColumnAtIndex);
    refreshUITotal();
    // The box is checked when the columns share a lock state other than 0. With mixed states it is
    // unchecked and disabled, as it could not say what a click would change.
    const auto lock = propertiesUnique<quint32>(
        columns, [&list](quint32 column) { return list.lockStateOfColumnAtIndex(column); });
    mColumnFixButton->setChecked(lock && *lock != 0);
    mColumnFixButton->setEnabled(bool(lock));
    refreshWidthField(true);
    mColumnWidthText->setEnabled(true);
    mColumnWidthTitle->setEnabled(true);
    mColumnWidthAdjustButton->setEnabled(true);
    refreshUIColumnAlternative();
    mRefreshing = false;
}

void QVEditor_Task_Column_Facette_Properties::computeTypeChange(const QVList &list, quint32 column,
                                                                quint32 lines)
{
    // Earlier results are cleared before the early return, so a column that is missing or not text
    // cannot inherit the duration formats found for the column before it.
    mColumnTypeChangeDurationFormatters.clear();
    mColumnTypeChangeNumber = false;
    const QVColumnPtr data = list.columnAtIndex(column);
    if (!data || data->type() != QVColumn::Text)
        return;
    QList<std::shared_ptr<const QVNumberFormatter>> durations;
    // One pass answers two questions: whether the text converts to numbers without loss, and which
    // duration formats could read it. The second answer comes back through the list passed by
    // address.
    mColumnTypeChangeNumber = data->canChangeTypeWithoutLoss(QVColumn::Number, lines, &durations);
    mColumnTypeChangeDurationFormatters = durations;
}

// Shows the common type and decides which other types are offered. It is also called alone after a
// refused or cancelled change, to move the check mark from the clicked cell back to the column's
// real type.
void QVEditor_Task_Column_Facette_Properties::refreshUIColumnType()
{
    QVDocumentHost *document = qvDocument();
    const QList<quint32> columns = selectedColumns();
    auto none = [this] {
        propertiesCheckOnly(mColumnTypeMatrix, std::nullopt);
        for (QAbstractButton *button : mColumnTypeMatrix->buttons())
            button->setEnabled(false);
        mColumnTypeTitle->setEnabled(false);
        mDataEntryAssistButton->setChecked(false);
        mDataEntryAssistButton->setEnabled(false);
    };
    if (!document || columns.isEmpty()) {
        none();
        return;
    }
    const QVList &list = document->listDocument().list();
    const auto type = propertiesUnique<quint32>(
        columns, [&list](quint32 column) { return list.typeOfColumnAtIndex(column); });
    // Mixed types give no value here. They are handled like an invalid type: no cell is checked or
    // enabled, and data entry assistance is off too.
    if (!type || !QVColumn::isValidType(*type)) {
        none();
        return;
    }
    mColumnTypeTitle->setEnabled(true);
    propertiesCheckOnly(mColumnTypeMatrix, int(*type));
    const auto assist = propertiesUnique<quint32>(
        columns, [&list](quint32 column) { return list.dataEntryAssistOfColumnAtIndex(column); });
    // For cells that need no warning. It clears the tooltip because an earlier refresh, for
    // another column, may have left the loss warning on the same button.
    auto enable = [this](quint32 cell, bool on) {
        QAbstractButton *button = mColumnTypeMatrix->button(int(cell));
        button->setEnabled(on);
        button->setToolTip(QString());
    };
    // A change that would empty cells stays offered: the click asks first,
    // as the Column menu's Type does, and the button says so beforehand.
    auto offer = [this](quint32 cell, bool lossless) {
        QAbstractButton *button = mColumnTypeMatrix->button(int(cell));
        button->setEnabled(true);
        button->setToolTip(lossless ? QString() : QVEditorText("QVEditor_Task_Type_Loss_Tip"));
    };
    if (columns.size() > 1) {
        // Several columns of one type: only their type's cell.
        for (quint32 cell : {0u, 16u, 32u})
            enable(cell, cell == *type);
    } else {
        const QVColumnPtr column = list.columnAtIndex(columns.first());
        // The column's own type is enabled and the two others are offered with the result of a
        // loss check. These checks are limited by kTypeCheckShownRows because they run at each
        // refresh; the click has the column checked again before anything is converted.
        switch (*type) {
        case QVColumn::Number:
            offer(QVColumn::Text, column->canChangeTypeWithoutLoss(QVColumn::Text, kTypeCheckShownRows));
            offer(QVColumn::Date, column->canChangeTypeWithoutLoss(QVColumn::Date, kTypeCheckShownRows));
            enable(QVColumn::Number, true);
            break;
        case QVColumn::Date:
            offer(QVColumn::Text, column->canChangeTypeWithoutLoss(QVColumn::Text, kTypeCheckShownRows));
            offer(QVColumn::Number, column->canChangeTypeWithoutLoss(QVColumn::Number, kTypeCheckShownRows));
            enable(QVColumn::Date, true);
            break;
        default:
            computeTypeChange(list, columns.first(), kTypeCheckShownRows);
            enable(QVColumn::Text, true);
            // Text that does not convert as plain numbers still counts as lossless if a duration
            // format was found: with mColumnTypeChangeNumber false and one formatter in the list,
            // the number cell shows no loss warning.
            offer(QVColumn::Number,
                  mColumnTypeChangeNumber || !mColumnTypeChangeDurationFormatters.isEmpty());
            offer(QVColumn::Date, column->canChangeTypeWithoutLoss(QVColumn::Date, kTypeCheckShownRows));
            break;
        }
    }
    // Assistance applies to text columns only. If text columns differ in it, the box is unchecked
    // but stays enabled, so a click can give them one setting.
    const bool text = *type == QVColumn::Text;
    mDataEntryAssistButton->setEnabled(text);
    mDataEntryAssistButton->setChecked(text && assist && *assist != 0);
}

// The button's text is taken from the menu itself: the menu is refilled, then searched for its
// checked item. The menu and the button therefore cannot name different formats.
void QVEditor_Task_Column_Facette_Properties::refreshUIFormat()
{
    QVDocumentHost *document = qvDocument();
    mFormatMenu->clear();
    if (!document || selectedColumns().isEmpty()) {
        mColumnFormatMenu->setText(QString());
        mColumnFormatMenu->setEnabled(false);
        mColumnFormatTitle->setEnabled(false);
        return;
    }
    document->commands().fillFormatMenu(mFormatMenu, true);
    const QList<QAction *> items = mFormatMenu->actions();
    if (items.isEmpty()) {
        mColumnFormatMenu->setText(QString());
        mColumnFormatMenu->setEnabled(false);
        mColumnFormatTitle->setEnabled(false);
        return;
    }
    // The columns' format: the checked item, or the first one standing for
    // a format no item holds; a blank when the formats differ.
    QString shown = QStringLiteral(" ");
    for (QAction *item : items)
        if (!item->isSeparator() && item->isChecked()) {
            shown = item->text();
            break;
        }
    if (shown == QLatin1String(" ") && !items.first()->isSeparator() && !items.first()->isEnabled())
        shown = items.first()->text();
    // The button shows the item as a name: the menu's marker underlines
    // nothing there.
    shown = QVMenuMnemonics::withoutMarker(shown);
    // The button never gets an empty text: a title of nothing but spaces is reduced to a single
    // one.
    mColumnFormatMenu->setText(shown.trimmed().isEmpty() ? QStringLiteral(" ") : shown);
    mColumnFormatMenu->setEnabled(true);
    mColumnFormatTitle->setEnabled(true);
}

// Rebuilds the menu from the document's list of totals at each refresh, because which totals are
// allowed and checked depends on the selected columns.
void QVEditor_Task_Column_Facette_Properties::refreshUITotal()
{
    QVDocumentHost *document = qvDocument();
    mTotalMenu->clear();
    const QList<quint32> columns = selectedColumns();
    if (!document || columns.isEmpty()) {
        mColumnTotalMenu->setText(QString());
        mColumnTotalMenu->setEnabled(false);
        mColumnTotalTitle->setEnabled(false);
        return;
    }
    QVListDocument &core = document->listDocument();
    const QVList &list = core.list();
    const auto common = propertiesUnique<quint32>(
        columns, [&list](quint32 column) { return list.totalTypeOfColumnAtIndex(column); });
    // This blank stays when the columns' totals differ, and also when they share a total that no
    // item stands for.
    QString shown = QStringLiteral(" ");
    for (const auto &[titleKey, totalType] : QVListDocument::totalMenuItems()) {
        // An entry without a title parts the menu; it is no total.
        if (titleKey.isEmpty()) {
            mTotalMenu->addSeparator();
            continue;
        }
        const QVMenuItemState state = core.validateColumnTotal(totalType);
        QAction *item = mTotalMenu->addAction(QVLocalizedString(titleKey));
        item->setCheckable(true);
        item->setChecked(common && *common == totalType);
        item->setEnabled(state.enabled);
        // The item carries its total type as data, so that the type can be read from the action
        // without relying on its title.
        item->setData(totalType);
        if (common && *common == totalType)
            shown = QVMenuMnemonics::withoutMarker(item->text());
        // Copied: a structured binding cannot be captured by every compiler.
        connect(item, &QAction::triggered, this, [this, type = totalType] {
            if (!endEditing(mColumnTotalMenu))
                return;
            // The document is looked up again when the command runs, not captured now, because the
            // pane may have lost it by then.
            later([this, type] {
                if (QVDocumentHost *document = qvDocument())
                    document->listDocument().commitUseColumnTotal(type);
            });
        });
    }
    if (!common) {
        // A blank first item stands for the differing totals.
        QAction *blank = new QAction(QStringLiteral(" "), mTotalMenu);
        blank->setEnabled(false);
        // Null if the menu is empty. Both insertions below then append, so the order is still
        // blank item, separator, totals.
        QAction *first = mTotalMenu->actions().value(0);
        mTotalMenu->insertAction(first, blank);
        mTotalMenu->insertSeparator(first);
    }
    mColumnTotalMenu->setText(shown);
    mColumnTotalMenu->setEnabled(true);
    mColumnTotalTitle->setEnabled(true);
}

void QVEditor_Task_Column_Facette_Properties::refreshUIColumnAlternative()
{
    QVDocumentHost *document = qvDocument();
    const QList<quint32> columns = selectedColumns();
    if (!document || columns.isEmpty())
        return;
    const QVList &list = document->listDocument().list();
    const auto common = propertiesUnique<qint64>(
        columns, [&list](quint32 column) { return list.alternativeOfColumnAtIndex(column); });
    // Alternative 0 means none. If the columns all have 3, the box and cell 3 are checked; if they
    // have 2 and 3, or all 0, the box and the four cells are unchecked.
    const bool on = common && *common != 0;
    mColumnAlternativeButton->setChecked(on);
    propertiesCheckOnly(mColumnAlternativeMatrix, on ? std::optional<int>(int(*common)) : std::nullopt);
    mColumnAlternativeButton->setEnabled(true);
    // The cells stay enabled while the box is off, so a click on a look turns the alternative on
    // and chooses it in one step.
    for (QAbstractButton *button : mColumnAlternativeMatrix->buttons())
        button->setEnabled(true);
}

// ---- actions

void QVEditor_Task_Column_Facette_Properties::later(std::function<void()> command)
{
    // The click that asked ends first; a pane gone by then does nothing.
    QTimer::singleShot(0, this, std::move(command));
}

// Ends whatever edit is open, in the pane's fields or in the document, before a command runs. It
// returns false without a document or when the document cannot end its edit; the caller must then
// drop its command and show the real state again.
bool QVEditor_Task_Column_Facette_Properties::endEditing(QWidget *control)
{
    QVDocumentHost *document = qvDocument();
    if (!document)
        return false;
    mDontRefreshUI = true;
    // The fields commit their text when they lose the focus.
    QWidget *focus = QApplication::focusWidget();
    // Only a focused widget inside this pane has to give up the focus. It goes to the clicked
    // control if that can hold it, and is simply cleared otherwise; both make the field report its
    // end of editing.
    if (focus && focus != control && view() && view()->isAncestorOf(focus)) {
        if (control && control->focusPolicy() != Qt::NoFocus)
            control->setFocus();
        else
            focus->clearFocus();
    }
    const bool ended = document->listDocument().endEditing();
    // Refreshes are allowed again before returning, so that the caller can call refreshUI at once
    // when the edit was refused.
    mDontRefreshUI = false;
    return ended;
}

void QVEditor_Task_Column_Facette_Properties::changeHeaderAlignment(quint32 alignment)
{
    if (!endEditing(mColumnHeaderAlignMatrix->button(int(alignment)))) {
        refreshUI();
        return;
    }
    later([this, alignment] {
        if (QVDocumentHost *document = qvDocument())
            document->alignHeader(alignment);
    });
}

void QVEditor_Task_Column_Facette_Properties::changeContentAlignment(quint32 alignment)
{
    if (!endEditing(mColumnContentAlignMatrix->button(int(alignment)))) {
        refreshUI();
        return;
    }
    later([this, alignment] {
        if (QVDocumentHost *document = qvDocument())
            document->alignColumn(alignment);
    });
}

void QVEditor_Task_Column_Facette_Properties::changeDataEntryAssist()
{
    // The box is read now and its state captured: a refresh before the put-off command runs could
    // set the box back to the column's old value.
    const bool on = mDataEntryAssistButton->isChecked();
    if (!endEditing(mDataEntryAssistButton)) {
        refreshUIColumnType();
        return;
    }
    later([this, on] {
        if (QVDocumentHost *document = qvDocument())
            document->listDocument().commitDataEntryAssist(on);
    });
}

void QVEditor_Task_Column_Facette_Properties::fixColumn()
{
    if (!endEditing(mColumnFixButton)) {
        refreshUI();
        return;
    }
    later([this] {
        if (QVDocumentHost *document = qvDocument())
            document->fixSelectedColumns();
    });
}

void QVEditor_Task_Column_Facette_Properties::columnWidthAdjustButtonAction()
{
    if (QVDocumentHost *document = qvDocument())
        document->adjustColumnWidth();
}

void QVEditor_Task_Column_Facette_Properties::columnAlternativeButtonAction()
{
    // The box alone chooses look 1; another look needs a click on its cell. Unchecking writes 0,
    // which removes the alternative.
    const qint64 alternative = mColumnAlternativeButton->isChecked() ? 1 : 0;
    if (!endEditing(mColumnAlternativeButton)) {
        refreshUIColumnAlternative();
        return;
    }
    later([this, alternative] {
        if (QVDocumentHost *document = qvDocument())
            document->listDocument().setColumnAlternative(alternative);
    });
}

void QVEditor_Task_Column_Facette_Properties::columnAlternativeMatrixAction(int number)
{
    if (!endEditing(mColumnAlternativeMatrix->button(number))) {
        refreshUIColumnAlternative();
        return;
    }
    later([this, number] {
        if (QVDocumentHost *document = qvDocument())
            document->listDocument().setColumnAlternative(number);
    });
}

void QVEditor_Task_Column_Facette_Properties::showInField(QLineEdit *field, Shown &shown,
                                                          const QString &value, bool keepTyped)
{
    const QList<quint32> columns = selectedColumns();
    // The field counts as typed in when its text differs from what was last shown. Typed text
    // survives only if the caller allows it, the same columns are selected and their value is
    // unchanged. With 80 shown and 120 typed, a refresh that still reads 80 keeps 120; one that
    // reads 95 after a drag shows 95.
    const bool typed = field->text() != shown.text;
    if (!keepTyped || !typed || columns != shown.columns || value != shown.text)
        field->setText(value);
    // The column's value is remembered even when typed text was kept, so the end of the edit still
    // sees a difference and commits it.
    shown = {columns, value};
}

void QVEditor_Task_Column_Facette_Properties::titleDidEndEditing()
{
    QVDocumentHost *document = qvDocument();
    if (!document || mRefreshing || !mColumnTitleText->isEnabled())
        return;
    // Only a title typed is written: the field left as it was shown writes
    // nothing back over the column.
    if (mColumnTitleText->text() == mShownTitle.text)
        return;
    QVListDocument &core = document->listDocument();
    // Asked from the document at this moment and negative when there is no such column, in which
    // case the text has nowhere to go.
    const qint32 column = core.selectedColumn();
    if (column < 0 || mColumnTitleText->text() == core.list().titleOfColumnAtIndex(quint32(column)))
        return;
    core.commitColumnTitle(quint32(column), mColumnTitleText->text());
}

void QVEditor_Task_Column_Facette_Properties::showColumnsWidth()
{
    // Puts the columns' width in the field whatever was typed there, unlike a refresh of the whole
    // pane.
    refreshWidthField(false);
}

void QVEditor_Task_Column_Facette_Properties::refreshWidthField(bool keepTyped)
{
    QVDocumentHost *document = qvDocument();
    if (!document)
        return;
    const QVList &list = document->listDocument().list();
    // Widths are compared as whole numbers, since that is how the field shows them. Columns of
    // different widths leave the field empty, and a number typed there is committed for the
    // selection.
    const auto width = propertiesUnique<int>(
        selectedColumns(), [&list](quint32 column) { return int(list.widthOfColumnAtIndex(column)); });
    showInField(mColumnWidthText, mShownWidth, width ? QString::number(*width) : QString(), keepTyped);
}

void QVEditor_Task_Column_Facette_Properties::widthDidEndEditing()
{
    QVDocumentHost *document = qvDocument();
    if (!document || mRefreshing)
        return;
    // Only a width typed is written: the field left as it was shown (after
    // Return, the column's edge dragged since) writes nothing back.
    if (mColumnWidthText->text() == mShownWidth.text)
        return;
    // The conversion fails on an empty field, which is then treated as a refusal, but without the
    // beep: emptying the field is no mistake, and the width simply comes back.
    bool ok = false;
    const int width = mColumnWidthText->text().toInt(&ok);
    // A width outside those a column takes is refused: the field shows the
    // columns' width again.
    if (!ok || width < kMinimumWidth || width > kMaximumWidth) {
        if (!mColumnWidthText->text().isEmpty())
            QVBeep();
        showColumnsWidth();
        return;
    }
    document->listDocument().commitColumnWidth(float(width));
    // Shown again from the columns, so the field holds the width they really have after the
    // command and the remembered text matches it. The next focus loss then writes nothing.
    showColumnsWidth();
}

// Handles three cases in turn: the column's own type clicked with the re-index keys held, a click
// that changes nothing, and a real change of one column. Only the last goes on to the check and
// the conversion.
void QVEditor_Task_Column_Facette_Properties::changeType(quint32 type)
{
    QVDocumentHost *document = qvDocument();
    if (!document)
        return;
    if (!endEditing(mColumnTypeMatrix->button(int(type)))) {
        refreshUIColumnType();
        return;
    }
    QVListDocument &core = document->listDocument();
    const QVList &list = core.list();
    const QList<quint32> columns = selectedColumns();
    // The keys are read during the click, because they may be released before the put-off part or
    // a sheet's answer runs.
    const Qt::KeyboardModifiers keys = QVKeyState::current().keyboardModifiers();
    // Command, Option and Control are Ctrl, Alt and Meta here.
    const bool reindexKeys = (keys & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
                                 (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) &&
                             !(keys & Qt::ShiftModifier);
    if (columns.size() == 1 && list.typeOfColumnAtIndex(columns.first()) == type && reindexKeys) {
        const QVAlert alert =
            QVAlert::withButtons(QVAlert::Style::Critical, QVEditorText("Confirm_Column_Index_Title"),
                                 QVEditorText("Confirm_Column_Index_Message"), QVAlert::cancelButtonTitle(),
                                 QVEditorText("Re-indexer"));
        // The sheet's answer can come after the pane is gone. The guarded pointer is then null and
        // the answer does nothing.
        QPointer<QVEditor_Task_Column_Facette_Properties> self(this);
        document->sheetPresenter().beginAlert(alert, [self](int returnCode) {
            if (self && returnCode == QVAlert::AlternateReturn)
                if (QVDocumentHost *document = self->qvDocument())
                    document->rebuildIndexOfSelectedColumn();
        });
        // Done without waiting for the answer: the type does not change here, so the cells can
        // show it again while the sheet is open.
        refreshUIColumnType();
        return;
    }
    // A change of type is made for one column at a time. With several selected, or on a click on
    // the current type, the check mark just goes back where it was.
    if (columns.size() != 1 || list.typeOfColumnAtIndex(columns.first()) == type) {
        refreshUIColumnType();
        return;
    }
    const quint32 location = columns.first();
    const QVColumnPtr column = list.columnAtIndex(location);
    if (!column)
        return;
    // From here on the column is known by its identifier, not its index: columns may move before
    // the check or a sheet has finished.
    const QString identifier = column->identifier();
    // True with Alt held and Ctrl not held; Shift and Meta make no difference. It brings up the
    // choice of duration format even for text that would convert to numbers without loss.
    const bool optionOnly = (keys & Qt::AltModifier) && !(keys & Qt::ControlModifier);
    const bool textToNumber = type == QVColumn::Number && column->type() == QVColumn::Text;
    QPointer<QVEditor_Task_Column_Facette_Properties> self(this);
    // Every row is read after the click, behind the progress sheet over a
    // long list; the answer says whether to ask for a duration format, to
    // ask before blanking values, or to convert at once.
    later([self, identifier, type, optionOnly, textToNumber] {
        QVDocumentHost *document = self ? self->qvDocument() : nullptr;
        if (!document)
            return;
        document->checkColumnType(
            identifier, type,
            [self, identifier, type, optionOnly, textToNumber](const QVDocumentHost::ColumnTypeCheck *check) {
                QVDocumentHost *document = self ? self->qvDocument() : nullptr;
                if (!document)
                    return;
                // No result means the check was cancelled. With duration formats found for text
                // going to number, a lossy check asks for the format, and a lossless one asks only
                // if optionOnly is set. Otherwise, including when no format was found,
                // confirmColumnType is given the lossless answer and finishes the change.
                if (!check)
                    self->typeChangeEnded(false);
                else if (textToNumber && !check->durations.isEmpty() && (!check->lossless || optionOnly))
                    self->askDurationFormat(identifier, *check);
                else
                    document->confirmColumnType(identifier, type, check->lossless, nullptr,
                                                [self](bool converted) {
                                                    if (self)
                                                        self->typeChangeEnded(converted);
                                                });
            });
    });
}

void QVEditor_Task_Column_Facette_Properties::typeChangeEnded(bool converted)
{
    // A change cancelled (the progress sheet, the question) leaves the
    // column as it was, and nothing tells the pane: the clicked button
    // goes back to the column's type.
    if (!converted)
        refreshUIColumnType();
}

void QVEditor_Task_Column_Facette_Properties::askDurationFormat(const QString &identifier,
                                                                const QVDocumentHost::ColumnTypeCheck &check)
{
    QVDocumentHost *document = qvDocument();
    if (!document)
        return;
    // The results for the limited rows, kept from the last refresh, are replaced by those of the
    // check made after the click, so the sheet offers formats from the same check that led to it.
    mColumnTypeChangeNumber = check.lossless;
    mColumnTypeChangeDurationFormatters = check.durations;
    QPointer<QVEditor_Task_Column_Facette_Properties> self(this);
    QVGetNumberFormatter::getSheetForWindow(
        document->sheetPresenter(), view() ? view()->window() : nullptr, mColumnTypeChangeNumber, false,
        false, mColumnTypeChangeDurationFormatters,
        [self, identifier](QVNumberFormatterConstPtr formatter, int returnCode) {
            if (!self)
                return;
            QVDocumentHost *document = self->qvDocument();
            // A return code of 0 or a missing formatter means that no format was chosen. Nothing
            // is converted, and the number cell checked by the click gives way to the column's
            // type.
            if (!returnCode || !formatter || !document) {
                self->refreshUIColumnType();
                return;
            }
            // Converted once the sheet has gone (the column may have moved
            // meanwhile: it is found by its identifier).
            self->later([self, identifier, formatter] {
                if (QVDocumentHost *document = self ? self->qvDocument() : nullptr)
                    document->convertColumnType(identifier, QVColumn::Number, formatter->copy(),
                                                [self](bool converted) {
                                                    if (self)
                                                        self->typeChangeEnded(converted);
                                                });
            });
        });
}
