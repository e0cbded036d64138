// The font panel's routes and the reliefs' reaction of the document window.
// A font chosen in the panel goes to the pane of the docked editor that owns
// the panel, else (in the list-style editor) to its tables, else to the
// selected columns of the list (their text font, one step), else to the
// whole selected rows (each row kind its font, one step each). The panel
// shows the font of the same selection, or the style's text font marked as
// several when nothing is selected.
#include "window/QVDocument.h"
#include "window/QVDocumentCommands.h"

#include "appearance/QVRelief.h"
#include "controls/QVFontPanel.h"
#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVNotificationCenter.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTableView.h"
#include "values/gui/QVFontAdditions.h"
#include "window/QVDocumentCommands.h"
#include "window/QVEditor.h"

void QVDocument::setFontManagerTarget(QObject *target)
{
    mFontManagerTarget = target;
}

void QVDocument::clearFontManagerTarget(QObject *target)
{
    if (!target || target != mFontManagerTarget)
        return;
    mFontManagerTarget = nullptr;
    updateFontPanel();
}

void QVDocument::windowDidBecomeMain()
{
    QVFontManager &manager = QVFontManager::sharedManager();
    manager.setTarget(this);
    if (QVFontPanel::hasSharedFontPanel() && QVFontPanel::sharedFontPanel().isVisible())
        updateFontPanel();
}

void QVDocument::orderFrontFontPanel()
{
    QVFontManager::sharedManager().setTarget(this);
    QVFontPanel::sharedFontPanel().orderFrontFontPanel();
}

void QVDocument::changeFont(QVFontManager &manager)
{
    if (auto *target = dynamic_cast<QVFontPanelTarget *>(mFontManagerTarget.data())) {
        target->changeFont(manager);
        return;
    }
    // A choice made before the panel ever showed a font still applies.
    if (!manager.hasSelectedFont() && !manager.hasChosenFont())
        return;
    if (const auto page = mPages.find(mDisplayType); page != mPages.end() && page->second.changeFont) {
        // Each font of the page's texts becomes what the panel makes of it.
        page->second.changeFont([&manager](const QFont &font) { return manager.convertFont(font); });
        updateFontPanel();
        return;
    }
    const QFont font = manager.convertFont(manager.selectedFont());
    if (mDisplayType == 2) {
        const auto page = mPages.find(2);
        if (page == mPages.end())
            return;
        const QVDocumentPage &editor = page->second;
        if (editor.hasSelectedColumns && editor.hasSelectedColumns() && editor.setColumnTextFont)
            editor.setColumnTextFont(font);
        else if (editor.hasSelectedRows && editor.hasSelectedRows() && editor.setSelectedRowsFont)
            editor.setSelectedRowsFont(font);
        return;
    }
    const QVFontValue value = QVFontAdditions::qvFontValueFromFont(font);
    if (!mDocument->selection().columns.isEmpty())
        mDocument->setColumnTextFont(value);
    else if (mDocument->selectedRowsFont())
        mDocument->setSelectedRowsFont(value);
}

void QVDocument::updateFontPanel()
{
    if (mReleasing || !mDocument)
        return;
    QVFontManager &manager = QVFontManager::sharedManager();
    // Only the document the panel serves shows its font there.
    if (manager.targetObject() != this)
        return;
    if (auto *target = dynamic_cast<QVFontPanelTarget *>(mFontManagerTarget.data())) {
        target->updateFontPanel();
        return;
    }
    if (mDisplayType == 2 || mDisplayType == 4 || mDisplayType == 6) {
        const auto page = mPages.find(mDisplayType);
        if (page != mPages.end() && page->second.updateFontPanel)
            page->second.updateFontPanel();
        return;
    }
    const QVList &list = mDocument->list();
    const QVDocumentSelection &selection = mDocument->selection();
    std::optional<QVFontValue> font;
    bool multiple = false;
    if (!selection.columns.isEmpty()) {
        for (int column : selection.columns) {
            if (column < 0 || quint32(column) >= list.numberOfVisibleColumns())
                continue;
            const QVFontValue each = list.textFontDrawingFontOfColumnAtIndex(quint32(column));
            if (!font)
                font = each;
            else if (!QVFontAdditions::qvEqualToFont(QVFontAdditions::qvFontFromValue(each),
                                                     QVFontAdditions::qvFontFromValue(*font)))
                multiple = true;
        }
    } else if (std::optional<QVFontValue> rows = mDocument->selectedRowsFont(&multiple)) {
        font = rows;
    }
    if (!font) {
        font = QVStyleAttributes::fontOf(list.currentStyleAttribute(QString(QVStyleAttributes::kTextFont)));
        multiple = true;
    }
    if (font)
        manager.setSelectedFontIsMultiple(QVFontAdditions::qvFontFromValue(*font), multiple);
}

void QVDocument::selectionDidChange()
{
    // A selection chosen by the user takes the font panel back from a pane.
    setFontManagerTarget(nullptr);
    updateFontPanel();
    // The toolbar's items (Remove, Insert, ...) follow the selection as the
    // menus do.
    if (mCommands)
        mCommands->validateToolbar();
    if (mEditor)
        mEditor->listSelectionDidChange();
}

void QVDocument::reliefsDidChange()
{
    // Breaks, totals and headers draw their reliefs with the new definitions.
    for (QVTableView *table : {&tableViewLocked(), &tableView()}) {
        table->setNeedsDisplay();
        if (QVTableHeaderView *header = table->headerView())
            header->update();
    }
}
