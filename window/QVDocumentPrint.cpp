// The document's printing: the Print and Page Setup commands by display
// type, the print information of the current label or sheet, and its
// undoable change from the page layout.
#include "window/QVDocument.h"

#include "designs/QVPrintOperation.h"
#include "document/QVListDocument.h"
#include "model/QVLabel.h"
#include "model/QVList.h"
#include "model/QVSheet.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "values/gui/QVPrintInfoAdditions.h"
#include "sheets/QVSheetPrintOperation.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocumentCommands.h"
#include "window/sheets/QVPageSetupSheet.h"

#include <QMainWindow>
#include <QMenu>
#include <QPointer>

namespace {

constexpr quint32 kLabelViewer = 3;
constexpr quint32 kLabelEditor = 4;
constexpr quint32 kSheetViewer = 5;
constexpr quint32 kSheetEditor = 6;

} // namespace

void QVDocument::registerPrinter(quint32 type, Printer printer)
{
    mPrinters[type] = std::move(printer);
}

void QVDocument::printDocument(std::function<void(bool printed)> done)
{
    const quint32 type = mDisplayType;
    if (const auto found = mPrinters.find(type); found != mPrinters.end() && found->second) {
        found->second(std::move(done));
        return;
    }
    if (type == kLabelViewer || type == kLabelEditor || type == kSheetEditor) {
        // Labels print through the label viewer's printer; the editors
        // print nothing.
        if (done)
            done(false);
        return;
    }
    // The sheet viewer, and the list laid out over the current sheet.
    QVSheetPrintOperation::print_op_sheetgraphicview(*this, mWindow.get(), std::move(done));
}

QVPrintInfo QVDocument::printInfo() const
{
    const QVList &list = mDocument->list();
    if (mDisplayType == kLabelViewer && list.currentLabel())
        return list.currentLabel()->labelPrintInfo();
    if (list.currentSheet())
        return list.currentSheet()->sheetPrintInfo();
    return QVPrintInfo::sharedPrintInfo();
}

void QVDocument::setPrintInfo(const QVPrintInfo &info)
{
    QVList &list = mDocument->editableList();
    if (mDisplayType == kLabelViewer) {
        if (list.currentLabel())
            list.currentLabel()->setLabelPrintInfo(&info);
    } else if (mDisplayType != kLabelEditor && list.currentSheet()) {
        list.currentSheet()->setSheetPrintInfo(&info);
        if (mSheetPageDidChange)
            mSheetPageDidChange();
    }
}

void QVDocument::changePrintInfo(const QVPrintInfo &info)
{
    if (mDisplayType >= kLabelViewer && mDisplayType <= kSheetViewer)
        return;
    // The page set-up confirmed as it stood changes nothing: no step, and
    // the sheet is not marked changed for it (the mark would be saved with
    // the document and asked about after it is opened again).
    const QVList &list = mDocument->list();
    if (!list.currentSheet())
        return;
    const QVPrintInfo &old = list.currentSheet()->sheetPrintInfo();
    if (old == info || (QVPrintInfoAdditions::qvPageLayout(old).isEquivalentTo(
                            QVPrintInfoAdditions::qvPageLayout(info)) &&
                        old.scalingFactor() == info.scalingFactor()))
        return;
    changeSheetPrintInfoInDirty(info, true);
}

void QVDocument::changeSheetPrintInfoInDirty(const QVPrintInfo &info, bool dirty)
{
    QVList &list = mDocument->editableList();
    const QVSheetPtr sheet = list.currentSheet();
    if (!sheet)
        return;
    const QVPrintInfo old = sheet->sheetPrintInfo();
    const bool oldDirty = list.isCurrentSheetDirty();
    QVUndoManager &undo = mDocument->undoManager();
    // The step holds the design it changed: an undo after another sheet
    // was chosen puts the page back on that design.
    undo.registerUndo(
        [this, sheet, old, oldDirty] {
            QVList &current = mDocument->editableList();
            if (current.currentSheet() == sheet) {
                changeSheetPrintInfoInDirty(old, oldDirty);
            } else {
                sheet->setSheetPrintInfo(&old);
            }
        },
        this);
    undo.setActionName(QVLocalizedString(QStringLiteral("Sheet_Editor_Undo_Set_Print_Info")));
    sheet->setSheetPrintInfo(&info);
    list.setCurrentSheetDirty(dirty);
    if (mSheetPageDidChange)
        mSheetPageDidChange();
}

void QVDocument::runPageLayout(std::function<void(bool accepted)> done)
{
    const quint32 type = mDisplayType;
    if (type == kLabelEditor) {
        if (done)
            done(false);
        return;
    }
    // The program's own sheet, on a copy of the print information: the
    // system's page set-up keeps nothing when it serves no printer it
    // knows (printing to a file). Nothing changes until it is accepted.
    auto *dialog = new QVPageSetupSheet(mWindow.get());
    dialog->setPrintInfo(printInfo());
    // A label design keeps no scale of its own.
    dialog->setScaleShown(type != kLabelViewer);
    QPointer<QVDocument> guard(this);
    sheetPresenter().beginSheet(dialog, [guard, dialog, type, done](int result) {
        dialog->deleteLater();
        const bool accepted = result == QDialog::Accepted && guard;
        if (accepted) {
            const QVPrintInfo copy = dialog->printInfo();
            if (type == kLabelViewer || type == kSheetViewer)
                guard->setPrintInfo(copy);
            else
                guard->changePrintInfo(copy);
        }
        if (done)
            done(accepted);
    });
}

void QVDocument::installPrintCommands()
{
    using C = QVMenuCommand;
    QMenu *file = mCommands->menuNamed(QStringLiteral("menuFile"));
    if (!file)
        return;
    // Page Setup and Print go after Import and Export, before Quit.
    QAction *before = nullptr;
    const QList<QAction *> actions = file->actions();
    for (qsizetype i = actions.size() - 1; i >= 0; --i)
        if (actions[i]->isSeparator()) {
            before = actions[i];
            break;
        }
    QVCommandAction *layout = mCommands->addCommand(
        file, "Document_Menu_Page_Setup", C::RunPageLayout, 0, [this] { runPageLayout(); },
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    layout->setObjectName(QStringLiteral("actionPageSetup"));
    QVCommandAction *print = mCommands->addCommand(
        file, "Document_Menu_Print", C::PrintDocument, 0, [this] { printDocument(); }, QKeySequence::Print);
    print->setObjectName(QStringLiteral("actionPrint"));
    if (before) {
        auto *separator = new QAction(file);
        separator->setSeparator(true);
        for (QAction *action : {static_cast<QAction *>(separator), static_cast<QAction *>(layout),
                                static_cast<QAction *>(print)}) {
            file->removeAction(action);
            file->insertAction(before, action);
        }
    }
    mCommands->watchMenu(file);
}
