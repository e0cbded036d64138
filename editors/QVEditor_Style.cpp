/*
 * Builds the panel that edits the list's current style and keeps it in step with the document. Its
 * buttons and pop-up pass commands to the document and refresh nothing themselves; the controls
 * catch up when update() reads the document again. A chosen row goes through loadEditor(int),
 * which turns it into the entry's Identifier and has mHost show the pane of that number. Rows lead
 * nowhere until load() has filled mEditors. The view is made without a parent, and show() and
 * hide() move it in and out of a host.
 */
#include "editors/QVEditor_Style.h"

#include "document/QVComponentMenus.h"
#include "document/QVListDocument.h"
#include "editors/QVEditorTexts.h"
#include "model/QVList.h"
#include "model/QVStyle.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentHost.h"
#include "window/QVDocumentSourceLists.h"

#include <QEvent>

#include <QMenu>
#include <QToolButton>
#include <algorithm>

namespace {

// Several places in the head derive from this width. The pop-up starts 56 narrower than the table,
// 134, which leaves room for a gap of 6, two buttons of 23 and two gaps of 2.
constexpr int kTableWidth = 190;
constexpr int kMargin = 6;
// What the controls above keep of the panel's height.
constexpr int kTableTop = 29;
// The record and revert buttons lie at y 32 and are 25 high, so they end at 57 and leave 6 points
// above the pane area.
constexpr int kPaneTop = 63;

QToolButton *styleButton(QWidget *parent, const char *name, const QString &title)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(title);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QString styleText(const char *key)
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(key), QString());
}

} // namespace

void QVEditor_Style::installFactory()
{
    // Registered under the same number that identification() returns.
    QVEditor::setFactory(kStyleEditor,
                         [](QVDocumentHost &document) { return std::make_unique<QVEditor_Style>(document); });
}

QVEditor_Style::QVEditor_Style(QVDocumentHost &document) : QVEditor(document)
{
    // The panes must be registered before mHost is asked for one by number. The task editor
    // registers the same panes, so this call can be a repeated one.
    QVEditor_Task_Pattern_Facette::registerPanes();
    mView = new QWidget;
    mView->setObjectName(QStringLiteral("QVEditor_Style"));
    mView->setAutoFillBackground(true);
    // The panel watches its own view: a Resize of it is what runs viewFrameDidChange().
    mView->installEventFilter(this);

    mStylePopUpButton = styleButton(mView, "mStylePopUpButton", QString());
    mStylePopUpButton->setPopupMode(QToolButton::InstantPopup);
    mStylePopUpButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *menu = new QMenu(mStylePopUpButton);
    menu->setObjectName(QStringLiteral("mStylePopUpMenu"));
    mStylePopUpButton->setMenu(menu);
    // Filling at the moment of opening makes the entries match the document's state then, whatever
    // changed since the last opening. Validation comes second because it works on the filled
    // entries.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // The document fills the menu: each item uses its style.
        if (mDocument) {
            mDocument->commands().fillComponentMenu(menu, QVComponentMenus::StyleMenuTag, 0);
            mDocument->commands().validateMenu(*menu);
        }
    });
    mDeleteButton = styleButton(mView, "mStyleDeleteButton", QStringLiteral("\u2212"));
    mDeleteButton->setToolTip(styleText("QVStyles_Delete_Tooltip"));
    mSaveButton = styleButton(mView, "mStyleSaveButton", QStringLiteral("+"));
    mSaveButton->setToolTip(styleText("QVStyles_Save_Tooltip"));
    mRecordButton = styleButton(mView, "mStyleRecordButton", QVEditorText("QVEditor_Task_Record"));
    mRevertButton = styleButton(mView, "mStyleRevertButton", QVEditorText("QVEditor_Task_Revert"));
    // The four handlers test mDocument because setDocument() accepts null.
    connect(mDeleteButton, &QToolButton::clicked, this, [this] {
        if (mDocument)
            mDocument->sourceLists().deleteCurrentStyle();
    });
    connect(mSaveButton, &QToolButton::clicked, this, [this] {
        if (mDocument)
            mDocument->sourceLists().saveStyle();
    });
    connect(mRecordButton, &QToolButton::clicked, this, [this] {
        if (mDocument)
            mDocument->sourceLists().recordStyle();
    });
    connect(mRevertButton, &QToolButton::clicked, this, [this] {
        if (mDocument)
            mDocument->sourceLists().revertStyle();
    });

    mEditorsTableView = new QVPattern_TableView(mView);
    mEditorsTableView->setObjectName(QStringLiteral("mEditorsTableView"));
    mEditorsTableView->setOwner(this);
    // Selecting a row and dragging a colour over it end in the same loadEditor(int); the drag
    // arrives through patternTableViewLoadFacetteEditor().
    connect(mEditorsTableView, &QVPattern_TableView::rowSelectionDidChange, this,
            [this](int row) { loadEditor(row); });
    mEditorView = new QWidget(mView);
    mEditorView->setObjectName(QStringLiteral("mEditorView"));
    mHost.setArea(mEditorView);

    // The places the two height rules complete.
    mStylePopUpButton->setGeometry(kMargin, 3, kTableWidth - 56, 23);
    mDeleteButton->setGeometry(kMargin + kTableWidth - 50, 3, 23, 23);
    mSaveButton->setGeometry(kMargin + kTableWidth - 25, 3, 23, 23);
    // The heights of 100 are provisional. The x and y set here are lasting: viewFrameDidChange()
    // reads them back and changes just the heights and the pane area's width.
    mEditorsTableView->setGeometry(kMargin, kTableTop, kTableWidth, 100);
    mEditorView->setGeometry(kMargin * 2 + kTableWidth, kPaneTop, 300, 100);
    setDocument(&document);
}

