// The document window's display types and modes: the pages of the main tab
// view, the panes the mode shows, the source pane with its head, the
// confirmation that protects a modified design when its types are left,
// and the front ends the menus, the toolbar and the source pane call.
//
// The headless document keeps the type and the mode, registers their undo
// and announces each change; the window lays itself out from the
// announcement (layoutDisplay), so that an undo or a redo lays out exactly
// as the change did, at once, asking nothing.
#include "window/QVDocument.h"

#include "app/QVAppCommands.h"
#include "controls/QVDecorButton.h"
#include "controls/QVSplitView.h"
#include "controls/QVTabView.h"
#include "document/QVComponentMenus.h"
#include "document/QVDisplayType.h"
#include "document/QVListDocument.h"
#include "document/QVMenuValidation.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocumentCommands.h"
#include "window/QVEditor.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using QVLocalized::text;

std::map<quint32, QVDocument::PageFactory> &pageFactories()
{
    static std::map<quint32, QVDocument::PageFactory> factories;
    return factories;
}

std::map<quint32, QVDocument::FamilyFactory> &familyFactories()
{
    static std::map<quint32, QVDocument::FamilyFactory> factories;
    return factories;
}

bool isListType(quint32 type)
{
    return !QVDisplayType::isWorkType(type);
}

// The identifier of the main tab's page and of the source pane's page.
QString mainTabOf(quint32 type)
{
    return isListType(type) ? QStringLiteral("1") : QString::number(type);
}

QString sourceTabOf(quint32 type)
{
    return QString::number(QVListDocument::displayTypeFamily(type));
}

// A plain page of the source pane, where a list of designs goes.
QWidget *emptyListPage(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Base);
    return page;
}

// The head of the design lists: lays its buttons out when resized.
class HeadView : public QWidget
{
public:
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (resized)
            resized();
    }
};

// A small square button of the source pane's head.
QToolButton *headButton(const QString &name, const QString &title, const char *toolTipKey)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setText(title);
    button->setToolTip(text(toolTipKey));
    button->setAutoRaise(true);
    button->setFixedSize(20, 20);
    // Saving and deleting designs come with the design lists.
    button->setEnabled(false);
    return button;
}

} // namespace

// ---- building the panes

void QVDocument::buildPanes()
{
    mSplitViewVertical = new QVSplitView(Qt::Horizontal);
    mSplitViewVertical->setObjectName(QStringLiteral("mSplitViewVertical"));
    mSourcePane = buildSourcePane();

    mSplitViewHorizontal = new QVSplitView(Qt::Vertical);
    mSplitViewHorizontal->setObjectName(QStringLiteral("mSplitViewHorizontal"));
    mTables = new QVTablePair;
    mTables->setObjectName(QStringLiteral("mTables"));
    mEditorView = new QWidget;
    mEditorView->setObjectName(QStringLiteral("mEditorView"));
    mSplitViewHorizontal->addWidget(mTables);
    mSplitViewHorizontal->addWidget(mEditorView);
    mSplitViewHorizontal->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, kWorkAreaMinimum, 0);
    mSplitViewHorizontal->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, 0, 0, 0);
    mSplitViewHorizontal->qvSetStartReductionAtEnd(false);
    // The docked editor's place opens when an editor is docked.
    mSplitViewHorizontal->qvSetDividerThickness(0);
    mSplitViewHorizontal->qvCollapseSubViewInSave(1, false);
    // The docked editor keeps the height its divider was dragged to, and
    // gets it back once the panes have settled after a change of the window.
    connect(mSplitViewHorizontal, &QSplitter::splitterMoved, this, &QVDocument::editorPaneWasMoved);
    connect(mSplitViewHorizontal, &QVSplitView::ztSplitViewDidCollapsed, this,
            &QVDocument::editorPaneDidResize, Qt::QueuedConnection);

    // Page "1": the find bar (set in by the commands) over the list and its
    // docked editor.
    mListPage = new QWidget;
    mListPage->setObjectName(QStringLiteral("mFindSplitView"));
    auto *listLayout = new QVBoxLayout(mListPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    listLayout->addWidget(mSplitViewHorizontal, 1);

    mTabView = new QVTabView;
    mTabView->setObjectName(QStringLiteral("mTabView"));
    mTabView->setTabless(true);
    mTabView->addTabViewItem(mListPage, QStringLiteral("1"));

    mSplitViewVertical->addWidget(mSourcePane);
    mSplitViewVertical->addWidget(mTabView);
    mSplitViewVertical->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, kSourcePaneWidth, 0, 0);
    mSplitViewVertical->qvSetStartReductionAtEnd(true);
    // Its width, as the design lists' height, comes from the list once the
    // window has its frame (restoreSplitPositions).
    // A double click on the divider folds the source pane, which has no
    // minimum for that click, or opens it again.
    connect(mSplitViewVertical, &QVSplitView::ztSplitViewWillDoubleClicInDevider, this, [this] {
        mSourceDividerClicked = true;
        mSplitViewVertical->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, kSourcePaneWidth, 0, 0);
    });
    connect(mSplitViewVertical, &QVSplitView::ztSplitViewDidCollapsed, this, [this] {
        if (std::exchange(mSourceDividerClicked, false))
            sourcePaneDividerDidToggle();
    });
}

