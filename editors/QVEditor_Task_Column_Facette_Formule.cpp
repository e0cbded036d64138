/*
 * Edits the formula of the one column selected in the list, with menus that insert columns and
 * functions, and checks it before committing it to the document. refreshUI loads the pane from the
 * selection: an editable formula, a message in its place, or nothing. The text view reports its
 * edits back, which turns Apply and Revert on or off. applyRelationAction compiles the text and
 * either commits it or raises a sheet, whose answer may force the commit or change the column's
 * type first. Leaving with an unapplied change goes through holdForAnswer, which keeps the waiting
 * command until the sheet is answered; mAsking is shared by both kinds of sheet.
 */
#include "editors/QVEditor_Task_Column_Facette_Formule.h"

#include "document/QVListDocument.h"
#include "formula/QVExpression_Compiler.h"
#include "formula/QVExpression_Error.h"
#include "formula/QVFunctions.h"
#include "formula/QVListFormulaColumns.h"
#include "formula/QVRelation.h"
#include "formula/views/QVRelationTextAttachmentCell.h"
#include "model/QVColumn.h"
#include "model/QVColumnFormula.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVUndoManager.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVButtonAdditions.h"
#include "values/gui/QVMenuMnemonics.h"
#include "values/gui/QVSheetPresenter.h"
#include "values/gui/QVTimers.h"
#include "window/QVDocumentHost.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using QVLocalized::text;
using QVRelationTextForms::Range;

QVEditor_Task_Column_Facette_Formule::QVEditor_Task_Column_Facette_Formule()
{
    buildView();
}

QVEditor_Task_Column_Facette_Formule::~QVEditor_Task_Column_Facette_Formule()
{
    // The text view goes with the view; it must not call back into a pane
    // being destroyed.
    if (mColumnRelationText)
        mColumnRelationText->setOwnDelegate(nullptr);
}

// The function registered makes a new pane at each call, so nothing is built here.
void QVEditor_Task_Column_Facette_Formule::installFactory()
{
    Registry::setFactory(kFormule, [] { return std::make_unique<QVEditor_Task_Column_Facette_Formule>(); });
}

