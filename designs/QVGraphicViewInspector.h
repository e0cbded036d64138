#pragma once
// The inspector beside the label and sheet editors: the design's controls
// on top (a pop-up of the designs the document offers, delete and save, a
// record button shown while the design is changed, a revert button shown
// when it can be reverted), the list of the inspector's facettes, and the
// facette chosen in that list, one at a time, below.
//
// A facette (QVGraphicViewInspectorFacette) edits one aspect: the design's
// properties, the selected graphics, the sheet's list block. It never
// changes anything itself but through the graphics' undoable changes, the
// editor view's background changes and the document's commands.
//
// The design controls reach the document's label or sheet controller
// through the Design hooks that controller gives the inspector.

#include "graphics/QVGraphicView.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QVDocumentHost;
class QVGraphicView;
class QVGraphicViewInspector;
class QWidget;

class QVGraphicViewInspectorFacette : public QObject
{
    Q_OBJECT
public:
    // Facette identifiers.
    static constexpr int kLabelProperties = 1;
    static constexpr int kSheetProperties = 2;
    static constexpr int kGraphic = 3;
    static constexpr int kList = 4;

    QVGraphicViewInspectorFacette();
    ~QVGraphicViewInspectorFacette() override;

    virtual int identification() const { return 0; }
    // The facette lets itself be replaced.
    virtual bool shouldHide() const { return true; }
    // Reloads the controls from the model.
    virtual void load() { refreshUI(); }
    virtual void refreshUI() {}
    virtual QWidget *firstKeyView() const { return nullptr; }
    virtual QWidget *lastKeyView() const { return nullptr; }

    void setDocument(QVDocumentHost *document) { mDocument = document; }
    void setGraphicView(QVGraphicView *view) { mGraphicView = view; }
    void setInspector(QVGraphicViewInspector *inspector) { mInspector = inspector; }
    QVDocumentHost *document() const { return mDocument; }
    QVGraphicView *graphicView() const { return mGraphicView; }

    // Places the view in the container (filling it), or takes it out.
    void show(QWidget *container);
    void hide();
    QWidget *view() const { return mView.get(); }

protected:
    // The facette's controls, made by the subclass.
    std::unique_ptr<QWidget> mView;
    bool mInSuperView = false;

private:
    QVDocumentHost *mDocument = nullptr;
    QPointer<QVGraphicView> mGraphicView;
    QVGraphicViewInspector *mInspector = nullptr;
};

class QVGraphicViewInspector : public QObject
{
    Q_OBJECT
public:
    enum class Kind
    {
        Label,
        Sheet
    };
    // What the design controls ask of the document's controller.
    struct Design
    {
        // Fills the pop-up with the designs; answers the current one's
        // index, -1 when it is not listed.
        std::function<int(QComboBox &popUp)> fillMenu;
        std::function<bool()> canDelete;
        std::function<bool()> isDirty;
        std::function<bool()> canRevert;
        std::function<void()> revert;
        std::function<void()> record;
        std::function<void()> deleteDesign;
        std::function<void()> save;
    };
    struct Row
    {
        QString title;
        int identifier = 0;
    };

    // Makes the facettes that belong to one kind of design (the label's
    // and the sheet's properties, the list block); the label and sheet
    // pages register theirs when they are installed.
    using FacetteMaker = std::function<std::unique_ptr<QVGraphicViewInspectorFacette>()>;
    static void registerFacette(int identifier, FacetteMaker maker);

    explicit QVGraphicViewInspector(Kind kind);
    ~QVGraphicViewInspector() override;

    Kind kind() const { return mKind; }
    void setGraphicView(QVGraphicView *view);
    QVGraphicView *graphicView() const { return mGraphicView; }
    void setDesign(Design design) { mDesign = std::move(design); }

    // The rows of the variant: label properties and graphics; sheet
    // properties, graphics and list.
    void loadInspectors();
    const std::vector<Row> &rows() const { return mRows; }
    // The panel in the container, or out of it.
    void show(QWidget *container);
    void hide();
    QWidget *view() const { return mView.get(); }
    // The design controls, then the facette shown.
    void update();
    void updateFormatMenu();
    // The facette of the selected row; of a row; the graphic facette.
    void loadInspector();
    void loadInspectorRow(int row);
    void loadInspectorGraphic();
    QVGraphicViewInspectorFacette *currentFacette() const { return mInspector.get(); }

    // The controls, for the window and the tests.
    QComboBox *formatPopUpButton() const { return mFormatPopUpButton; }
    QToolButton *deleteButton() const { return mDeleteButton; }
    QToolButton *saveButton() const { return mSaveButton; }
    QPushButton *recordButton() const { return mRecordButton; }
    QPushButton *revertButton() const { return mRevertButton; }
    QListWidget *inspectorsTableView() const { return mInspectorsTableView; }

private:
    void buildView();
    std::unique_ptr<QVGraphicViewInspectorFacette> makeFacette(int identifier) const;

    Kind mKind;
    Design mDesign;
    std::unique_ptr<QWidget> mView;
    bool mInSuperView = false;
    QPointer<QVGraphicView> mGraphicView;
    std::vector<Row> mRows;
    std::unique_ptr<QVGraphicViewInspectorFacette> mInspector;
    QComboBox *mFormatPopUpButton = nullptr;
    QToolButton *mDeleteButton = nullptr;
    QToolButton *mSaveButton = nullptr;
    QPushButton *mRecordButton = nullptr;
    QPushButton *mRevertButton = nullptr;
    QListWidget *mInspectorsTableView = nullptr;
    QWidget *mInspectorView = nullptr;
    bool mLoadingRows = false;
};