void QVDocument::sourcePaneDividerDidToggle()
{
    const bool folded = mSplitViewVertical->qvIsCollapsedSubView(0);
    mSourceFoldedByDivider = folded;
    if (!folded)
        mSplitViewVertical->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, kSourcePaneWidth,
                                                                            sourcePaneMinimum(), 0);
    // The pane's bit, kept in the list without a step, as the toolbar's
    // item shows it.
    const quint32 mode =
        folded ? mDisplayMode & ~kDisplayModeSourcePane : mDisplayMode | kDisplayModeSourcePane;
    if (mode != mDisplayMode)
        mDocument->setDisplayMode(mode, false);
}

QWidget *QVDocument::buildSourcePane()
{
    auto *pane = new QWidget;
    pane->setObjectName(QStringLiteral("mSourcePane"));
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mSplitViewSource = new QVSplitView(Qt::Vertical);
    mSplitViewSource->setObjectName(QStringLiteral("mSplitViewSource"));
    layout->addWidget(mSplitViewSource);

    // Above: the task list.
    mTasksView = new QWidget;
    mTasksView->setObjectName(QStringLiteral("mTasksView"));
    auto *tasks = new QVBoxLayout(mTasksView);
    tasks->setContentsMargins(0, 0, 0, 0);
    tasks->setSpacing(0);
    auto *tasksTitle = new QLabel(text("QVSource_Tasks"));
    tasksTitle->setObjectName(QStringLiteral("mTasksTitle"));
    tasksTitle->setContentsMargins(8, 4, 8, 4);
    QFont bold = tasksTitle->font();
    bold.setBold(true);
    tasksTitle->setFont(bold);
    tasks->addWidget(tasksTitle);
    tasks->addWidget(emptyListPage(QStringLiteral("mOutlineView")), 1);

    // Below: the head (the family's pop-up, "+" and "-") over the lists of
    // styles, labels and sheets.
    auto *designs = new QWidget;
    designs->setObjectName(QStringLiteral("mStylesPane"));
    auto *designsLayout = new QVBoxLayout(designs);
    designsLayout->setContentsMargins(0, 0, 0, 0);
    designsLayout->setSpacing(0);
    auto *head = new HeadView;
    head->resized = [this] { adjustStylesDisplayTypeButtons(false); };
    mStylesView = head;
    mStylesView->setObjectName(QStringLiteral("mStylesView"));
    mStylesView->setFixedHeight(kFoldedStylesHeight + 6);
    // The family's button: a click shows the family's viewer (the list for
    // styles), a hold its menu of designs, filled as it opens.
    const auto popUp = [this](const char *name, const char *titleKey, int tag, int displayType) {
        auto *button = new QVDecorButton(text(titleKey), mStylesView);
        button->setObjectName(QString::fromLatin1(name));
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
        QMenu *menu = button->menu();
        menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
        connect(button, &QVDecorButton::willShowMenu, this, [this, menu, tag] {
            if (mCommands) {
                mCommands->fillComponentMenu(menu, tag, 0);
                mCommands->validateMenu(*menu);
            }
        });
        connect(button, &QVDecorButton::clicked, this,
                [this, displayType] { stylesTypeAction(displayType); });
        return button;
    };
    mStylesStylePopUpMenu =
        popUp("mStylesStylePopUpMenu", "QVStyles_Popup_Style", QVComponentMenus::StyleMenuTag, 1);
    mStylesSheetPopUpMenu =
        popUp("mStylesSheetPopUpMenu", "QVStyles_Popup_Sheet", QVComponentMenus::SheetMenuTag, 5);
    mStylesLabelPopUpMenu =
        popUp("mStylesLabelPopUpMenu", "QVStyles_Popup_Label", QVComponentMenus::LabelMenuTag, 3);
    mStylesSaveButton =
        headButton(QStringLiteral("mStylesSaveButton"), QStringLiteral("+"), "QVStyles_New_Tooltip");
    mStylesDeleteButton = headButton(QStringLiteral("mStylesDeleteButton"), QStringLiteral("\u2212"),
                                     "QVStyles_Delete_Tooltip");
    mStylesSaveButton->setParent(mStylesView);
    mStylesDeleteButton->setParent(mStylesView);
    designsLayout->addWidget(mStylesView);
    mStylesTabView = new QVTabView;
    mStylesTabView->setObjectName(QStringLiteral("mStylesTabView"));
    mStylesTabView->setTabless(true);
    mStylesTabView->addTabViewItem(emptyListPage(QStringLiteral("mStylesOutlineView")), QStringLiteral("1"));
    mStylesTabView->addTabViewItem(emptyListPage(QStringLiteral("mLabelsOutlineView")), QStringLiteral("3"));
    mStylesTabView->addTabViewItem(emptyListPage(QStringLiteral("mSheetsOutlineView")), QStringLiteral("5"));
    designsLayout->addWidget(mStylesTabView, 1);

    mSplitViewSource->addWidget(mTasksView);
    mSplitViewSource->addWidget(designs);
    mSplitViewSource->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, 60, 0);
    mSplitViewSource->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, kUnfoldedStylesHeight,
                                                                      kFoldedStylesHeight + 6, 0);
    mSplitViewSource->qvSetStartReductionAtEnd(false);
    return pane;
}