// Builds the widgets once. Both menus start empty: show fills the functions menu and refreshUI the
// columns menu, since they depend on the catalogue and on the selected column.
void QVEditor_Task_Column_Facette_Formule::buildView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("QVEditor_Task_Column_Facette_Formule"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    // The text, or a message in its place.
    mTextArea = new QWidget(root);
    // The stack shows one of its two widgets at a time, and shownMessage relies on which one is
    // current to tell whether a message is up.
    mTextStack = new QStackedLayout(mTextArea);
    mColumnRelationText = new QVRelation_TextView(mTextArea);
    mColumnRelationText->setObjectName(QStringLiteral("mColumnRelationText"));
    mMessage = new QLabel(mTextArea);
    mMessage->setObjectName(QStringLiteral("mColumnRelationMessage"));
    mMessage->setAlignment(Qt::AlignCenter);
    mMessage->setWordWrap(true);
    mMessage->setAutoFillBackground(true);
    mMessage->setFrameShape(QFrame::StyledPanel);
    mMessage->setMargin(12);
    QPalette grey = mMessage->palette();
    grey.setColor(QPalette::WindowText, QColor(150, 150, 150));
    // The background takes the colour of a text field, so that the message looks like an empty
    // editor. It is painted only because the label fills its own background.
    grey.setColor(QPalette::Window, grey.color(QPalette::Base));
    mMessage->setPalette(grey);
    mTextStack->addWidget(mColumnRelationText);
    mTextStack->addWidget(mMessage);
    layout->addWidget(mTextArea, 1);

    // The controls under the text.
    auto *controls = new QHBoxLayout;
    controls->setSpacing(6);
    mColumnRelationColumnsButton = new QToolButton(root);
    mColumnRelationColumnsButton->setObjectName(QStringLiteral("mColumnRelationColumnsButton"));
    mColumnRelationColumnsButton->setText(text("Colonne"));
    mColumnRelationColumnsButton->setPopupMode(QToolButton::InstantPopup);
    mColumnsMenu = new QMenu(mColumnRelationColumnsButton);
    mColumnRelationColumnsButton->setMenu(mColumnsMenu);
    mColumnRelationFunctionsButton = new QToolButton(root);
    mColumnRelationFunctionsButton->setObjectName(QStringLiteral("mColumnRelationFunctionsButton"));
    mColumnRelationFunctionsButton->setText(text("Fonction"));
    mColumnRelationFunctionsButton->setPopupMode(QToolButton::InstantPopup);
    mFunctionsMenu = new QMenu(mColumnRelationFunctionsButton);
    mColumnRelationFunctionsButton->setMenu(mFunctionsMenu);
    mFunctionSelectionButton = new QToolButton(root);
    mFunctionSelectionButton->setObjectName(QStringLiteral("mFunctionSelectionButton"));
    mFunctionSelectionButton->setText(text("QVColumn_Formule_Functions_Window"));
    mLockButton = new QToolButton(root);
    mLockButton->setObjectName(QStringLiteral("mLockButton"));
    // The style's warning icon stands in when the icon theme has no lock.
    mLockButton->setIcon(QIcon::fromTheme(QStringLiteral("object-locked"),
                                          root->style()->standardIcon(QStyle::SP_MessageBoxWarning)));
    mLockButton->setToolTip(text("QVColumn_Formule_Unlock"));
    mLockText = new QLabel(text("QVColumn_Formule_Unlock"), root);
    mLockText->setObjectName(QStringLiteral("mLockText"));
    mApplyButton = new QPushButton(text("QVColumn_Formule_Apply"), root);
    mApplyButton->setObjectName(QStringLiteral("mApplyButton"));
    mRevertButton = new QPushButton(text("QVColumn_Formule_Revert"), root);
    mRevertButton->setObjectName(QStringLiteral("mRevertButton"));
    controls->addWidget(mColumnRelationColumnsButton);
    controls->addWidget(mColumnRelationFunctionsButton);
    controls->addWidget(mFunctionSelectionButton);
    controls->addSpacing(12);
    controls->addWidget(mLockButton);
    controls->addWidget(mLockText);
    controls->addStretch(1);
    // The state of the column's formula: a check for one that computes, an
    // alert for one in error.
    mStateView = new QLabel(root);
    mStateView->setObjectName(QStringLiteral("mStateView"));
    mStateView->hide();
    controls->addWidget(mStateView);
    controls->addWidget(mRevertButton);
    controls->addWidget(mApplyButton);
    layout->addLayout(controls);

    // Applied or reverted, the button goes grey: the keyboard goes back to
    // the formula rather than on to the next field (the quick search, where
    // the next key would filter the list).
    connect(mApplyButton, &QPushButton::clicked, this, [this] {
        // A false result means that nothing was committed. If a warning sheet was raised, its own
        // answer gives the keyboard back, so focus must not move here.
        if (applyRelationAction())
            giveKeyboardBackToFormula();
    });
    connect(mRevertButton, &QPushButton::clicked, this, [this] {
        revertRelation();
        giveKeyboardBackToFormula();
    });
    connect(mFunctionSelectionButton, &QToolButton::clicked, this,
            &QVEditor_Task_Column_Facette_Formule::functionSelectionButtonAction);
    connect(mLockButton, &QToolButton::clicked, this,
            &QVEditor_Task_Column_Facette_Formule::lockButtonAction);
    mLockButton->hide();
    mLockText->hide();
    // The chain runs from the text to Apply, the two ends that firstKeyView and lastKeyView
    // return. A change of order here has to be matched there.
    QWidget::setTabOrder(mColumnRelationText, mColumnRelationColumnsButton);
    QWidget::setTabOrder(mColumnRelationColumnsButton, mColumnRelationFunctionsButton);
    QWidget::setTabOrder(mColumnRelationFunctionsButton, mFunctionSelectionButton);
    QWidget::setTabOrder(mFunctionSelectionButton, mRevertButton);
    QWidget::setTabOrder(mRevertButton, mApplyButton);
    setView(root);
    // Must come last: it uses the text view, the stack, the buttons and the functions menu made
    // above. The pane stays disabled until refreshUI finds a column.
    nothingToEdit();
}

QWidget *QVEditor_Task_Column_Facette_Formule::firstKeyView() const
{
    return mColumnRelationText;
}

QWidget *QVEditor_Task_Column_Facette_Formule::lastKeyView() const
{
    return mApplyButton;
}

// Null while the pane has no document, so callers test the result before using it.
QVListDocument *QVEditor_Task_Column_Facette_Formule::listDocument() const
{
    QVDocumentHost *document = qvDocument();
    return document ? &document->listDocument() : nullptr;
}

// The order matters: the functions menu is filled before refreshUI, because setControlsEnabled
// leaves the functions button grey while that menu is empty.
void QVEditor_Task_Column_Facette_Formule::show(QWidget *host)
{
    QVEditor_Task_Column_Facette::show(host);
    // The catalogue is loaded before the text colours or completes names.
    QVFunctions::sharedManager().loadFunctions();
    buildFunctionsMenu();
    mColumnRelationText->setOwnDelegate(this);
    refreshUI();
    viewFrameDidChangeNotification();
}

// The text's undo actions are removed before the text is emptied and the base class hides the
// pane, so none are left to act on a pane that is no longer shown.
void QVEditor_Task_Column_Facette_Formule::hide()
{
    mColumnRelationText->removeTextUndoActions();
    mColumnRelationText->removeCursorRects();
    mColumnRelationText->setString(QString());
    QVEditor_Task_Column_Facette::hide();
}

