#pragma once
// The formula pane of the task editor's columns tab (column pane 3): the
// formula of the one selected column in the formula text view, with column
// references as tokens; menus that insert a column or a function, and the
// function selection window; apply and revert.
//
// Applying first binds the column references typed between brackets
// ("[Montant]") to their columns, then compiles the text: an error is
// reported in a sheet with the faulty characters selected ("Ignorer"
// applies the formula in error anyway; a function whose result is not of
// the column's type offers to give the column that type first); a good formula, or an empty one that removes
// the formula, goes to the document's undoable formula command. A column that holds data is locked until the
// user unlocks it, so that no formula replaces it by accident. Leaving the pane (another pane, another tab,
// another editor) with an unapplied change asks whether to apply it, holding the request back until the
// answer.
//
// The pane's typing undo lives in the text view; the document's undo only
// ever sees applied formulas.

#include "editors/QVEditor_Task_Column_Facette.h"
#include "editors/QVFunctionSelectionWindow.h"
#include "formula/views/QVRelation_TextView.h"

#include <QPointer>

#include <optional>

class QLabel;
class QVColumn;
class QVExpression_Error;
class QMenu;
class QPushButton;
class QStackedLayout;
class QToolButton;
class QVListDocument;

class QVEditor_Task_Column_Facette_Formule : public QVEditor_Task_Column_Facette,
                                             public QVRelationTextViewOwner,
                                             public QVFunctionSelectionDelegate
{
    Q_OBJECT
public:
    // The height the pane's controls take under the text.
    static constexpr int kControlsHeight = 53;
    static constexpr QLatin1StringView kSheetTitle{"Quirel"};
    // The answer of the warning's button that changes the column's type.
    static constexpr int kChangeTypeReturn = 2;

    QVEditor_Task_Column_Facette_Formule();
    ~QVEditor_Task_Column_Facette_Formule() override;

    // Registers the pane as column pane 3.
    static void installFactory();

    quint32 identification() const override { return kFormule; }
    QWidget *firstKeyView() const override;
    QWidget *lastKeyView() const override;
    void show(QWidget *host) override;
    void hide() override;
    void refreshUI() override;
    using QVEditor_Task_Column_Facette::shouldHide;
    using QVEditor_Task_Column_Facette::shouldRelease;
    bool shouldRelease(std::function<void()> resume) override;
    bool shouldHide(std::function<void()> resume) override;
    void viewFrameDidChangeNotification() override;

    // ---- actions
    // Compiles and commits; false when nothing was committed (no column, a
    // warning sheet opened). `forced` skips the warnings.
    bool applyRelationAction(bool forced = false);
    void revertRelation();
    void giveKeyboardBackToFormula();
    void insertFormulaColumn(const QString &identifier);
    void insertFormulaFunction(const QString &name);
    void insertFormulaFunctionWithName(const QString &name) override;
    void functionSelectionButtonAction();
    void lockButtonAction();

    // QVRelationTextViewOwner
    void qvRelationTextDidChange(QVRelation_TextView &view) override;

    // ---- what tests and the editor see
    QVRelation_TextView &relationText() const { return *mColumnRelationText; }
    QPushButton &applyButton() const { return *mApplyButton; }
    QPushButton &revertButton() const { return *mRevertButton; }
    QToolButton &columnsButton() const { return *mColumnRelationColumnsButton; }
    QToolButton &functionsButton() const { return *mColumnRelationFunctionsButton; }
    QToolButton &functionSelectionButton() const { return *mFunctionSelectionButton; }
    QToolButton &lockButton() const { return *mLockButton; }
    QLabel &lockText() const { return *mLockText; }
    // The message shown in place of the text (data loss, several columns);
    // empty while the text is shown.
    QString shownMessage() const;
    qint32 columnRelationType() const { return mColumnRelationType; }
    // What the state picture beside the buttons says; empty while none shows.
    QString formulaStateToolTip() const;

private:
    void buildView();
    QVListDocument *listDocument() const;
    void nothingToEdit();
    void showMessage(const QString &message);
    void showText();
    void setControlsEnabled(bool enabled);
    void refreshUIItemColumnRelationButtons();
    void showFormulaState();
    void buildColumnsMenu();
    void buildFunctionsMenu();
    void applyRelationErrorSheetDidEnd(int returnCode);
    // The type of the function's result that the column lacks, when the
    // error says so.
    static std::optional<quint32> typeGivenByFunction(const QVExpression_Error &error, const QString &written,
                                                      const QVColumn &column);
    // The first other type (number, date, text) for which the formula
    // compiles: the type of what the formula gives ("[Cotisation]*12" in a
    // text column).
    static std::optional<quint32> typeGivenByFormula(const QString &written, const QVList &list,
                                                     const QVColumn &column);
    // The alert's text for a formula that does not compile: what is wrong
    // (the type the formula needs when it works in another, the column a
    // reference names) and where, as the text shows it.
    QString compileErrorMessage(const QVExpression_Error &error, const QString &written, const QVList &list,
                                const QVColumn &column, std::optional<quint32> needed) const;
    static QString typeTitle(quint32 type);
    // The column takes the type, then the formula written, as one step.
    void applyRelationWithColumnType(quint32 location, const QString &written, quint32 type);
    void shouldReleaseSheetDidDismiss(int returnCode);
    bool holdForAnswer(std::function<void()> resume);

    QVRelation_TextView *mColumnRelationText = nullptr;
    QLabel *mMessage = nullptr;
    QStackedLayout *mTextStack = nullptr;
    QWidget *mTextArea = nullptr;
    QPushButton *mApplyButton = nullptr;
    QPushButton *mRevertButton = nullptr;
    QToolButton *mColumnRelationColumnsButton = nullptr;
    QToolButton *mColumnRelationFunctionsButton = nullptr;
    QMenu *mColumnsMenu = nullptr;
    QMenu *mFunctionsMenu = nullptr;
    QToolButton *mFunctionSelectionButton = nullptr;
    QToolButton *mLockButton = nullptr;
    QLabel *mLockText = nullptr;
    QLabel *mStateView = nullptr;
    qint32 mColumnRelationType = 0;
    bool mAsking = false;
};
