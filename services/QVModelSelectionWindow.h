#pragma once
// The template chooser: a sheet with the families on the left, their
// templates on the right, and below either the template's comment or a
// preview of its table; a box that brings the template's rows along;
// Select and Cancel. It serves a new untitled document (the chosen
// template's list becomes the document's, Cancel closes the document) and
// the General preferences (the delegate learns the chosen template).

#include "services/QVModel.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;
class QVTextViewHTML;
class QVDocument;
class QVDocumentDataSource;
class QVList;
class QVListDocument;
class QVListTableLayout;
class QVModelFamilyOutlineView;
class QVModelOutlineView;
class QVModelSelectionDelegate;
class QVSheetPresenter;
class QVSplitView;
class QVTabView;
class QVTablePair;

class QVModelSelectionWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kSplitVerticalKey = "QVModelSelectionWindow - QVSplitView - Vertical";
    static constexpr const char *kSplitHorizontalKey = "QVModelSelectionWindow - QVSplitView - Horizontal";
    // The rows of sample text a preview of a template without rows shows.
    static constexpr int kSampleRows = 10;
    // Its help button looks for the templates in the help, by the word
    // the running language's book uses for them.
    static QString helpCommand();

    // A sheet on the document's window; the document takes the chosen
    // template's list, or closes on Cancel.
    static QVModelSelectionWindow *showModelSelectionWindowInDocument(QVDocument &document);
    // A sheet on `parent` shown through `presenter`, for the delegate.
    static QVModelSelectionWindow *showModelSelectionWindowInDelegate(QWidget *parent,
                                                                      QVSheetPresenter &presenter,
                                                                      QVModelSelectionDelegate *delegate);

    ~QVModelSelectionWindow() override;

    QVModelFamilyOutlineView *familyOutlineView() const { return mModelFamilyOutlineView; }
    QVModelOutlineView *modelOutlineView() const { return mModelOutlineView; }
    QPushButton *selectButton() const { return mSelectButton; }
    QCheckBox *importModelDataButton() const { return mImportModelDataButton; }
    QVTextViewHTML *commentTextView() const { return mModelCommentTextView; }
    QTabBar *commentPreviewSegmentedControl() const { return mCommentPreviewSegmentedControl; }
    QVTabView *commentPreviewTabView() const { return mCommentPreviewTabView; }
    QVTablePair *previewTables() const { return mPreviewTables; }
    const QVListDocument *previewDocument() const { return mModelDocument.get(); }
    QVModelPtr shownModel() const { return mModel; }
    QLabel *errorLabel() const { return mErrorLabel; }
    // The context menu of the preview's tables: the preview list's tasks,
    // as a list that cannot change offers them; none for a template
    // without rows, whose preview shows sample rows.
    QMenu *previewMenu() const { return mPreviewMenu; }
    bool previewHasMenu() const { return mPreviewHasMenu; }

public slots:
    // Select: the template's fresh copy goes to the document (or the
    // delegate learns the template), and the sheet ends. A template that
    // cannot be read keeps the sheet open with its error.
    void select();
    // Cancel.
    void close();

private:
    explicit QVModelSelectionWindow(QWidget *parent);
    void begin(QVSheetPresenter &presenter);
    void showModel(const QVModelPtr &model);
    // The tables shown again from the preview list (after a task is used).
    void reloadPreview();
    void fillPreviewMenu();
    void dropModel();
    void showError(const QString &message);
    void sheetDidEnd(int code);

    QPointer<QVDocument> mDocument;
    QVModelSelectionDelegate *mDelegate = nullptr;
    QVModelPtr mModel;
    std::shared_ptr<QVList> mChosenList;
    std::unique_ptr<QVListDocument> mModelDocument;
    std::unique_ptr<QVListTableLayout> mLayout;
    std::unique_ptr<QVDocumentDataSource> mDataSource;

    QVSplitView *mSplitViewVertical = nullptr;
    QVSplitView *mSplitViewHorizontal = nullptr;
    QVModelFamilyOutlineView *mModelFamilyOutlineView = nullptr;
    QVModelOutlineView *mModelOutlineView = nullptr;
    QTabBar *mCommentPreviewSegmentedControl = nullptr;
    QVTabView *mCommentPreviewTabView = nullptr;
    QVTextViewHTML *mModelCommentTextView = nullptr;
    QVTablePair *mPreviewTables = nullptr;
    QCheckBox *mImportModelDataButton = nullptr;
    QPushButton *mSelectButton = nullptr;
    QLabel *mErrorLabel = nullptr;
    QMenu *mPreviewMenu = nullptr;
    bool mPreviewHasMenu = false;
    bool mEnded = false;
};