QVBoxLayout &QVDocument::listPageLayout() const
{
    return *static_cast<QVBoxLayout *>(mListPage->layout());
}

// ---- pages and families

void QVDocumentHost::setDisplayPageFactory(quint32 type, PageFactory factory)
{
    if (factory)
        pageFactories()[type] = std::move(factory);
    else
        pageFactories().erase(type);
}

void QVDocumentHost::setDesignFamilyFactory(quint32 family, FamilyFactory factory)
{
    if (factory)
        familyFactories()[family] = std::move(factory);
    else
        familyFactories().erase(family);
}

void QVDocument::installDisplayPages()
{
    // The list-style editor is the window's own page, unless a factory
    // gives another.
    if (!pageFactories().count(2))
        registerDisplayPage(2, buildListEditorPage());
    for (const auto &[type, factory] : pageFactories())
        registerDisplayPage(type, factory(*this));
    for (const auto &[family, factory] : familyFactories())
        registerDesignFamily(family, factory(*this));
}

void QVDocument::registerDisplayPage(quint32 type, QVDocumentPage page)
{
    if (!QVDisplayType::isWorkType(type) || !page.widget)
        return;
    const QString identifier = QString::number(type);
    if (QWidget *former = mTabView->tabViewItemWithIdentifier(identifier)) {
        mTabView->removeTab(mTabView->indexOf(former));
        former->deleteLater();
    }
    mTabView->addTabViewItem(page.widget, identifier);
    if (page.lowerSplit && page.lowerPaneHeight > 0 && page.lowerPaneKey.isEmpty()) {
        // The editor's lower pane keeps its fixed height, without a divider.
        page.lowerSplit->qvSetDividerThickness(0);
        page.lowerSplit->qvSetStartReductionAtEnd(false);
    } else if (page.lowerSplit && page.lowerPaneHeight > 0) {
        QVSplitView *split = page.lowerSplit;
        connect(split, &QSplitter::splitterMoved, this, [this, split] { designPaneWasMoved(split); });
        connect(
            split, &QVSplitView::ztSplitViewDidCollapsed, this, [this, split] { designPaneDidResize(split); },
            Qt::QueuedConnection);
    }
    mPages[type] = std::move(page);
}

