/*
 * Runs the template chooser sheet, from picking a template to handing over its list. A choice in
 * the family list fills the template list, and a choice there loads the template's kept copy into
 * the comment and preview pages. Selecting decodes a second copy, so nothing done in the preview
 * reaches the result. The end of the sheet comes back through the presenter to one handler, which
 * passes the list to the document or acts on a cancel, then schedules the chooser's deletion. The
 * preview's document, layout and data source are built together and dropped together.
 */
#include "services/QVModelSelectionWindow.h"

#include "app/QVDocumentController.h"
#include "app/QV_Help_Button.h"
#include "controls/QVSplitView.h"
#include "controls/QVTabView.h"
#include "controls/QVTextViewHTML.h"
#include "document/QVComponentMenus.h"
#include "document/QVListDocument.h"
#include "graphics/QVLabelTextLayout.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVError.h"
#include "services/QVBuiltInModels.h"
#include "services/QVModelOutlines.h"
#include "services/QVModelSelectionDelegate.h"
#include "services/QVPersonalModels.h"
#include "table/QVListTableLayout.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "values/gui/QVSheetPresenter.h"
#include "values/gui/QVWindowAdditions.h"
#include "window/QVColumnTitleClicks.h"
#include "window/QVDocument.h"
#include "window/QVDocumentDataSource.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

using QVLocalized::text;

QString QVModelSelectionWindow::helpCommand()
{
    return QStringLiteral("Aide Quirel:%") + text("QVModelSelection_Help_Search");
}

// The document is set before begin() because sheetDidEnd() branches on it. The chooser deletes
// itself once the sheet has ended, so a caller must not keep the returned pointer beyond that.
QVModelSelectionWindow *QVModelSelectionWindow::showModelSelectionWindowInDocument(QVDocument &document)
{
    auto *chooser = new QVModelSelectionWindow(document.window());
    chooser->mDocument = &document;
    chooser->begin(document.sheetPresenter());
    return chooser;
}

// Here mDocument stays null, so sheetDidEnd() adopts no list, closes no document and moves no
// keyboard focus. The delegate is held as a plain pointer and must outlive the sheet.
QVModelSelectionWindow *
QVModelSelectionWindow::showModelSelectionWindowInDelegate(QWidget *parent, QVSheetPresenter &presenter,
                                                           QVModelSelectionDelegate *delegate)
{
    auto *chooser = new QVModelSelectionWindow(parent);
    chooser->mDelegate = delegate;
    chooser->begin(presenter);
    return chooser;
}

