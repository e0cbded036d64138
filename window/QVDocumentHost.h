#pragma once
// What the rooms above the window (the docked editors, the label and sheet
// designs, the graphics) ask of a document's window: the headless list
// document, the window and its sheet presenter, the display type, the end
// of the edits in progress, the font panel's target, the source lists'
// commands and the long jobs. They hold a QVDocumentHost, never the whole
// QVDocument (window/QVDocument.h), so that the window can change without
// them and they can be read without it.

#include "app/QVControlledDocument.h"
#include "graphics/QVMergeContext.h"
#include "values/gui/QVFontManager.h"
#include "window/QVDesignFamily.h"
#include "window/QVDocumentPage.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QMainWindow;
class QWidget;
class QVDesignController;
class QVDocumentCommands;
class QVDocumentHost;
class QVDocumentSourceLists;
class QVListTableLayout;
class QVNumberFormatter;
class QVProgress;
class QVSheetPresenter;
class QVTableView;
class QVFormatter;
using QVFormatterPtr = std::shared_ptr<QVFormatter>;

class QVDocumentHost : public QObject,
                       public QVControlledDocument,
                       public QVFontPanelTarget,
                       public QVMergeContext
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The document's, which its graphics read too.
    using QVControlledDocument::filePath;
    using QVControlledDocument::listDocument;
    ~QVDocumentHost() override;

    // The preference that asks before a modified design is left.
    static constexpr const char *kSaveDecorConfirmationKey = "gQVUserDefaultsSaveDecorConfirmation";

    // --- the window
    virtual QMainWindow &mainWindow() const = 0;
    // The presenter of the window's sheets (tests answer them by script).
    virtual QVSheetPresenter &sheetPresenter() const = 0;
    // The layout of the list's tables (tableView() and tableViewLocked(),
    // which the graphics read too).
    virtual QVListTableLayout &layout() const = 0;
    // The pane where the docked editors and the designs' pages show.
    virtual QWidget &editorView() const = 0;
    virtual bool isReadOnly() const = 0;
    virtual void setReadOnly(bool readOnly) = 0;
    // The edits in progress end, the column action panels left shown when
    // `keepActionPanels`; false when the cell editor refuses its value.
    using QVControlledDocument::endEditing;
    virtual bool endEditing(bool keepActionPanels) = 0;
    // The list's selection changed (the editors follow it); the selection
    // emptied, after asking when something is being edited.
    virtual void selectionDidChange() = 0;
    virtual void clearSelection(std::function<void(bool cleared)> done = {}) = 0;

    // --- the menus' commands and the source lists
    virtual QVDocumentCommands &commands() const = 0;
    virtual QVDocumentSourceLists &sourceLists() const = 0;

    // --- display types: 0 to 2 the list, 3 and 4 labels, 5 and 6 sheets
    virtual quint32 qvDisplayType() const = 0;
    virtual void qvSetDisplayType(quint32 type) = 0;
    virtual void qvSetDisplayTypeUI32(quint32 type) = 0;
    // A factory installed for a type gives every window made afterwards
    // that type's page; the same for a design family (1 list, 3 labels, 5
    // sheets).
    using PageFactory = std::function<QVDocumentPage(QVDocumentHost &document)>;
    static void setDisplayPageFactory(quint32 type, PageFactory factory);
    using FamilyFactory = std::function<QVDesignFamily(QVDocumentHost &document)>;
    static void setDesignFamilyFactory(quint32 family, FamilyFactory factory);
    // The docked editors shown next.
    virtual void qvShowNoteNextEditor() = 0;
    virtual void qvShowTaskNextEditor() = 0;

    // --- the designs
    virtual QVDesignController *designController(quint32 family) const = 0;
    virtual void setDesignController(quint32 family, QVDesignController *controller) = 0;
    QVDesignController *labelController() const { return designController(3); }
    // The label (3) or sheet (5) designs changed: their browser rebuilds,
    // or only marks its rows again when just the changed flag turned.
    virtual void designListsDidChange(quint32 family, bool rebuild) = 0;
    // The contour of the specimen, label or sheet shown.
    virtual void toggleBorder() = 0;
    // Tells the sheet displays that the current sheet's page changed.
    virtual void setSheetPageDidChange(std::function<void()> handler) = 0;

    // --- printing
    using Printer = std::function<void(std::function<void(bool printed)> done)>;
    virtual void registerPrinter(quint32 type, Printer printer) = 0;
    virtual void printDocument(std::function<void(bool printed)> done = {}) = 0;
    virtual void runPageLayout(std::function<void(bool accepted)> done = {}) = 0;
    // A long job run on the window's thread in steps, behind the progress
    // sheet (see QVDocument::runJobInSteps).
    virtual void runJobInSteps(const QString &message, const QString &counts, qint64 total,
                               std::function<bool(QVProgress &)> step,
                               std::function<void(bool cancelled)> finished) = 0;

    // --- the font panel's target
    virtual void setFontManagerTarget(QObject *target) = 0;
    virtual void clearFontManagerTarget(QObject *target) = 0;
    virtual void orderFrontFontPanel() = 0;

    // --- the selected column's commands (the task editor's panes)
    // What the check of every row found: whether the values go over whole,
    // and from text to numbers the duration formats that read them all.
    struct ColumnTypeCheck
    {
        bool lossless = true;
        QList<std::shared_ptr<const QVNumberFormatter>> durations;
    };
    virtual void checkColumnType(const QString &identifier, quint32 type,
                                 std::function<void(const ColumnTypeCheck *check)> done) = 0;
    virtual void confirmColumnType(const QString &identifier, quint32 type, bool lossless,
                                   const QVFormatterPtr &formatter = nullptr,
                                   std::function<void(bool converted)> ended = {}) = 0;
    virtual void convertColumnType(const QString &identifier, quint32 type,
                                   const QVFormatterPtr &formatter = nullptr,
                                   std::function<void(bool converted)> ended = {}) = 0;
    virtual void rebuildIndexOfSelectedColumn() = 0;
    virtual void fixSelectedColumns() = 0;
    virtual void adjustColumnWidth() = 0;
    virtual void alignColumn(quint32 alignment) = 0;
    virtual void alignHeader(quint32 alignment) = 0;
};