void QVDocument::registerDesignFamily(quint32 family, QVDesignFamily designs)
{
    if (family == 1 || family == 3 || family == 5)
        mFamilies[family] = std::move(designs);
}

bool QVDocument::isDisplayTypeAvailable(quint32 type) const
{
    return isListType(type) || mPages.count(type) > 0;
}

quint32 QVDocument::shownTypeOf(quint32 type) const
{
    // A type whose page this window lacks shows the list; the list keeps
    // the type it stores.
    return isDisplayTypeAvailable(type) ? type : 1;
}

QVSplitView *QVDocument::lowerSplitForType(quint32 type) const
{
    if (isListType(type))
        return mSplitViewHorizontal;
    if (!QVListDocument::isEditorType(type))
        return nullptr;
    const auto found = mPages.find(type);
    return found == mPages.end() ? nullptr : found->second.lowerSplit;
}

QVDecorButton *QVDocument::stylesPopUpButton(quint32 family) const
{
    return family == 3 ? mStylesLabelPopUpMenu : family == 5 ? mStylesSheetPopUpMenu : mStylesStylePopUpMenu;
}

// ---- the core routines

void QVDocument::applyStoredDisplay()
{
    // The stored mode, then the stored type, without undo or question (the
    // window hears the document's announcements only once it is set up).
    const QSignalBlocker quiet(mDocument.get());
    mDocument->setDisplayMode(mDocument->displayMode(), false);
    mDocument->setDisplayType(mDocument->displayType(), false);
    layoutDisplay();
    // The docked editor: the task editor for a list without columns, else
    // the editor the list recorded when the mode shows it.
    if (mDocument->list().numberOfColumns() == 0)
        showTaskEditor(QStringLiteral("1"));
    else if (mDocument->displayMode() & kDisplayModeEditorPane)
        qvShowEditor();
}

void QVDocument::qvSetDisplayModeUI32InRegisterUndo(quint32 mode, bool registerUndo)
{
    // Hiding the docked editor of the list asks it first; a refusing editor
    // runs this again once it may.
    const bool hidesEditor = (mDisplayMode & kDisplayModeEditorPane) && !(mode & kDisplayModeEditorPane);
    if (hidesEditor && !QVDisplayType::isWorkType(mDisplayType) &&
        !shouldHideCurrentEditor(
            [this, mode, registerUndo] { qvSetDisplayModeUI32InRegisterUndo(mode, registerUndo); }))
        return;
    mDocument->setDisplayMode(mode, registerUndo);
}

void QVDocument::qvSetDisplayTypeUI32InSaveInRegisterUndoInCheckDecor(quint32 type, bool save,
                                                                      bool registerUndo, bool checkDecor)
{
    if (!isDisplayTypeAvailable(type)) {
        QVBeep();
        return;
    }
    const quint32 current = mDisplayType;
    // The list (type 0 before a list is installed counts as the list).
    if (type != current && (mDisplayMode & kDisplayModeEditorPane) && !QVDisplayType::isWorkType(current) &&
        !shouldHideCurrentEditor([this, type, save, registerUndo, checkDecor] {
            qvSetDisplayTypeUI32InSaveInRegisterUndoInCheckDecor(type, save, registerUndo, checkDecor);
        }))
        return;
    if (checkDecor) {
        const quint32 leaving = QVListDocument::displayTypeFamily(current);
        const quint32 going = QVListDocument::displayTypeFamily(type);
        const auto family = mFamilies.find(leaving);
        if (leaving != going && family != mFamilies.end() && family->second.isModified &&
            family->second.isModified() &&
            QVUserDefaults::boolValueForKeyInDefaultValue(QString::fromLatin1(kSaveDecorConfirmationKey),
                                                          true)) {
            confirmLeavingDesign(leaving, type, save, registerUndo);
            return;
        }
    }
    mSaveOnLeave = save;
    mDocument->setDisplayType(type, registerUndo);
}

