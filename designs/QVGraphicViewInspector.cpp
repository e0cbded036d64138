/*
 * Builds the inspector panel and swaps the facette shown in it. The constructor makes the controls
 * once; loadInspectors then fills the list, and a change of row goes through loadInspector to
 * loadInspectorRow, which makes a facette, hands it the document, view and inspector, loads it and
 * puts it in the right pane. The design buttons call the hooks in mDesign, and updateFormatMenu
 * asks other hooks of the same struct which buttons to show or enable. Views are owned by
 * unique_ptr while sitting under a Qt parent, so they are unparented before they are destroyed.
 */
#include "designs/QVGraphicViewInspector.h"

#include "designs/QVGraphicViewInspectorGraphic.h"
#include "graphics/QVGraphicView.h"
#include "platform/QVBundle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace {

// A name longer than the widest column goes under the facette's room.
constexpr int kLeftColumnMaximumWidth = 420;

QString textInspector(const char *key)
{
    return QVLocalizedString(QString::fromLatin1(key));
}

} // namespace

// --- facette base

QVGraphicViewInspectorFacette::QVGraphicViewInspectorFacette() = default;

// Takes the view out of its container first; mView then deletes a widget that has no parent left.
QVGraphicViewInspectorFacette::~QVGraphicViewInspectorFacette()
{
    hide();
}

void QVGraphicViewInspectorFacette::show(QWidget *container)
{
    if (mInSuperView || !mView || !container)
        return;
    if (container->layout())
        container->layout()->addWidget(mView.get());
    else
        mView->setParent(container);
    // Without a layout nothing else sizes the view, so it is given the container's present size;
    // with one, the layout decides afterwards.
    mView->setGeometry(0, 0, container->width(), container->height());
    mView->show();
    mInSuperView = true;
}

void QVGraphicViewInspectorFacette::hide()
{
    if (!mInSuperView || !mView)
        return;
    mView->hide();
    // Qt deletes child widgets with their parent, so a view left in the container would be deleted
    // there and again by mView. Hide before the container goes.
    mView->setParent(nullptr);
    mInSuperView = false;
}

// --- inspector

QVGraphicViewInspector::QVGraphicViewInspector(Kind kind) : mKind(kind)
{
    buildView();
}

// The facette goes first, while the pane that holds its view still exists; then the panel leaves
// its own container.
QVGraphicViewInspector::~QVGraphicViewInspector()
{
    mInspector.reset();
    hide();
}