QVEditor_Style::~QVEditor_Style()
{
    // The pane goes first, while the view that holds it still exists. hide() then takes the view
    // out of its host, which makes this destructor its owner. If the host has already destroyed
    // the view, the QPointer is null and the delete does nothing.
    mHost.releasePane();
    hide();
    delete mView.data();
}

void QVEditor_Style::setDocument(QVDocumentHost *document)
{
    // Null is allowed: the table then has no list and updateStyleMenu() returns at once. The table
    // and mHost must exist before this is called, which is why the constructor calls it last.
    mDocument = document;
    mHost.setDocument(document);
    mEditorsTableView->setDocument(document);
    mEditorsTableView->setList(document ? &document->listDocument().list() : nullptr);
    // A colour dragged over a row shows its pane; dropped, it only chooses the row.
    mEditorsTableView->setAcceptDrops(true);
    mEditorsTableView->setDisplayMode(QVPattern_TableView::None);
}

void QVEditor_Style::loadEditors()
{
    // Clearing first lets load() run again without doubling the rows.
    mEditors.clear();
    mEditors.reserve(10);
    // Rows and numbers part after the eighth entry: row 7 is number 8, but row 8 is 10 and row 9
    // is 11. A row must therefore be looked up, not computed. The first element spells out
    // std::pair so that the type of the plain braces after it can be deduced.
    for (const auto &[key, number] : {std::pair{"QVEditor_Task_Pattern_Facette_Fond_Cadre", 1},
                                      {"QVEditor_Task_Pattern_Facette_Fond_Alterne", 2},
                                      {"QVEditor_Task_Pattern_Facette_Column_Header", 3},
                                      {"QVEditor_Task_Pattern_Facette_Total", 4},
                                      {"QVEditor_Task_Pattern_Facette_Cumul", 5},
                                      {"QVEditor_Task_Pattern_Facette_Sous_Total", 6},
                                      {"QVEditor_Task_Pattern_Facette_Ligne_Vide", 7},
                                      {"QVEditor_Task_Pattern_Facette_Grid", 8},
                                      {"QVEditor_Task_Pattern_Facette_Column_Alternative", 10},
                                      {"QVEditor_Task_Pattern_Facette_Selection", 11}})
        mEditors.append({{QStringLiteral("Title"), QVEditorText(key)},
                         {QStringLiteral("Identifier"), QString::number(number)}});
    mEditorsTableView->setEntries(mEditors);
}

void QVEditor_Style::show(QWidget *host)
{
    if (mInSuperView || !host || !mView)
        return;
    mView->setParent(host);
    mView->setGeometry(0, 0, host->width(), host->height());
    // The host is watched so that the view goes on filling it when it is resized.
    host->installEventFilter(this);
    mView->show();
    mInSuperView = true;
    // Called directly because a view that already has the host's size gets no Resize event to
    // start the layout.
    viewFrameDidChange();
    if (QVEditor_Task_Pattern_Facette *pane = mHost.pane())
        pane->setLastKeyViewNextKeyView(mEditorsTableView);
}

void QVEditor_Style::hide()
{
    if (!mInSuperView || !mView)
        return;
    // The host is known just as the view's parent, so the filter has to come off before
    // setParent(nullptr) forgets it.
    if (QWidget *host = mView->parentWidget())
        host->removeEventFilter(this);
    mView->hide();
    mView->setParent(nullptr);
    mInSuperView = false;
}

bool QVEditor_Style::eventFilter(QObject *watched, QEvent *event)
{
    // A host resize takes two steps: the view is fitted to the host, and the Resize this gives the
    // view comes back here and lays out its contents. The event itself is passed on in both cases.
    if (event->type() == QEvent::Resize) {
        if (mView && watched == mView->parentWidget())
            mView->setGeometry(0, 0, mView->parentWidget()->width(), mView->parentWidget()->height());
        else if (watched == mView)
            viewFrameDidChange();
    }
    return QObject::eventFilter(watched, event);
}