void QVDocument::confirmLeavingDesign(quint32 family, quint32 type, bool save, bool registerUndo)
{
    const char *title = family == 3   ? "Confirm_Save_Label_Title"
                        : family == 5 ? "Confirm_Save_Sheet_Title"
                                      : "Confirm_Save_Style_Title";
    const char *message = family == 3   ? "Confirm_Save_Label_Message"
                          : family == 5 ? "Confirm_Save_Sheet_Message"
                                        : "Confirm_Save_Style_Message";
    const quint32 leavingType = mDisplayType;
    QPointer<QVDocument> self(this);
    sheetPresenter().beginAlert(
        QVAlert::saveConfirmation(text(title), text(message)),
        [self, family, type, save, registerUndo, leavingType](int code) {
            if (!self)
                return;
            const auto found = self->mFamilies.find(family);
            if (found == self->mFamilies.end())
                return;
            const QVDesignFamily &designs = found->second;
            const auto go = [self, type, save, registerUndo] {
                self->qvSetDisplayTypeUI32InSaveInRegisterUndoInCheckDecor(type, save, registerUndo, false);
            };
            if (code == QVAlert::DefaultReturn) {
                // The design is saved with what its editor holds: the label
                // and sheet editors keep their work apart until they are left.
                if (designs.saveEditor && (family != 1 || leavingType == 2))
                    designs.saveEditor();
                const QString name = designs.name ? designs.name() : QString();
                const QString untitled = QVBundle::mainBundle().localizedStringForKeyValueTable(
                    QStringLiteral("Decor sans titre"), QStringLiteral("#"), QStringLiteral("Unlocalizable"));
                if (!name.isEmpty() && name != untitled && designs.save) {
                    designs.save(name, designs.isFavorite && designs.isFavorite() ? 0x10000000u : 0u);
                    go();
                } else if (designs.askName) {
                    // The type stays: the design is named first.
                    designs.askName();
                }
            } else if (code == QVAlert::AlternateReturn) {
                if (designs.revert)
                    designs.revert();
                go();
            }
        });
}

// ---- laying out what the document announces

void QVDocument::layoutDisplay()
{
    if (!mTabView)
        return;
    const quint32 type = shownTypeOf(mDocument->displayType());
    if (!mDisplayLaidOut || type != mDisplayType) {
        if (mDisplayLaidOut)
            leaveDisplayType(mDisplayType, mSaveOnLeave);
        mDisplayType = type;
        enterDisplayType(type);
        mDisplayLaidOut = true;
    }
    mSaveOnLeave = true;
    adjustStylesDisplayTypeButtons(true);
    layoutDisplayMode();
    if (mCommands) {
        mCommands->adjustDisplayToolbar();
        mCommands->validateToolbar();
    }
    synchronizeWindowTitle();
}

void QVDocument::leaveDisplayType(quint32 type, bool save)
{
    if (isListType(type)) {
        for (QVTableView *table : {&tableViewLocked(), &tableView()}) {
            if (QVTableHeaderView *header = table->headerView()) {
                header->hideActionView();
                header->cursorTimerStop();
            }
            table->cursorTimerStop();
        }
        return;
    }
    const auto page = mPages.find(type);
    if (page != mPages.end() && page->second.leave)
        page->second.leave(save);
}