// Builds the controls, then connects them, then loads the lists. Loading comes last so that a
// selection made during it already finds its handlers and reaches showModel().
QVModelSelectionWindow::QVModelSelectionWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QVModelSelectionWindow"));
    setWindowTitle(text("QVModelSelection_Title"));
    setWindowModality(Qt::WindowModal);
    resize(640, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);

    mModelFamilyOutlineView = new QVModelFamilyOutlineView;
    mModelOutlineView = new QVModelOutlineView;
    mSplitViewHorizontal = new QVSplitView(Qt::Horizontal);
    mSplitViewHorizontal->addWidget(mModelFamilyOutlineView);
    mSplitViewHorizontal->addWidget(mModelOutlineView);

    auto *commentPreview = new QWidget;
    auto *commentLayout = new QVBoxLayout(commentPreview);
    commentLayout->setContentsMargins(0, 6, 0, 0);
    commentLayout->setSpacing(4);
    mCommentPreviewSegmentedControl = new QTabBar;
    mCommentPreviewSegmentedControl->setObjectName(QStringLiteral("commentPreview"));
    mCommentPreviewSegmentedControl->addTab(text("QVModelSelection_Comment"));
    mCommentPreviewSegmentedControl->addTab(text("QVModelSelection_Preview"));
    mCommentPreviewSegmentedControl->setDrawBase(false);
    mCommentPreviewSegmentedControl->setExpanding(false);
    auto *segmentRow = new QHBoxLayout;
    segmentRow->addStretch(1);
    segmentRow->addWidget(mCommentPreviewSegmentedControl);
    segmentRow->addStretch(1);
    commentLayout->addLayout(segmentRow);
    mCommentPreviewTabView = new QVTabView;
    // The pages have no tabs of their own; the tab bar above them chooses. Its index is used
    // directly as the page index, so both must be filled in the same order: 0 is the comment, 1
    // the preview.
    mCommentPreviewTabView->setTabless(true);
    // The comment: the rich text view until the HTML text view takes its place.
    mModelCommentTextView = new QVTextViewHTML;
    mModelCommentTextView->setObjectName(QStringLiteral("modelComment"));
    mCommentPreviewTabView->addTabViewItem(mModelCommentTextView, QStringLiteral("comment"));
    mPreviewTables = new QVTablePair;
    mPreviewTables->setObjectName(QStringLiteral("preview"));
    mCommentPreviewTabView->addTabViewItem(mPreviewTables, QStringLiteral("preview"));
    commentLayout->addWidget(mCommentPreviewTabView, 1);

    mSplitViewVertical = new QVSplitView(Qt::Vertical);
    mSplitViewVertical->addWidget(mSplitViewHorizontal);
    mSplitViewVertical->addWidget(commentPreview);
    layout->addWidget(mSplitViewVertical, 1);

    mErrorLabel = new QLabel;
    mErrorLabel->setObjectName(QStringLiteral("error"));
    mErrorLabel->setWordWrap(true);
    QPalette red = mErrorLabel->palette();
    red.setColor(QPalette::WindowText, QColor(0xb0, 0x1c, 0x1c));
    mErrorLabel->setPalette(red);
    mErrorLabel->hide();
    layout->addWidget(mErrorLabel);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QV_Help_Button(helpCommand()));
    mImportModelDataButton = new QCheckBox(text("QVModelSelection_Import_Data"));
    mImportModelDataButton->setObjectName(QStringLiteral("importModelData"));
    buttons->addWidget(mImportModelDataButton);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(text("Annuler"));
    cancel->setObjectName(QStringLiteral("cancel"));
    // Buttons in a dialog are auto-default unless told otherwise, and a focused one would take
    // over the Return key. Turned off here, Return stays with Select.
    cancel->setAutoDefault(false);
    mSelectButton = new QPushButton(text("QVModelSelection_Select"));
    mSelectButton->setObjectName(QStringLiteral("select"));
    mSelectButton->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(mSelectButton);
    layout->addLayout(buttons);

    // Set-up: the split views and their remembered sizes.
    mSplitViewVertical->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, 150, 0);
    mSplitViewVertical->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, 0, 100, 0);
    mSplitViewVertical->qvSetStartReductionAtEnd(true);
    mSplitViewVertical->qvRestoreSubviewsSizeWithKeyInStartAtEnd(QString::fromLatin1(kSplitVerticalKey),
                                                                 false);
    mSplitViewHorizontal->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, 100, 0);
    mSplitViewHorizontal->qvSetStartReductionAtEnd(false);
    mSplitViewHorizontal->qvRestoreSubviewsSizeWithKeyInStartAtEnd(QString::fromLatin1(kSplitHorizontalKey),
                                                                   false);
    mSelectButton->setEnabled(false);
    mCommentPreviewSegmentedControl->setCurrentIndex(0);
    mCommentPreviewTabView->selectTabViewItemAtIndexInTransitionStyle(0, 0);

    connect(mCommentPreviewSegmentedControl, &QTabBar::currentChanged, this, [this](int index) {
        mCommentPreviewTabView->selectTabViewItemAtIndexInTransitionStyle(index, 3);
    });
    connect(cancel, &QPushButton::clicked, this, &QVModelSelectionWindow::close);
    connect(mSelectButton, &QPushButton::clicked, this, &QVModelSelectionWindow::select);
    mModelOutlineView->selectionDidChange = [this](const QVModelPtr &model) { showModel(model); };
    // The item passed in is ignored: select() works on the template last shown, which the
    // selection handler has set.
    mModelOutlineView->didDoubleClickItem = [this](const QVModelPtr &) { select(); };
    mModelOutlineView->leftKeyPressed = [this] { mModelFamilyOutlineView->setFocus(Qt::OtherFocusReason); };
    mModelFamilyOutlineView->selectionDidChange = [this](quint32 type, const QString &family) {
        mModelOutlineView->loadDataSourceWithFamily(type, family);
    };
    mModelFamilyOutlineView->rightKeyPressed = [this] { mModelOutlineView->setFocus(Qt::OtherFocusReason); };
    mPreviewMenu = new QMenu(this);
    mPreviewMenu->setObjectName(QStringLiteral("previewTableActionMenu"));
    for (QVTableView *table : {&mPreviewTables->mainTable(), &mPreviewTables->lockedTable()}) {
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(table, &QWidget::customContextMenuRequested, this, [this, table](const QPoint &at) {
            if (!mPreviewHasMenu || !mModelDocument)
                return;
            // Filled again at each request, because using a task changes which entries are
            // checked.
            fillPreviewMenu();
            mPreviewMenu->popup(table->viewport()->mapToGlobal(at));
        });
    }

    // The managers load before the views that present their templates. The family view loads last,
    // since a selection in it calls loadDataSourceWithFamily() on the template view.
    QVBuiltInModels::sharedManager().load();
    QVPersonalModels::sharedManager().load();
    mModelOutlineView->load();
    mModelFamilyOutlineView->load();
    mModelOutlineView->setFocus(Qt::OtherFocusReason);
}