void QVEditor_Style::viewFrameDidChange()
{
    if (!mView)
        return;
    // With a height of 300 the table gets 271 and the pane area 237. When a result is 0 or less,
    // that widget keeps its last height.
    const int height = mView->height();
    const int table = height - kTableTop;
    if (table > 0 && table != mEditorsTableView->height())
        mEditorsTableView->setGeometry(mEditorsTableView->x(), mEditorsTableView->y(),
                                       mEditorsTableView->width(), table);
    const int pane = height - kPaneTop;
    if (pane > 0 && pane != mEditorView->height())
        mEditorView->setGeometry(mEditorView->x(), mEditorView->y(), mEditorView->width(), pane);
    // The pane area takes the width left of the table; the record and
    // revert buttons sit above it, on the right.
    const int width = std::max(100, mView->width() - mEditorView->x() - kMargin);
    if (width != mEditorView->width())
        mEditorView->setGeometry(mEditorView->x(), mEditorView->y(), width, mEditorView->height());
    // Both buttons are placed from the right edge by the width of their translated texts. Record
    // keeps its place left of revert even when revert is hidden.
    const int right = mView->width() - kMargin;
    const int record = mRecordButton->sizeHint().width();
    const int revert = mRevertButton->sizeHint().width();
    mRevertButton->setGeometry(right - revert, 32, revert, 25);
    mRecordButton->setGeometry(right - revert - 6 - record, 32, record, 25);
}

void QVEditor_Style::update()
{
    updateStyleMenu();
    if (QVEditor_Task_Pattern_Facette *pane = mHost.pane())
        pane->refreshUI();
}

void QVEditor_Style::updateStyleMenu()
{
    if (!mDocument)
        return;
    const QVListDocument &core = mDocument->listDocument();
    const QVList &list = core.list();
    const QVStylePtr &style = list.currentStyle();
    const bool dirty = list.isCurrentStyleDirty();
    // The pop-up reads as its menu's current entry: the style's own item,
    // or the entry the menu puts first for a changed, unnamed or unlisted
    // style ("Name (Personnalisé)", "Personnalisé"); a changed style cannot
    // be deleted as it stands.
    QString title;
    for (const QVComponentMenuItem &item : QVComponentMenus::styleMenu(list, 0))
        if (item.checked && (item.kind == QVComponentMenuItem::Kind::Customised ||
                             item.kind == QVComponentMenuItem::Kind::Component)) {
            title = item.title;
            break;
        }
    // The text has to be set before the width is computed, since sizeHint() depends on it. With no
    // matching checked item the title is empty and the width falls to its lower bound.
    mStylePopUpButton->setText(title);
    // As wide as its title ("Pizarra (Personalizado)"), never narrower than
    // the table below it leaves; the delete and save buttons follow it.
    const int width = std::clamp(mStylePopUpButton->sizeHint().width(), kTableWidth - 56, 2 * kTableWidth);
    // The width lies between 134 and 380. A hint of 220 puts the delete button at 232 and the save
    // button at 257.
    mStylePopUpButton->setGeometry(kMargin, 3, width, 23);
    mDeleteButton->setGeometry(kMargin + width + 6, 3, 23, 23);
    mSaveButton->setGeometry(kMargin + width + 31, 3, 23, 23);
    mDeleteButton->setEnabled(style && !dirty && core.canDeleteCurrentStyle());
    mSaveButton->setEnabled(true);
    // The two are decided apart: record follows the changed state, revert follows the document's
    // own answer.
    mRecordButton->setVisible(dirty);
    mRevertButton->setVisible(core.canRevertCurrentStyle());
}

void QVEditor_Style::loadEditor()
{
    loadEditor(mEditorsTableView->selectedRow());
}

void QVEditor_Style::loadEditor(int row)
{
    // This also covers a call before loadEditors(), when mEditors is empty.
    if (row < 0 || row >= mEditors.size())
        return;
    const quint32 number = mEditors.at(row).value(QStringLiteral("Identifier")).toString().toUInt();
    mHost.showPane(number, {}, mEditorsTableView, mEditorsTableView);
}

QVariantMap QVEditor_Style::patternTableViewEntry(const QVPattern_TableView &table, int row) const
{
    // The table is compared by address, so a table this panel does not own gets an empty entry, as
    // does a row out of range.
    if (&table != mEditorsTableView || row < 0 || row >= mEditors.size())
        return {};
    return mEditors.at(row);
}

void QVEditor_Style::patternTableViewLoadFacetteEditor(QVPattern_TableView &, int row)
{
    loadEditor(row);
}