void QVEditor_Task_Column_Facette_Formule::buildFunctionsMenu()
{
    mFunctionsMenu->clear();
    // The names come from the language's catalogue of functions, not from
    // the menus' tables: each menu gives its items letters of their own.
    const QList<QVFunctions::Family> families = QVFunctions::sharedManager().menuFamilies();
    QStringList familyNames;
    for (const QVFunctions::Family &family : families)
        familyNames << family.name;
    // Letters are shared out once for the families and once within each family, since a mnemonic
    // has to be distinct only among the items of the same menu.
    const QStringList familyTitles = QVMenuMnemonics::titlesWithOwnLetters(familyNames);
    for (qsizetype f = 0; f < families.size(); ++f) {
        QMenu *submenu = mFunctionsMenu->addMenu(familyTitles.at(f));
        const QList<QVFunctions::Entry> &functions = families.at(f).functions;
        QStringList names;
        for (const QVFunctions::Entry &entry : functions)
            names << entry.menuTitle();
        const QStringList titles = QVMenuMnemonics::titlesWithOwnLetters(names);
        for (qsizetype i = 0; i < functions.size(); ++i) {
            QAction *item = submenu->addAction(titles.at(i));
            // The item shows the entry's menu title, but what is inserted is its plain name, kept
            // apart from the title and its added letter.
            const QString name = functions.at(i).name;
            item->setData(name);
            connect(item, &QAction::triggered, this, [this, name] { insertFormulaFunction(name); });
        }
    }
}

// Leaves out the column being edited, so the text view must be given that column's identifier
// before this is called, as refreshUI does.
void QVEditor_Task_Column_Facette_Formule::buildColumnsMenu()
{
    mColumnsMenu->clear();
    const QVListDocument *core = listDocument();
    if (!core)
        return;
    int tag = 0;
    for (const QVColumnPtr &column : core->list().columns()) {
        if (column->identifier() == mColumnRelationText->listSelectedColumnIdentifier())
            continue;
        QAction *item = mColumnsMenu->addAction(QString());
        // A column's name shows as it is written, its "&" included.
        QVMenuMnemonics::setPlainTitle(item, QVStringAdditions::qvFlattenedColumnName(column->titre()));
        item->setData(column->identifier());
        // Tags count the items, not the columns: with columns A, B and C and B being edited, A
        // gets 1 and C gets 2.
        item->setProperty("tag", ++tag);
        // The action keeps the identifier rather than a position, so it still names the same
        // column if the columns move while the menu stands.
        const QString identifier = column->identifier();
        connect(item, &QAction::triggered, this, [this, identifier] { insertFormulaColumn(identifier); });
    }
}

// ---- loading

void QVEditor_Task_Column_Facette_Formule::setControlsEnabled(bool enabled)
{
    // An empty functions menu keeps its button grey even when the other controls are enabled.
    mColumnRelationFunctionsButton->setEnabled(enabled && !mFunctionsMenu->isEmpty());
    mColumnRelationColumnsButton->setEnabled(enabled);
    mApplyButton->setEnabled(enabled);
    mRevertButton->setEnabled(enabled);
    mFunctionSelectionButton->setEnabled(enabled);
}

// Making the text read-only does more than block typing: the insertions from the menus, the button
// refresh and holdForAnswer all take a read-only text to mean that there is nothing to edit.
void QVEditor_Task_Column_Facette_Formule::showMessage(const QString &message)
{
    mColumnRelationText->setString(QString());
    mColumnRelationText->setReadOnly(true);
    mMessage->setText(message);
    mTextStack->setCurrentWidget(mMessage);
}

// Only swaps the widgets. The text stays read-only after a message until the caller lifts that.
void QVEditor_Task_Column_Facette_Formule::showText()
{
    mMessage->clear();
    mTextStack->setCurrentWidget(mColumnRelationText);
}

QString QVEditor_Task_Column_Facette_Formule::shownMessage() const
{
    return mTextStack->currentWidget() == mMessage ? mMessage->text() : QString();
}

// The state with no usable column: the text view is detached from the list and the column, emptied
// and locked, with no message shown.
void QVEditor_Task_Column_Facette_Formule::nothingToEdit()
{
    mColumnRelationText->setList(nullptr);
    mColumnRelationText->setListSelectedColumnIdentifier(QString());
    mColumnRelationText->setString(QString());
    mColumnRelationText->setReadOnly(true);
    showText();
    setControlsEnabled(false);
}

// Only a compiled formula and one in error have a mark. The other types, a column without formula
// among them, hide it.
void QVEditor_Task_Column_Facette_Formule::showFormulaState()
{
    const bool compiled = mColumnRelationType == QVColumnFormula::kCompiled;
    const bool error = mColumnRelationType == QVColumnFormula::kCompileError;
    if (!compiled && !error) {
        mStateView->hide();
        return;
    }
    const QIcon state = compiled ? QVButtonAdditions::checkedState() : QVButtonAdditions::alertState();
    mStateView->setPixmap(state.pixmap(QSize(16, 16), QIcon::Normal, QIcon::On));
    mStateView->setToolTip(
        text(compiled ? "QVColumn_Formule_State_Compiled" : "QVColumn_Formule_State_Error"));
    mStateView->show();
}

QString QVEditor_Task_Column_Facette_Formule::formulaStateToolTip() const
{
    // Asks about visibility relative to the parent, so the answer depends on whether the mark
    // itself was hidden and not on whether the window is on screen.
    return mStateView->isVisibleTo(mStateView->parentWidget()) ? mStateView->toolTip() : QString();
}

