#pragma once
// The style editor panel under the list-style editor's preview: the table
// of the style's components, the layout pane of the chosen one beside it,
// and above them the style's pop-up (filled by the document, each item
// using its style), the delete and save buttons, and the record and revert
// buttons, shown only when they apply. Every change is one of the
// document's style commands; the preview follows the document.
//
// It starts with no pane: the first one shows when a component is chosen
// (a click, the keys, or a colour dragged over its row). The pane area and
// the table keep 63 and 29 points of the panel's height for the controls
// above them.
#include "editors/QVEditor_Task_Pattern_Facette.h"
#include "editors/QVPattern_TableView.h"
#include "window/QVEditor.h"

#include <QObject>
#include <QPointer>

class QToolButton;
class QVDocumentHost;
class QWidget;

class QVEditor_Style : public QVEditor, public QVPatternTableViewOwner
{
    Q_OBJECT
public:
    explicit QVEditor_Style(QVDocumentHost &document);
    ~QVEditor_Style() override;
    // The window makes the panel through the editors' factory.
    static void installFactory();
    quint32 identification() const override { return kStyleEditor; }

    void setDocument(QVDocumentHost *document);
    // The ten components, in row order.
    void loadEditors();
    void load() override { loadEditors(); }
    const QList<QVariantMap> &editors() const { return mEditors; }
    // Puts the panel into the host, filling it; nothing when shown.
    void show(QWidget *host) override;
    void hide() override;
    bool isInSuperView() const { return mInSuperView; }
    // The style controls and the shown pane read the document again.
    void update();
    void currentStyleDidChange() override { update(); }

    // The pane of the row's component (nothing for a negative row).
    void loadEditor(int row);
    void loadEditor();
    QVEditor_Task_Pattern_Facette *editor() const { return mHost.pane(); }

    QWidget *view() const { return mView; }
    QVPattern_TableView *editorsTableView() const { return mEditorsTableView; }
    QWidget *editorsTableScrollView() const { return mEditorsTableView; }
    QWidget *editorView() const { return mEditorView; }
    QToolButton *stylePopUpButton() const { return mStylePopUpButton; }
    QToolButton *deleteButton() const { return mDeleteButton; }
    QToolButton *saveButton() const { return mSaveButton; }
    QToolButton *recordButton() const { return mRecordButton; }
    QToolButton *revertButton() const { return mRevertButton; }

    // The two height rules, run when the panel's height changes.
    void viewFrameDidChange();

    // QVPatternTableViewOwner
    QVariantMap patternTableViewEntry(const QVPattern_TableView &table, int row) const override;
    void patternTableViewLoadFacetteEditor(QVPattern_TableView &table, int row) override;

private:
    void updateStyleMenu();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QWidget> mView;
    bool mInSuperView = false;
    QVPattern_TableView *mEditorsTableView = nullptr;
    QList<QVariantMap> mEditors;
    QWidget *mEditorView = nullptr;
    QVEditor_Task_Pattern_Facette::Host mHost;
    QVDocumentHost *mDocument = nullptr; // outlives the panel
    QToolButton *mStylePopUpButton = nullptr;
    QToolButton *mDeleteButton = nullptr;
    QToolButton *mSaveButton = nullptr;
    QToolButton *mRecordButton = nullptr;
    QToolButton *mRevertButton = nullptr;
};