void QVDocument::enterDisplayType(quint32 type)
{
    const auto page = mPages.find(type);
    if (isListType(type)) {
        for (QVTableView *table : {&tableViewLocked(), &tableView()}) {
            if (QVTableHeaderView *header = table->headerView())
                header->cursorTimerStart();
            table->cursorTimerStart();
        }
    } else if (page != mPages.end() && page->second.enter) {
        page->second.enter();
    }
    mTabView->selectTabViewItemWithIdentifier(mainTabOf(type));
    mStylesTabView->selectTabViewItemWithIdentifier(sourceTabOf(type));
    QWidget *focus = keyViewOfDisplayType(type);
    if (focus && mWindow->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
}

QWidget *QVDocument::keyViewOfDisplayType(quint32 type)
{
    if (isListType(type))
        return &tableView();
    const auto page = mPages.find(type);
    if (page == mPages.end())
        return nullptr;
    return page->second.focusView ? page->second.focusView : page->second.widget;
}

void QVDocument::layoutDisplayMode()
{
    const quint32 mode = mDocument->displayMode();
    mDisplayMode = mode;
    const bool editor = mode & kDisplayModeEditorPane;
    const bool source = mode & kDisplayModeSourcePane;
    const quint32 type = mDisplayType;
    // The lower split first, then the source pane.
    if (QVSplitView *lower = lowerSplitForType(type)) {
        const auto page = mPages.find(type);
        if (!editor) {
            lower->qvSetDividerThickness(0);
            lower->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, 0, 0, 0);
            lower->qvCollapseSubViewInSave(1, false);
        } else if (QVListDocument::isEditorType(type) && page != mPages.end() &&
                   !page->second.lowerPaneKey.isEmpty()) {
            // Resizable: its divider shows, and it opens at the height given
            // it last.
            const QVDocumentPage &shown = page->second;
            lower->qvRestoreOriginalDividerThickness();
            lower->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, kWorkAreaMinimum, 0);
            const int opening = std::max(shown.lowerPaneDefaultHeight, shown.lowerPaneHeight);
            lower->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, opening, shown.lowerPaneHeight, 0);
            bool ok = false;
            const double kept =
                QVUserDefaults::doubleValueOf(QVUserDefaults::objectForKey(shown.lowerPaneKey), &ok);
            mDesignPaneHeight = ok && std::isfinite(kept) && kept >= 0
                                    ? std::max(shown.lowerPaneHeight, int(std::lround(std::min(kept, 1e6))))
                                    : opening;
            mDesignPaneGivenAt = -1;
            lower->qvRestoreSubviewsSizeWithKeyInStartAtEnd(shown.lowerPaneKey, false);
        } else if (QVListDocument::isEditorType(type) && page != mPages.end()) {
            const int height = page->second.lowerPaneHeight;
            lower->qvSetDividerThickness(0);
            lower->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, kWorkAreaMinimum, 0);
            lower->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, height, 0, height);
            lower->qvRestoreSubviewsSizeInStartAtEnd(height, false);
        } else if (isListType(type) && mEditor) {
            const int minimum = mEditor->minimalHeight();
            const int maximum = mEditor->maximalHeight();
            int height = 0;
            if (minimum != 0 && minimum == maximum) {
                lower->qvSetDividerThickness(0);
                height = minimum;
            } else {
                lower->qvRestoreOriginalDividerThickness();
                // The height it was given last, else its own.
                height = editorPaneHeight(minimum, maximum);
                if (height == 0)
                    height = mEditor->initialHeight() != 0 ? mEditor->initialHeight() : minimum;
            }
            lower->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, height, minimum, maximum);
            lower->qvRestoreSubviewsSizeInStartAtEnd(height, false);
        }
    }
    if (source) {
        mSourceFoldedByDivider = false;
        // Reopened before its minimum applies, so that it gets back its size.
        mSplitViewVertical->qvRestoreOriginalDividerThickness();
        mSplitViewVertical->qvUnCollapseSubView(0);
        mSplitViewVertical->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, kSourcePaneWidth,
                                                                            sourcePaneMinimum(), 0);
    } else {
        mSplitViewVertical->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, kSourcePaneWidth, 0, 0);
        mSplitViewVertical->qvCollapseSubViewInSave(0, false);
        // Folded by its divider, the pane keeps the divider that opens it.
        if (!mSourceFoldedByDivider)
            mSplitViewVertical->qvSetDividerThickness(0);
    }
    // The font panel no longer goes to a pane of a hidden editor.
    if (!editor)
        setFontManagerTarget(nullptr);
    if (mCommands)
        mCommands->adjustDisplayToolbar();
    synchronizeWindowTitle();
}