// Reloads the pane from the document. The cases are taken in turn: no document, no column or no
// selection, several columns, a column that is not found, a column holding data without a formula,
// and last the editable formula. The marks and the lock are hidden first, so that each early
// return leaves them off.
void QVEditor_Task_Column_Facette_Formule::refreshUI()
{
    mLockButton->hide();
    mLockText->hide();
    mStateView->hide();
    QVListDocument *core = listDocument();
    if (!core) {
        nothingToEdit();
        return;
    }
    const QVList &list = core->list();
    const QList<int> selected = core->selection().columns;
    if (list.numberOfColumns() == 0 || selected.isEmpty()) {
        nothingToEdit();
        return;
    }
    mColumnRelationText->removeTextUndoActions();
    // A formula is edited for one column at a time, so a larger selection gets a message and
    // disabled controls.
    if (selected.size() > 1) {
        mColumnRelationText->setList(nullptr);
        showMessage(text("QVColumn_Formule_Multiple_Selection"));
        setControlsEnabled(false);
        return;
    }
    const QString identifier = list.identifierOfColumnAtIndex(quint32(selected.first()));
    const QVColumnPtr column = list.columnWithIdentifier(identifier);
    if (!column) {
        nothingToEdit();
        return;
    }
    // The list and the identifier are set before the menu is built and the formula loaded: the
    // menu reads the identifier back from the text view.
    mColumnRelationText->setList(&list);
    mColumnRelationText->setListSelectedColumnIdentifier(identifier);
    mColumnRelationText->setString(QString());
    showText();
    buildColumnsMenu();

    const QVColumnFormulaPtr relation = list.relationOfColumnWithIdentifier(identifier);
    // A column with no relation object is treated like one whose relation says it has no formula.
    mColumnRelationType = relation ? relation->relationType() : QVColumnFormula::kNoFormula;
    // A formula would take the place of values already in the column, so the editor stays behind a
    // message until lockButtonAction opens it. An empty column without formula goes straight to
    // the editor.
    if (mColumnRelationType == QVColumnFormula::kNoFormula && column->containsData()) {
        showMessage(text("QVColumn_Formule_Data_Loss_Message"));
        setControlsEnabled(false);
        mLockButton->show();
        mLockText->show();
        return;
    }
    const QString formule = relation ? relation->formule() : QString();
    if (!formule.isEmpty())
        mColumnRelationText->setFormule(formule);
    // Loading the formula is not an edit of the user's, so whatever undo actions it left are
    // removed.
    mColumnRelationText->removeTextUndoActions();
    mColumnRelationText->setReadOnly(false);
    setControlsEnabled(true);
    // Comes after the text is made writable, since it does nothing on a read-only text. It then
    // narrows the Apply and Revert buttons that were both just enabled.
    refreshUIItemColumnRelationButtons();
    showFormulaState();
}

// Sets Apply and Revert from the text and the type last loaded. A compiled formula left as loaded
// has both grey, one in error has Apply alone, and an edited text has both.
void QVEditor_Task_Column_Facette_Formule::refreshUIItemColumnRelationButtons()
{
    if (mColumnRelationText->isReadOnly())
        return;
    if (mColumnRelationText->isOriginalText()) {
        // A formula in error, imported or absent can be applied again unchanged.
        mApplyButton->setEnabled(mColumnRelationType != QVColumnFormula::kCompiled);
        mRevertButton->setEnabled(false);
    } else {
        mApplyButton->setEnabled(true);
        mRevertButton->setEnabled(true);
    }
}

// Also called while the pane itself fills or empties the text; the read-only test in the refresh
// keeps a locked pane's buttons grey then.
void QVEditor_Task_Column_Facette_Formule::qvRelationTextDidChange(QVRelation_TextView &)
{
    refreshUIItemColumnRelationButtons();
}

void QVEditor_Task_Column_Facette_Formule::viewFrameDidChangeNotification()
{
    if (!view())
        return;
    // The text area gives way when the pane is no taller than its controls, so that the controls
    // keep the little room there is.
    mTextArea->setVisible(view()->height() - kControlsHeight > 0);
}

// ---- actions