void QVGraphicViewInspector::buildView()
{
    mView = std::make_unique<QWidget>();
    mView->setObjectName(mKind == Kind::Sheet ? QStringLiteral("QVGraphicViewInspectorSheet")
                                              : QStringLiteral("QVGraphicViewInspectorLabel"));
    // The panel lies under the editor, wide and low: the design's controls
    // and the facette list on the left, the facette shown on the right,
    // scrolled when it is taller than the pane.
    auto *layout = new QHBoxLayout(mView.get());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(8);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);

    auto *designRow = new QHBoxLayout;
    mFormatPopUpButton = new QComboBox;
    mFormatPopUpButton->setObjectName(QStringLiteral("mFormatPopUpButton"));
    // As wide as the longest design's name, its "(Personnalisé)" mark
    // included, in every language: the column grows rather than cut it.
    mFormatPopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    designRow->addWidget(mFormatPopUpButton, 1);
    mDeleteButton = new QToolButton;
    mDeleteButton->setObjectName(QStringLiteral("mDeleteButton"));
    mDeleteButton->setText(QStringLiteral("−"));
    mDeleteButton->setToolTip(textInspector("Graphic_View_Inspector_Delete"));
    mSaveButton = new QToolButton;
    mSaveButton->setObjectName(QStringLiteral("mSaveButton"));
    mSaveButton->setText(QStringLiteral("+"));
    mSaveButton->setToolTip(textInspector("Graphic_View_Inspector_Save"));
    designRow->addWidget(mDeleteButton);
    designRow->addWidget(mSaveButton);
    left->addLayout(designRow);

    auto *recordRow = new QHBoxLayout;
    mRecordButton = new QPushButton(textInspector("Graphic_View_Inspector_Record"));
    mRecordButton->setObjectName(QStringLiteral("mFormatRecordButton"));
    mRevertButton = new QPushButton(textInspector("Graphic_View_Inspector_Revert"));
    mRevertButton->setObjectName(QStringLiteral("mFormatRevertButton"));
    recordRow->addWidget(mRecordButton);
    recordRow->addWidget(mRevertButton);
    recordRow->addStretch(1);
    left->addLayout(recordRow);

    mInspectorsTableView = new QListWidget;
    mInspectorsTableView->setObjectName(QStringLiteral("mInspectorsTableView"));
    mInspectorsTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    left->addWidget(mInspectorsTableView, 1);
    auto *leftColumn = new QWidget;
    leftColumn->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    // The fixed policy keeps the column at its size hint, bounded by these limits: a hint of 300
    // gives 300, a hint of 500 gives 420.
    leftColumn->setMinimumWidth(230);
    leftColumn->setMaximumWidth(kLeftColumnMaximumWidth);
    leftColumn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(leftColumn);

    mInspectorView = new QWidget;
    mInspectorView->setObjectName(QStringLiteral("mInspectorView"));
    // A form as wide as a wide window reads badly.
    mInspectorView->setMaximumWidth(560);
    auto *facetteLayout = new QVBoxLayout(mInspectorView);
    facetteLayout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("mInspectorScrollView"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the scroll area stretch the pane to the viewport, up to the pane's maximum: in an 800
    // pixel viewport the form stays 560 wide.
    scroll->setWidgetResizable(true);
    scroll->setWidget(mInspectorView);
    layout->addWidget(scroll, 1);

    // Takes a pointer to a member of Design, not the function itself, so the hook is looked up at
    // each click. setDesign can therefore come after buildView or replace the hooks later, and an
    // unset hook makes the click do nothing.
    const auto send = [this](std::function<void()> Design::*hook) {
        return [this, hook] {
            if (mDesign.*hook)
                (mDesign.*hook)();
        };
    };
    connect(mRecordButton, &QPushButton::clicked, this, send(&Design::record));
    connect(mRevertButton, &QPushButton::clicked, this, send(&Design::revert));
    connect(mDeleteButton, &QToolButton::clicked, this, send(&Design::deleteDesign));
    connect(mSaveButton, &QToolButton::clicked, this, send(&Design::save));
    connect(mInspectorsTableView, &QListWidget::currentRowChanged, this, [this] {
        if (!mLoadingRows)
            loadInspector();
    });
}

// A facette already loaded keeps the view it was given; this one reaches the next facette that
// loadInspectorRow makes.
void QVGraphicViewInspector::setGraphicView(QVGraphicView *view)
{
    mGraphicView = view;
}

// The list's row numbers index mRows, so both must keep the same order. The graphic facette is
// second in both kinds, which loadInspectorGraphic relies on.
void QVGraphicViewInspector::loadInspectors()
{
    mRows.clear();
    if (mKind == Kind::Label) {
        mRows.push_back({textInspector("Graphic_View_Inspector_Label_Properties"),
                         QVGraphicViewInspectorFacette::kLabelProperties});
        mRows.push_back({textInspector("Graphic_View_Inspector_Graphic_Properties"),
                         QVGraphicViewInspectorFacette::kGraphic});
    } else {
        mRows.push_back({textInspector("Graphic_View_Inspector_Sheet_Properties"),
                         QVGraphicViewInspectorFacette::kSheetProperties});
        mRows.push_back({textInspector("Graphic_View_Inspector_Graphic_Properties"),
                         QVGraphicViewInspectorFacette::kGraphic});
        mRows.push_back(
            {textInspector("Graphic_View_Inspector_List_Properties"), QVGraphicViewInspectorFacette::kList});
    }
    // Clearing and filling can move the current row; the flag keeps that from loading a facette
    // halfway through.
    mLoadingRows = true;
    mInspectorsTableView->clear();
    for (const Row &row : mRows)
        mInspectorsTableView->addItem(row.title);
    mLoadingRows = false;
}

void QVGraphicViewInspector::show(QWidget *container)
{
    if (mInSuperView || !container)
        return;
    if (container->layout())
        container->layout()->addWidget(mView.get());
    else
        mView->setParent(container);
    mView->show();
    mInSuperView = true;
}

void QVGraphicViewInspector::hide()
{
    if (!mInSuperView)
        return;
    mView->hide();
    mView->setParent(nullptr);
    mInSuperView = false;
}