// ---- front ends

void QVDocument::qvSetDisplayMode(quint32 mode)
{
    qvSetDisplayModeUI32InRegisterUndo(mode, true);
    if (mDisplayMode == mode && (mode & kDisplayModeEditorPane) && !mEditor)
        qvShowEditor();
}

void QVDocument::qvShowHideEditor()
{
    qvSetDisplayModeUI32InRegisterUndo(mDisplayMode ^ kDisplayModeEditorPane, true);
}

void QVDocument::qvShowHideSource()
{
    qvSetDisplayModeUI32InRegisterUndo(mDisplayMode ^ kDisplayModeSourcePane, true);
}

void QVDocument::qvToggleFullScreen()
{
    const quint32 mode = mDisplayMode;
    if (mode == 0x101 || mode == 0x110 || mode == 0x111) {
        mDisplayModeBeforeFullScreen = mode;
        qvSetDisplayModeUI32InRegisterUndo(kDisplayModeBase, true);
        return;
    }
    if (mDisplayModeBeforeFullScreen == 0) {
        mDisplayModeBeforeFullScreen = kDefaultDisplayMode;
        qvShowEditor();
    }
    qvSetDisplayModeUI32InRegisterUndo(mDisplayModeBeforeFullScreen, true);
}

void QVDocument::qvToggleFullScreenFromToolbar()
{
    if (!(QVKeyState::current().keyboardModifiers() & Qt::AltModifier)) {
        qvToggleFullScreen();
        return;
    }
    quint32 next = kDisplayModeBase;
    switch (mDisplayMode) {
    case 0x100:
        next = 0x110;
        break;
    case 0x110:
        next = 0x101;
        break;
    case 0x101:
        next = 0x111;
        break;
    default:
        next = 0x100;
        break;
    }
    qvSetDisplayModeUI32InRegisterUndo(next, false);
}

void QVDocument::qvSetDisplayType(quint32 type)
{
    if (!endEditing())
        return;
    qvSetDisplayTypeUI32InSaveInRegisterUndoInCheckDecor(type, true, true, true);
}

namespace {

// The other type of the pair: a viewer and its editor.
quint32 pairedType(quint32 type)
{
    using namespace QVDisplayType;
    switch (type) {
    case StyleEditor:
        return List;
    case LabelViewer:
        return LabelEditor;
    case LabelEditor:
        return LabelViewer;
    case SheetViewer:
        return SheetEditor;
    case SheetEditor:
        return SheetViewer;
    default:
        return StyleEditor;
    }
}

} // namespace

void QVDocument::qvToggleEdit()
{
    if (!endEditing()) {
        if (mCommands)
            mCommands->adjustDisplayToolbar();
        return;
    }
    qvSetDisplayTypeUI32InSaveInRegisterUndoInCheckDecor(pairedType(mDisplayType), true, true, true);
}

void QVDocument::stylesEditButtonAction()
{
    if (!endEditing()) {
        if (mCommands)
            mCommands->adjustDisplayToolbar();
        return;
    }
    const quint32 type = pairedType(mDisplayType);
    // From a viewer or the list to an editor: both panes shown.
    if (QVListDocument::isEditorType(type) && isDisplayTypeAvailable(type))
        mDocument->setDisplayMode(kDefaultDisplayMode, false);
    qvSetDisplayTypeUI32InSaveInRegisterUndoInCheckDecor(type, true, true, true);
}

void QVDocument::stylesTypeAction(int tag)
{
    if (tag == 1 || tag == 3 || tag == 5)
        qvSetDisplayTypeUI32(quint32(tag));
}

void QVDocument::qvApplyCurrentTask()
{
    if (!endEditing())
        return;
    mDocument->applyCurrentTask();
}

// ---- the source pane's head and lists

bool QVDocument::stylesListUnfolded() const
{
    return mSplitViewSource->qvSaveSubviewsSize(false) > kFoldedStylesHeight + 6;
}