bool QVEditor_Task_Column_Facette_Formule::applyRelationAction(bool forced)
{
    // True means that the formula was handed to the document; false means that no column was found
    // or that a warning was raised. With forced, neither warning is raised and a formula in error
    // is committed as it stands.
    QVListDocument *core = listDocument();
    if (!core || core->selectedColumn() < 0)
        return false;
    const QVList &list = core->list();
    const quint32 location = quint32(core->selectedColumn());
    const QVColumnPtr column = list.columnAtIndex(location);
    if (!column)
        return false;
    QVSheetPresenter &presenter = qvDocument()->sheetPresenter();
    // The sheet is answered after this method has returned, when the pane may be gone, so the
    // answer goes through a guarded pointer.
    QPointer<QVEditor_Task_Column_Facette_Formule> self(this);
    // A warning; `retype` (a column type) adds the way on: the column takes
    // the type the formula gives, then the formula.
    // Answered otherwise than by a way on, the keyboard goes back to the
    // formula with `faulty` (the characters at fault) selected, wherever the
    // click that applied had put it: the next key mends the formula.
    const auto warn = [&](const QString &message, std::optional<quint32> retype = std::nullopt,
                          const QString &written = QString(), std::optional<Range> faulty = std::nullopt) {
        // While this is set, holdForAnswer does not open a second question over the sheet.
        mAsking = true;
        QVAlert alert = QVAlert::withButtons(QVAlert::Style::Critical, QString(kSheetTitle), message,
                                             QVAlert::okButtonTitle(), text("Ignorer"));
        if (retype)
            alert.buttons.append(
                {qvFormat(text("QVColumn_Formule_Change_Type"), {typeTitle(*retype)}), kChangeTypeReturn});
        // The answer copies what it needs, because the locals of this method no longer exist when
        // it runs.
        presenter.beginAlert(alert, [self, retype, written, location, faulty](int returnCode) {
            if (!self)
                return;
            if (retype && returnCode == kChangeTypeReturn) {
                self->mAsking = false;
                // The column's position and the text are those of the moment of the warning, since
                // changing the type reloads the pane and its text.
                self->applyRelationWithColumnType(location, written, *retype);
                // The pane went grey while the column changed its type: the
                // keyboard goes back to the formula rather than on to the
                // next field (the quick search, where the next key would
                // filter the list).
                if (self)
                    self->giveKeyboardBackToFormula();
                return;
            }
            self->applyRelationErrorSheetDidEnd(returnCode);
            // After "Ignorer" the formula is applied again from a timer, and that second run gives
            // the keyboard back itself.
            if (returnCode != QVAlert::AlternateReturn) {
                self->giveKeyboardBackToFormula();
                if (faulty)
                    self->mColumnRelationText->setSelectedRange(*faulty);
            }
        });
    };

    // References typed between brackets bind to their columns first.
    mColumnRelationText->bindTypedReferences();
    const QString written = mColumnRelationText->storedText();
    // Stays without a formula when the text is blank: committing this empty relation is how a
    // formula is removed.
    auto relation = std::make_shared<QVRelation>();
    if (QVStringAdditions::trimBlanks(written).isEmpty()) {
        // Starts true and stays so only if each selected column totals with its formula. One
        // column with another kind of total is enough to let the formula go without a warning.
        bool formulaTotals = true;
        for (int index :
             core->selection().columns.isEmpty() ? QList<int>{int(location)} : core->selection().columns)
            formulaTotals = formulaTotals &&
                            list.totalTypeOfColumnAtIndex(quint32(index)) == QVColumnPattern::TotalFormula;
        if (formulaTotals && !forced) {
            warn(text("Le total de la colonne utilise la formule."));
            return false;
        }
    } else {
        // Compiled here only to find errors; what is committed below is the text, not this result.
        const QVExpressionPtr compiled =
            QVExpression_Compiler::compileExpressionInListInColumn(written, list, *column);
        if (compiled && compiled->isError() && !forced) {
            // An error of another class has no range and no description here, so the warning has
            // an empty message and neither a type nor an error place is looked up from it.
            const auto *error = dynamic_cast<const QVExpression_Error *>(compiled.get());
            const Range stored = error ? error->errorRange() : Range{};
            // The type the formula needs, and the change offered when the
            // column's values go over to it whole.
            std::optional<quint32> needed =
                error ? typeGivenByFunction(*error, written, *column) : std::nullopt;
            // The function named by the error is the more direct clue. Compiling the whole formula
            // against other types is tried only when that clue gives nothing.
            if (!needed)
                needed = typeGivenByFormula(written, list, *column);
            std::optional<quint32> retype;
            // The type found is still told in the message when the column cannot take it without
            // loss; only the button that changes the type is left out.
            if (needed && column->canChangeTypeWithoutLoss(*needed, 100))
                retype = needed;
            // The faulty characters, as the text shows them.
            const Range shown = QVRelationTextForms::displayedRangeOfStoredRange(
                mColumnRelationText->tokenizedString(written, QVRelationTextForms::StoredFormat), stored);
            // An empty range is accepted as a place for the caret, up to the end of the text: in a
            // text of 5 characters, place 5 is kept and place 6 is dropped. A range with a length
            // is kept as it is.
            const qsizetype length = mColumnRelationText->displayedText().size();
            std::optional<Range> faulty;
            if (shown.location >= 0 && (shown.length > 0 || shown.location <= length))
                faulty = shown;
            warn(error ? compileErrorMessage(*error, written, list, *column, needed) : QString(), retype,
                 written, faulty);
            // Selected at once, so that the fault can be seen behind the sheet, and again once the
            // sheet is answered.
            if (faulty)
                mColumnRelationText->setSelectedRange(*faulty);
            return false;
        }
        relation->setFormule(written);
    }
    core->commitUseColumnRelation(location, relation);
    return true;
}