// The tables are child widgets, destroyed by the base class after this class's members are gone.
// Dropping the model first keeps them from pointing at a destroyed data source in between.
QVModelSelectionWindow::~QVModelSelectionWindow()
{
    dropModel();
}

// The presenter's callback may run after the dialog is destroyed; the guarded pointer then turns
// it into a no-op.
void QVModelSelectionWindow::begin(QVSheetPresenter &presenter)
{
    QPointer<QVModelSelectionWindow> self(this);
    presenter.beginSheet(this, [self](int code) {
        if (self)
            self->sheetDidEnd(code);
    });
}

// Goes in the reverse order of showModel(): the tables let go of the data source, which refers to
// the document and the layout, then the layout goes, then the document. The model releases its
// loaded data last. Calling it with nothing shown is harmless, as the destructor and the first
// showModel() may do.
void QVModelSelectionWindow::dropModel()
{
    mPreviewHasMenu = false;
    mPreviewTables->setDataSource(nullptr);
    mPreviewTables->setDelegate(nullptr);
    mDataSource.reset();
    mLayout.reset();
    mModelDocument.reset();
    if (mModel)
        mModel->releaseData();
    mModel.reset();
}

void QVModelSelectionWindow::showError(const QString &message)
{
    mErrorLabel->setText(message);
    mErrorLabel->setVisible(!message.isEmpty());
    if (!message.isEmpty())
        QVWindowAdditions::growToFitContents(this);
}

