/*
 * Fills the callbacks of document pages, through which the window drives a design editor or a
 * viewer: menu state, commands, fonts, entering and leaving. editorPage builds a page from an
 * editor's widgets and functions, then has setUpEditorPage add what depends on the canvas;
 * setUpViewerPage supplies the menu state and commands of a viewer. The callbacks run long after
 * these functions return, so the editor ones hold guarded pointers and do nothing once their
 * target is gone. A perform callback answers true when it took the command and false when it left
 * it to the caller.
 */
#include "designs/QVDesignPages.h"

#include "designs/QVDesignMenu.h"
#include "designs/QVLabelGraphicView.h"
#include "designs/QVViewerPageControls.h"
#include "document/QVMenuValidation.h"
#include "values/gui/QVFontManager.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentHost.h"

#include <algorithm>
#include <climits>

// A null canvas is accepted: the callbacks are still set but do nothing, and neither the menu nor
// the selection connection is made.
void QVDesignPages::setUpEditorPage(QVDocumentPage &page, QVLabelGraphicView *canvas)
{
    QPointer<QVLabelGraphicView> guard(canvas);
    page.fillMenuState = [guard](QVMenuState &state) {
        // With the canvas gone the state keeps the values it came with.
        if (!guard)
            return;
        const QVLabelGraphicView &c = *guard;
        state.graphicCanCut = c.canCut();
        state.graphicCanDelete = c.canDelete();
        state.graphicCanCopy = !c.selectedGraphics().isEmpty();
        state.graphicCanPaste = c.canPaste();
        state.graphicHasGraphics = !c.graphics().isEmpty();
        state.rulersVisible = c.rulersVisible();
        state.gridShown = c.gridShow();
        state.borderDrawn = c.borderDraw();
        // The same bits are tested by QVDesignMenu::run, so an item shown enabled and a command
        // that runs depend on the same answers.
        state.graphicCommands = QVDesignMenu::enabledCommands(c);
    };
    // The font panel: the text edited in place or the selected texts take
    // its font and show theirs.
    page.changeFont = [guard](const std::function<QFont(const QFont &)> &convert) {
        if (guard)
            guard->changeTextFont(convert);
    };
    page.updateFontPanel = [guard] {
        if (!guard)
            return;
        // textFont sets this when it reports its font. If it has no font to give, the panel is
        // left as it was.
        bool multiple = false;
        if (const std::optional<QFont> font = guard->textFont(&multiple))
            QVFontManager::sharedManager().setSelectedFontIsMultiple(*font, multiple);
    };
    if (canvas) {
        if (QVDocumentHost *document = canvas->document()) {
            // Each editor page asks for the menu; calls after the first find it in the bar and add
            // nothing.
            QVDesignMenu::install(*document);
            QPointer<QVDocumentHost> owner(document);
            // The document is the context object, so Qt drops the connection when either the
            // canvas or the document is destroyed.
            QObject::connect(canvas, &QVLabelGraphicView::selectionDidChange, document, [owner] {
                if (!owner)
                    return;
                owner->updateFontPanel();
                // The toolbar's Supprimer deletes the selected graphics.
                owner->commands().validateToolbar();
            });
        }
    }
    page.perform = [guard](QVMenuCommand command) {
        if (!guard)
            return false;
        QVLabelGraphicView &c = *guard;
        // Text being edited in place takes the clipboard's commands.
        if (c.editingGraphic() && c.editorView() && c.editorView()->hasFocus() &&
            (command == QVMenuCommand::Cut || command == QVMenuCommand::Copy ||
             command == QVMenuCommand::Paste || command == QVMenuCommand::SelectAll))
            return false;
        switch (command) {
        case QVMenuCommand::Cut:
            c.cut();
            return true;
        case QVMenuCommand::Copy:
            c.copy();
            return true;
        case QVMenuCommand::Paste:
            c.paste();
            return true;
        case QVMenuCommand::Delete:
        case QVMenuCommand::Clear:
            c.deleteSelection();
            return true;
        case QVMenuCommand::SelectAll:
            c.selectAll();
            return true;
        case QVMenuCommand::DeselectAll:
            c.clearSelection();
            return true;
        case QVMenuCommand::ToggleRuler:
            c.toggleRuler();
            return true;
        case QVMenuCommand::ToggleGrid:
            c.toggleGrid();
            return true;
        case QVMenuCommand::ToggleBorder:
            c.toggleBorder();
            return true;
        default:
            return false;
        }
    };
}

// Both callbacks keep their own copy of the viewer description, so the caller's may go out of
// scope.
void QVDesignPages::setUpViewerPage(QVDocumentPage &page, Viewer viewer)
{
    page.fillMenuState = [viewer](QVMenuState &state) {
        if (!viewer.view)
            return;
        // The number is limited before it is narrowed to 32 bits: page 3,000,000,000 becomes
        // 2,147,483,647 instead of wrapping to a negative value.
        state.viewerPage = qint32(std::min<qint64>(viewer.pageIndex(), INT_MAX));
        state.viewerPageCount = qint32(std::min<qint64>(viewer.pageCount(), INT_MAX));
        state.rulersVisible = viewer.view->rulersVisible();
        state.borderDrawn = viewer.view->borderDraw();
    };
    page.perform = [viewer](QVMenuCommand command) {
        // Every command needs both the view and the controls, even printing and the toggles, which
        // don't use the controls.
        if (!viewer.view || !viewer.controls)
            return false;
        QVViewerPageControls &controls = *viewer.controls;
        switch (command) {
        // Pages count from 1, so the last one is pageCount itself. From page 3, next asks for 4
        // and previous for 2.
        case QVMenuCommand::MoveToNextPage:
            controls.goToPage(viewer.pageIndex() + 1);
            return true;
        case QVMenuCommand::MoveToPreviousPage:
            controls.goToPage(viewer.pageIndex() - 1);
            return true;
        case QVMenuCommand::MoveToBeginningOfDocument:
            controls.goToPage(1);
            return true;
        case QVMenuCommand::MoveToEndOfDocument:
            controls.goToPage(viewer.pageCount());
            return true;
        case QVMenuCommand::PrintDocument:
            viewer.print();
            return true;
        case QVMenuCommand::ToggleRuler:
            viewer.toggleRuler();
            return true;
        case QVMenuCommand::ToggleBorder:
            viewer.toggleBorder();
            return true;
        default:
            return false;
        }
    };
}

QVDocumentPage QVDesignPages::editorPage(Editor editor)
{
    QVDocumentPage page;
    page.widget = editor.widget;
    page.lowerSplit = editor.lowerSplit;
    page.lowerPaneHeight = editor.lowerPaneHeight;
    page.focusView = editor.canvas;
    // Guarded copies are taken because the editor parameter ends with this function while the
    // callbacks live on in the page.
    const QPointer<QObject> owner = editor.owner;
    const QPointer<QVLabelGraphicView> canvas(editor.canvas);
    // load is copied into the callback for the same reason, and isn't called once the owner is
    // gone.
    page.enter = [owner, load = editor.load] {
        if (owner)
            load();
    };
    // The order matters: the cursor timer stops first, save runs only if the changes are kept, and
    // release comes last in both cases, after save has finished with the editor.
    page.leave = [owner, canvas, save = editor.save, release = editor.release](bool keep) {
        if (!owner)
            return;
        // The canvas is tested apart from the owner, as it may be destroyed before it.
        if (canvas)
            canvas->cursorTimerStop();
        if (keep)
            save();
        release();
    };
    // Sets the page's menu state, font and command callbacks, replacing any assigned before this
    // call.
    setUpEditorPage(page, editor.canvas);
    return page;
}