namespace {

// The map is made on first use, so registerFacette works even when called before this file's
// globals would be set up.
std::map<int, QVGraphicViewInspector::FacetteMaker> &facetteMakers()
{
    static std::map<int, QVGraphicViewInspector::FacetteMaker> makers;
    return makers;
}

} // namespace

// A second maker for the same identifier replaces the first.
void QVGraphicViewInspector::registerFacette(int identifier, FacetteMaker maker)
{
    facetteMakers()[identifier] = std::move(maker);
}

// The graphic facette is made here before the map is searched, so a maker registered under
// kGraphic is not consulted. An unknown identifier or an empty maker gives null.
std::unique_ptr<QVGraphicViewInspectorFacette> QVGraphicViewInspector::makeFacette(int identifier) const
{
    if (identifier == QVGraphicViewInspectorFacette::kGraphic)
        return std::make_unique<QVGraphicViewInspectorGraphic>();
    const auto found = facetteMakers().find(identifier);
    return found == facetteMakers().end() || !found->second ? nullptr : found->second();
}

// With no row selected currentRow is -1, which loadInspectorRow ignores.
void QVGraphicViewInspector::loadInspector()
{
    loadInspectorRow(mInspectorsTableView->currentRow());
}

void QVGraphicViewInspector::loadInspectorRow(int row)
{
    if (row < 0 || row >= int(mRows.size()))
        return;
    const int identifier = mRows[size_t(row)].identifier;
    // Choosing the facette already shown only refreshes it, which keeps its view and controls.
    if (mInspector && mInspector->identification() == identifier) {
        mInspector->refreshUI();
        return;
    }
    // The new facette is made before the old one is asked to leave, so a row without a maker
    // leaves the old one in place.
    std::unique_ptr<QVGraphicViewInspectorFacette> facette = makeFacette(identifier);
    if (!facette)
        return;
    if (mInspector) {
        if (!mInspector->shouldHide())
            return;
        mInspector.reset();
    }
    // These must precede load, whose default runs refreshUI and so reads the view. During load
    // currentFacette() is still null, since mInspector is set last.
    facette->setDocument(mGraphicView ? mGraphicView->document() : nullptr);
    facette->setGraphicView(mGraphicView);
    facette->setInspector(this);
    facette->load();
    facette->show(mInspectorView);
    // Qt wants both widgets of a tab order in the same window, hence after show.
    if (QWidget *first = facette->firstKeyView())
        QWidget::setTabOrder(mInspectorsTableView, first);
    mInspector = std::move(facette);
}

void QVGraphicViewInspector::loadInspectorGraphic()
{
    // Setting the row would load the facette through the signal, but not if row 1 were already
    // current. The signal is muted and the row loaded directly, so it happens once in both cases.
    mLoadingRows = true;
    mInspectorsTableView->setCurrentRow(1);
    mLoadingRows = false;
    loadInspectorRow(1);
}

void QVGraphicViewInspector::updateFormatMenu()
{
    // Stays -1 when there is no fillMenu hook, as when the design is not listed; canDelete then
    // decides alone.
    int index = -1;
    if (mDesign.fillMenu)
        index = mDesign.fillMenu(*mFormatPopUpButton);
    const bool canDelete = mDesign.canDelete && mDesign.canDelete();
    if (index >= 0) {
        mFormatPopUpButton->setCurrentIndex(index);
        // Tag 0 marks the item the document puts on top for a changed or
        // unlisted design: that one cannot be deleted from here.
        const QVariant tag = mFormatPopUpButton->itemData(index, Qt::UserRole + 1);
        // An item without a tag reads as 0 too. Tag 3 with canDelete true enables the button; tag
        // 0 disables it whatever canDelete says.
        mDeleteButton->setEnabled(tag.toInt() != 0 && canDelete);
    } else {
        mDeleteButton->setEnabled(canDelete);
    }
    mSaveButton->setEnabled(bool(mDesign.save));
    mRecordButton->setVisible(mDesign.isDirty && mDesign.isDirty());
    mRevertButton->setVisible(mDesign.canRevert && mDesign.canRevert());
}

void QVGraphicViewInspector::update()
{
    updateFormatMenu();
    if (mInspector)
        mInspector->refreshUI();
}