// Reads the type from the function named by the error. Gives nothing for other errors, for a name
// not in the catalogue, or when the function already returns the column's type.
std::optional<quint32>
QVEditor_Task_Column_Facette_Formule::typeGivenByFunction(const QVExpression_Error &error,
                                                          const QString &written, const QVColumn &column)
{
    // A function whose result is not of the column's type: the error names
    // it at its place in the formula.
    const QString key = error.errorKey();
    // Only the start of the key is compared, so a key with something added after it is recognised
    // too.
    if (!key.startsWith(QVExpression_Compiler::kErrFunctionNotNumber) &&
        !key.startsWith(QVExpression_Compiler::kErrFunctionNotText) &&
        !key.startsWith(QVExpression_Compiler::kErrFunctionNotDate))
        return std::nullopt;
    const Range range = error.errorRange();
    // The range is used to cut the name out of the stored text and must lie within it: in a text
    // of 10 characters, place 8 with length 3 ends at 11 and is refused.
    if (range.location < 0 || range.length <= 0 || range.location + range.length > written.size())
        return std::nullopt;
    const QVFunctions::Index *functions = QVExpression_Compiler::runningFunctions();
    const QVFunctions::Entry *entry =
        functions ? functions->findFunction(QStringView(written).mid(range.location, range.length)) : nullptr;
    if (!entry)
        return std::nullopt;
    std::optional<quint32> type;
    // The catalogue's result codes are not the column types, so they are translated one by one. A
    // code not listed gives no type, and so no offer.
    switch (entry->returnType) {
    case 2:
        type = QVColumn::Number;
        break;
    case 3:
        type = QVColumn::Text;
        break;
    case 4:
        type = QVColumn::Date;
        break;
    default:
        break;
    }
    if (!type || *type == column.type())
        return std::nullopt;
    return type;
}

namespace {

// The list's columns as the compiler sees them, one of them of another type.
class ColumnOfAnotherType final : public QVListFormulaColumns
{
public:
    // Lets a formula be tried against a column type without touching the list: only the answer for
    // this one column differs.
    ColumnOfAnotherType(const QVList &list, const QVColumn &column, quint32 type)
        : QVListFormulaColumns(list), mHandle(columnHandle(&column)), mType(type)
    {
    }
    int handle() const { return mHandle; }
    quint32 typeOfColumn(int column) const override
    {
        return column == mHandle ? mType : QVListFormulaColumns::typeOfColumn(column);
    }

private:
    const int mHandle;
    const quint32 mType;
};

} // namespace

// Tries the formula with the column's type replaced by each other type in turn, and returns the
// first that compiles. For a text column it tries numbers, then dates; if both would do, numbers
// win.
std::optional<quint32> QVEditor_Task_Column_Facette_Formule::typeGivenByFormula(const QString &written,
                                                                                const QVList &list,
                                                                                const QVColumn &column)
{
    for (const quint32 type : {quint32(QVColumn::Number), quint32(QVColumn::Date), quint32(QVColumn::Text)}) {
        if (type == column.type())
            continue;
        const ColumnOfAnotherType columns(list, column, type);
        // With no handle for the column there is nothing to compile against, and another type
        // would not change that.
        if (columns.handle() == QVFormulaColumns::kNoColumn)
            return std::nullopt;
        const QVExpressionPtr compiled =
            QVExpression_Compiler::compileExpressionInListInColumn(written, columns, columns.handle());
        // A missing result does not count as success here, although applyRelationAction lets one
        // through.
        if (compiled && !compiled->isError())
            return type;
    }
    return std::nullopt;
}

namespace {

// What a column of that type holds, as a sentence says it ("numbers").
QString kindOfType(quint32 type)
{
    // Types other than numbers and dates are described as text, as typeTitle does too.
    return text(type == QVColumn::Number ? "QVColumn_Formule_Kind_Numbers"
                : type == QVColumn::Date ? "QVColumn_Formule_Kind_Dates"
                                         : "QVColumn_Formule_Kind_Text");
}

} // namespace