// A null model means no selection and leaves the comment empty; a model that fails to load shows
// its error there instead. Either way mModel stays null, so select() has nothing to take.
void QVModelSelectionWindow::showModel(const QVModelPtr &model)
{
    dropModel();
    showError(QString());
    QVError error;
    std::shared_ptr<QVList> list = model ? model->loadData(&error) : nullptr;
    if (!list) {
        mSelectButton->setEnabled(false);
        mImportModelDataButton->setChecked(false);
        mImportModelDataButton->setEnabled(false);
        mModelCommentTextView->setContentWithString(model ? error.localizedDescription() : QString());
        // The page changes before the tab. If the tab was on the preview, its change signal then
        // asks for page 0, which is already chosen.
        mCommentPreviewTabView->selectTabViewItemAtIndexInTransitionStyle(0, 0);
        mCommentPreviewSegmentedControl->setCurrentIndex(0);
        mCommentPreviewSegmentedControl->setTabEnabled(1, false);
        return;
    }
    mModel = model;
    mSelectButton->setEnabled(true);
    // Read before the sample rows are added, so they do not count. A template with 25 current rows
    // gets the box enabled and checked, and a task menu; one with 0 gets the box disabled and
    // unchecked, kSampleRows made-up rows and no menu.
    const bool hasRows = list->currentRows().numberOfPositiveValues() > 0;
    mImportModelDataButton->setChecked(hasRows);
    mImportModelDataButton->setEnabled(hasRows);
    if (list->modelComment() && !list->modelComment()->string.isEmpty()) {
        QTextDocument rich;
        // Text that carries no font of its own takes the view's font rather than the
        // application's.
        rich.setDefaultFont(mModelCommentTextView->document()->defaultFont());
        QVLabelTextLayout::setDocumentText(rich, *list->modelComment());
        mModelCommentTextView->setContentWithAttributedString(rich);
    } else {
        mModelCommentTextView->setContentWithString(QString());
    }
    // The preview reads the kept copy: what it changes (no search, sample
    // rows) never reaches a new document, which decodes a fresh copy.
    // A template without rows shows sample rows in the order they were
    // made, whatever its sort says.
    list->setCurrentSearch(list->emptySearchPattern());
    if (!hasRows) {
        list->setCurrentSort(list->emptySortPattern());
        list->populateWithTypeInLines(1, kSampleRows);
    }
    mModelDocument = std::make_unique<QVListDocument>(list);
    mLayout = std::make_unique<QVListTableLayout>(mModelDocument->list());
    mDataSource = std::make_unique<QVDocumentDataSource>(*mModelDocument, *mLayout, *mPreviewTables);
    // A second click on a title sorts the preview, as in a document's window.
    new QVColumnTitleClicks(*mModelDocument, *mPreviewTables, *mDataSource);
    mPreviewTables->setDataSource(mDataSource.get());
    mPreviewTables->setDelegate(mDataSource.get());
    mPreviewHasMenu = hasRows;
    reloadPreview();
    mCommentPreviewSegmentedControl->setTabEnabled(1, true);
}

// The document, layout and data source exist together or not at all, so one test covers all three.
// Columns are rebuilt first, before row heights and the locked width are asked of the same layout,
// and the tables reload once the data source has.
void QVModelSelectionWindow::reloadPreview()
{
    if (!mModelDocument)
        return;
    mLayout->buildTableViewColumns(mPreviewTables->mainTable(), mPreviewTables->lockedTable());
    mLayout->computeRowsHeight();
    mDataSource->reloadData();
    mPreviewTables->setLockedWidth(mLayout->lockedWidth());
    mPreviewTables->reloadData();
    mPreviewTables->updateLineCount(int(mModelDocument->list().currentRows().numberOfPositiveValues()),
                                    int(mModelDocument->list().numberOfRecordedRows()));
}