void QVDocument::toggleStyleList()
{
    const double size = mSplitViewSource->qvSaveSubviewsSize(false);
    if (size > kFoldedStylesHeight + 6) {
        mSplitViewSourceSBC = size;
        mSplitViewSource->qvRestoreSubviewsSizeInStartAtEndInAnimate(kFoldedStylesHeight + 6, false, true);
    } else {
        const double unfolded =
            mSplitViewSourceSBC > kFoldedStylesHeight + 6 ? mSplitViewSourceSBC : kUnfoldedStylesHeight;
        mSplitViewSource->qvRestoreSubviewsSizeInStartAtEndInAnimate(int(unfolded), false, true);
    }
}

int QVDocument::sourcePaneMinimum() const
{
    // The family's pop-up is the head's width less "+" and "-" and the
    // margins (adjustStylesDisplayTypeButtons).
    int widest = 0;
    for (const QVDecorButton *button : {mStylesStylePopUpMenu, mStylesSheetPopUpMenu, mStylesLabelPopUpMenu})
        if (button)
            widest = std::max(widest, button->sizeHint().width());
    return std::max(kSourcePaneMinimum, widest + 46);
}

void QVDocument::adjustStylesDisplayTypeButtons(bool redraw)
{
    if (!mStylesView)
        return;
    const int width = mStylesView->width();
    const quint32 family = QVListDocument::displayTypeFamily(mDisplayType);
    for (QVDecorButton *button : {mStylesStylePopUpMenu, mStylesSheetPopUpMenu, mStylesLabelPopUpMenu}) {
        const bool active = button == stylesPopUpButton(family);
        // The active family's pop-up leaves room for "+" and "-" on its right.
        button->setGeometry(2, 2, std::max(40, (active ? width - 42 : width) - 4), kFoldedStylesHeight + 2);
        button->setVisible(active);
    }
    const int y = mStylesStylePopUpMenu->y();
    mStylesSaveButton->move(width - 42, y);
    mStylesDeleteButton->move(width - 21, y);
    adjustSourceHeadButtons();
    if (redraw)
        mStylesView->update();
}

// ---- what the window adds to menu validation

void QVDocument::fillMenuState(QVMenuState &state) const
{
    state.displayType = mDisplayType;
    state.displayMode = mDisplayMode & 0x111;
    state.availableDisplayTypes = 0x3;
    for (const auto &[type, page] : mPages)
        state.availableDisplayTypes |= 1u << type;
    state.panesAvailable = true;
    state.sourcePaneShown = mDisplayMode & kDisplayModeSourcePane;
    state.sourcePaneCollapsed = !state.sourcePaneShown;
    state.stylesUnfolded = stylesListUnfolded();
    state.editorPaneShown = mDisplayMode & kDisplayModeEditorPane;
    state.preferencesAvailable = bool(QVAppCommands::installed().showPreferencePane);
    state.editorsAvailable =
        mEditor || QVEditor::hasFactory(QVEditor::kTaskEditor) || QVEditor::hasFactory(QVEditor::kNoteEditor);
    if (mDisplayType == 2 && mListEditorTables) {
        state.listEditorSpecimen = mListEditorSpecimen;
        state.borderDrawn = listEditorTableView().borderDraw();
        state.listEditorHasSelection = !listEditorTableSelections().isEmpty();
    }
    for (const auto &[family, canDelete] :
         {std::pair{3u, &state.canDeleteCurrentLabel}, std::pair{5u, &state.canDeleteCurrentSheet}})
        if (const auto designs = mFamilies.find(family);
            designs != mFamilies.end() && designs->second.canDeleteCurrent)
            *canDelete = designs->second.canDeleteCurrent();
    if (const auto page = mPages.find(mDisplayType); page != mPages.end() && page->second.fillMenuState)
        page->second.fillMenuState(state);
}

bool QVDocument::performPageCommand(QVMenuCommand command)
{
    const auto page = mPages.find(mDisplayType);
    return page != mPages.end() && page->second.perform && page->second.perform(command);
}