// Builds the warning from a sentence on the cause, sometimes a hint, and a sentence on the place.
// The place is counted in the text as shown, where a column reference is a single character.
QString QVEditor_Task_Column_Facette_Formule::compileErrorMessage(const QVExpression_Error &error,
                                                                  const QString &written, const QVList &list,
                                                                  const QVColumn &column,
                                                                  std::optional<quint32> needed) const
{
    const QList<QVRelationTextForms::Piece> pieces =
        mColumnRelationText->tokenizedString(written, QVRelationTextForms::StoredFormat);
    const Range shown = QVRelationTextForms::displayedRangeOfStoredRange(pieces, error.errorRange());
    // The characters the error points at as the person reads them, a
    // column's token by the column's title, and the columns named there.
    // The range takes in the blanks before the token: the place said is
    // that of the token's first character.
    QString token;
    // Stays at -1 until the first character that is not blank, or the first token, is met within
    // the range.
    qsizetype place = -1;
    QStringList referenced;
    qsizetype at = 0;
    for (const QVRelationTextForms::Piece &piece : pieces) {
        const qsizetype size = piece.isToken ? 1 : piece.text.size();
        // Keeps the part of the piece that falls in the error's range. Take "2 + " followed by a
        // token, with a range at place 3 of length 2: the text gives 3 to 4, a blank that is
        // skipped, and the token gives 4 to 5, so place is 4 and the message says 5.
        const qsizetype from = std::max(at, shown.location);
        const qsizetype to = std::min(at + size, shown.location + shown.length);
        if (from < to) {
            if (piece.isToken) {
                // A reference that names no column by the title its token bears.
                token +=
                    piece.isUnmatched() ? QVRelationTextAttachmentCell::unknownColumnTitle() : piece.title;
                if (place < 0)
                    place = from;
                if (!piece.identifier.isEmpty())
                    referenced << piece.identifier;
            } else {
                for (qsizetype i = from; i < to; ++i) {
                    const QChar c = piece.text.at(i - at);
                    // Only blanks before the first character kept are skipped; those inside the
                    // faulty text stay, and the trailing ones go with the trim below.
                    if (place < 0 && c.isSpace())
                        continue;
                    if (place < 0)
                        place = i;
                    token += c;
                }
            }
        }
        at += size;
    }
    token = token.trimmed();

    QStringList sentences;
    const QString key = error.errorKey();
    const bool wrongColumn = key == QVExpression_Compiler::kErrVariableNotNumber ||
                             key == QVExpression_Compiler::kErrVariableNotText ||
                             key == QVExpression_Compiler::kErrVariableNotDate;
    // The column is named only when the range refers to exactly one. With several, or one no
    // longer in the list, the error's general description is used.
    const QVColumnPtr named =
        referenced.size() == 1 ? list.columnWithIdentifier(referenced.first()) : nullptr;
    // A known type comes before the other explanations, since it tells the user what the column
    // would have to hold.
    if (needed) {
        sentences << qvFormat(text("QVColumn_Formule_Error_Needs_Type"),
                              {kindOfType(*needed), QVStringAdditions::qvFlattenedColumnTitle(column.titre()),
                               kindOfType(column.type())});
    } else if (wrongColumn && named) {
        sentences << qvFormat(QVLocalizedString(key + QStringLiteral("_X")),
                              {QVStringAdditions::qvFlattenedColumnTitle(named->titre())});
        // A text column where a number is wanted: most often texts compared
        // with "=", which compares numbers.
        const QVFunctions::Index *functions = QVExpression_Compiler::runningFunctions();
        const QVFunctions::Entry *sameText =
            functions ? functions->findFunctionInFunctionCode(3, 6) : nullptr;
        // The hint names the function to use for texts, so it is given only when the catalogue has
        // that function.
        if (key == QVExpression_Compiler::kErrVariableNotNumber && named->type() == QVColumn::Text &&
            sameText)
            sentences << qvFormat(text("QVColumn_Formule_Error_Compare_Texts"), {sameText->name});
    } else {
        sentences << error.errorDescription();
    }
    // Places are counted from zero in the code and from one for the reader. When the range covers
    // no visible character, the error is said to be at the end.
    if (place >= 0 && !token.isEmpty())
        sentences << qvFormat(text("QVColumn_Formule_Error_Where"), {token, QString::number(place + 1)});
    else if (shown.location >= 0)
        sentences << text("QVColumn_Formule_Error_Where_End");
    return sentences.join(u' ');
}

QString QVEditor_Task_Column_Facette_Formule::typeTitle(quint32 type)
{
    return text(type == QVColumn::Number ? "Nombres" : type == QVColumn::Date ? "Dates" : "Texte");
}

// Changes the type, then applies the formula, inside one undo group. The group is closed even when
// the type change fails, so a refused change cannot leave it open.
void QVEditor_Task_Column_Facette_Formule::applyRelationWithColumnType(quint32 location,
                                                                       const QString &written, quint32 type)
{
    QVListDocument *core = listDocument();
    if (!core)
        return;
    // One step for the user: undone, the column is as it was.
    QVUndoManager &undo = core->undoManager();
    undo.beginUndoGrouping();
    // The formula follows only if the type was committed and the column is still at its place;
    // otherwise the column keeps the formula it had.
    if (core->commitColumnType(location, type) && core->list().columnAtIndex(location)) {
        // The pane reloads from the column meanwhile: the formula applied is
        // the one the user wrote.
        auto relation = std::make_shared<QVRelation>();
        relation->setFormule(written);
        core->commitUseColumnRelation(location, relation);
    }
    undo.endUndoGrouping();
}

// Ends a warning sheet. Answers other than "Ignorer" leave the formula unapplied in the text,
// where it can be corrected.
void QVEditor_Task_Column_Facette_Formule::applyRelationErrorSheetDidEnd(int returnCode)
{
    mAsking = false;
    if (returnCode != QVAlert::AlternateReturn)
        return;
    // "Ignorer": applied without the warnings once the sheet is gone, and
    // only while the pane (and so its window and document) still exists.
    QVTimerFactory::current().singleShot(0, this, [this] {
        // The document is tested again because the pane may have lost it between the answer and
        // the timer.
        if (qvDocument() && applyRelationAction(true))
            giveKeyboardBackToFormula();
    });
}

void QVEditor_Task_Column_Facette_Formule::giveKeyboardBackToFormula()
{
    // The text may be hidden behind a message or by a pane too small for it, and then the focus
    // stays where it is.
    if (mColumnRelationText && mColumnRelationText->isVisible() && mColumnRelationText->isEnabled())
        mColumnRelationText->setFocus(Qt::OtherFocusReason);
}

// Puts back the text last recorded as original, then sets the buttons again: Revert goes grey, and
// Apply too if that formula was compiled.
void QVEditor_Task_Column_Facette_Formule::revertRelation()
{
    if (!qvDocument())
        return;
    mColumnRelationText->setFormule(mColumnRelationText->originalText());
    refreshUIItemColumnRelationButtons();
}