void QVModelSelectionWindow::fillPreviewMenu()
{
    // The tasks of the template, under "Tâche" as in a document's tables;
    // using one shows the preview through it, never the new document.
    mPreviewMenu->clear();
    QMenu *tasks = mPreviewMenu->addMenu(text("QVContextual_Menu_Item_Task"));
    using Kind = QVComponentMenuItem::Kind;
    for (const QVComponentMenuItem &entry : QVComponentMenus::taskMenu(
             mModelDocument->list(), QVComponentMenus::SaveAndDeleteCommands, true, -1)) {
        switch (entry.kind) {
        case Kind::Separator:
            tasks->addSeparator();
            break;
        case Kind::AllRows:
        case Kind::Component:
        case Kind::Customised: {
            QAction *item = tasks->addAction(entry.title);
            item->setCheckable(true);
            item->setChecked(entry.checked);
            // A customised entry shows its check mark but has no action: there is nothing to
            // switch to.
            if (entry.kind == Kind::Customised)
                break;
            const bool allRows = entry.kind == Kind::AllRows;
            // The name is copied because the entry lasts only for the loop, while the action can
            // fire later, perhaps after the model has been dropped.
            connect(item, &QAction::triggered, this, [this, name = entry.name, allRows] {
                if (!mModelDocument)
                    return;
                if (const QVTaskPtr task = mModelDocument->taskToUse(name, allRows);
                    task && mModelDocument->commitUseTask(task))
                    reloadPreview();
            });
            break;
        }
        default: {
            QAction *item = tasks->addAction(entry.title);
            item->setEnabled(false);
            break;
        }
        }
    }
}

// mEnded is set by sheetDidEnd(), so a late click or double-click after the end does nothing. The
// fresh copy is decoded for a delegate too, which receives just the model: this shows that the
// template can be read before it is reported.
void QVModelSelectionWindow::select()
{
    if (mEnded)
        return;
    if (!mModel) {
        showError(text("QVModelSelection_No_Template"));
        return;
    }
    QVError error;
    std::shared_ptr<QVList> list = mModel->loadDataOriginal(&error);
    if (!list) {
        // The sheet stays: nothing was chosen.
        showError(error.isNull() ? text("QVModelSelection_Unreadable") : error.localizedDescription());
        // Select stays disabled until showModel() loads a template again.
        mSelectButton->setEnabled(false);
        return;
    }
    mChosenList = std::move(list);
    if (mDelegate)
        mDelegate->qvModelSelectionWindowSelected(mModel);
    done(QDialog::Accepted);
}

// Hides QWidget::close() and ends the sheet with a rejected result, which sheetDidEnd() treats as
// a cancel.
void QVModelSelectionWindow::close()
{
    done(QDialog::Rejected);
}

// Acts once, however often it is called. Any code other than Accepted counts as a cancel, and the
// pane sizes are saved in both cases.
void QVModelSelectionWindow::sheetDidEnd(int code)
{
    if (mEnded)
        return;
    mEnded = true;
    mSplitViewVertical->qvSaveSubviewsSizeWithKey();
    mSplitViewHorizontal->qvSaveSubviewsSizeWithKey();
    if (code == QDialog::Accepted) {
        if (mDocument && mChosenList)
            mDocument->listDocument().adoptModelList(std::move(mChosenList),
                                                     mImportModelDataButton->isChecked());
    } else {
        // The new document goes, unless it is the program's only window: the
        // program then goes on with the empty list rather than end.
        if (mDocument) {
            const QVDocumentController *controller = mDocument->documentController();
            // With two documents open this one closes; with one it stays. Without a controller
            // there is no count to go by, and it closes.
            if (!controller || controller->documents().size() > 1)
                mDocument->performClose();
        }
        if (mDelegate)
            mDelegate->qvModelSelectionWindowCanceled();
    }
    // The keyboard goes to the list's grid, a cell selected, where arrows
    // and typing act on the new list, not to whatever control the window had
    // before the sheet. Once more when the chooser has gone for good: its
    // window's end may hand the focus elsewhere, or to no window at all.
    if (mDocument && mDocument->mainWindow().isVisible()) {
        mDocument->giveGridTheKeyboard();
        // The timer captures its own guarded pointer, not the chooser, which may be deleted before
        // it fires. The main window as context cancels the call if that window goes first.
        QPointer<QVDocument> document(mDocument);
        QTimer::singleShot(0, &mDocument->mainWindow(), [document] {
            if (document)
                document->giveGridTheKeyboard();
        });
    }
    // Deferred because this runs inside the chooser's own end-of-sheet callback.
    deleteLater();
}