void QVEditor_Task_Column_Facette_Formule::insertFormulaColumn(const QString &identifier)
{
    if (mColumnRelationText->isReadOnly())
        return;
    // An empty selection still has a place, the caret's, so the token goes where the user was
    // typing.
    const Range selection = mColumnRelationText->selectedRange();
    mColumnRelationText->addTokenInRange(identifier, int(selection.location), int(selection.length));
    // The menu gives the keyboard back to the text, where the formula goes on.
    mColumnRelationText->setFocus(Qt::PopupFocusReason);
}

void QVEditor_Task_Column_Facette_Formule::insertFormulaFunction(const QString &name)
{
    if (mColumnRelationText->isReadOnly())
        return;
    mColumnRelationText->insertFunctionTemplate(name);
    // The menu gives the keyboard back to the text, where the placeholder
    // just selected is typed over.
    mColumnRelationText->setFocus(Qt::PopupFocusReason);
}

void QVEditor_Task_Column_Facette_Formule::insertFormulaFunctionWithName(const QString &name)
{
    mColumnRelationText->insertFunctionTemplate(name);
    mColumnRelationText->setFocus();
}

void QVEditor_Task_Column_Facette_Formule::functionSelectionButtonAction()
{
    QVDocumentHost *document = qvDocument();
    if (!document)
        return;
    // The window lists the functions of the catalogue, which therefore has to be loaded before it
    // opens.
    QVFunctions::sharedManager().loadFunctions();
    QVFunctionSelectionWindow::showFunctionSelectionWindow(&document->mainWindow(),
                                                           document->sheetPresenter(), this);
}

// Opens the editor on a column that holds data. Nothing in the column changes yet: its values are
// at stake only once a formula is applied.
void QVEditor_Task_Column_Facette_Formule::lockButtonAction()
{
    mColumnRelationText->setString(QString());
    showText();
    mLockButton->hide();
    mLockText->hide();
    // Must come before the buttons are refreshed, which is skipped on a read-only text. The type
    // is still that of a column without formula, so Apply stays enabled even on the empty text.
    mColumnRelationText->setReadOnly(false);
    setControlsEnabled(true);
    refreshUIItemColumnRelationButtons();
    mColumnRelationText->setFocus();
}

// ---- leaving with an unapplied change

bool QVEditor_Task_Column_Facette_Formule::holdForAnswer(std::function<void()> resume)
{
    // Nothing would be lost by leaving, so the caller may go on at once. The undo actions are
    // removed since the text is about to be left.
    if (mColumnRelationText->isReadOnly() || mColumnRelationText->isOriginalText()) {
        mColumnRelationText->removeTextUndoActions();
        return true;
    }
    // The command is held before the test below, so one that arrives while a sheet is already up
    // is handed over too instead of being forgotten.
    holdBack(std::move(resume));
    if (mAsking)
        return false; // the question is up already
    QVDocumentHost *document = qvDocument();
    if (!document) {
        // With no document there is no window to ask in. The caller goes on by itself on a true
        // result, so the held command is dropped to keep it from running a second time.
        dropHeldCommand();
        return true;
    }
    mAsking = true;
    QPointer<QVEditor_Task_Column_Facette_Formule> self(this);
    document->sheetPresenter().beginAlert(
        QVAlert::saveConfirmation(text("QVColumn_Formule_Save_Relation_Title"),
                                  text("QVColumn_Formule_Save_Relation_Message")),
        [self](int returnCode) {
            if (self)
                self->shouldReleaseSheetDidDismiss(returnCode);
        });
    // The caller must stop here: the answer either runs the held command or drops it.
    return false;
}

// Leaving the editor and picking another column pane ask the same question, so this and shouldHide
// share one path.
bool QVEditor_Task_Column_Facette_Formule::shouldRelease(std::function<void()> resume)
{
    return holdForAnswer(std::move(resume));
}

bool QVEditor_Task_Column_Facette_Formule::shouldHide(std::function<void()> resume)
{
    return holdForAnswer(std::move(resume));
}

void QVEditor_Task_Column_Facette_Formule::shouldReleaseSheetDidDismiss(int returnCode)
{
    // Cleared before the formula is applied, because a warning raised by that call sets it again
    // for its own sheet.
    mAsking = false;
    if (returnCode == QVAlert::DefaultReturn) {
        // "Enregistrer": the held command goes on only when the formula was
        // committed; a warning sheet keeps the pane.
        if (applyRelationAction()) {
            mColumnRelationText->removeTextUndoActions();
            // What was just saved becomes the original text, so the resumed command finds no
            // change and does not ask again. This has to happen before goOn.
            mColumnRelationText->setOriginalText(mColumnRelationText->storedText());
            goOn();
        } else {
            dropHeldCommand();
        }
    } else if (returnCode == QVAlert::AlternateReturn) {
        // "Ne pas enregistrer": the loaded text comes back, then the command.
        mColumnRelationText->setFormule(mColumnRelationText->originalText());
        mColumnRelationText->removeTextUndoActions();
        goOn();
    } else {
        // Cancelled: the command is forgotten and the edited text stays as it is.
        dropHeldCommand();
    }
}
