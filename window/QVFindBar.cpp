/*
 * Finds and replaces text in the document's tables from a bar of two rows. The fields hold the
 * texts and mOptions holds only the mode and the case setting; options() joins them afresh for
 * each request to the list document. Edits, option changes and selection changes all end in
 * updateFindButtons, which decides what can be pressed, and they clear the result label, since it
 * spoke of an earlier request. The bar starts hidden and ignores selection changes until shown,
 * when showBar catches up.
 */
#include "window/QVFindBar.h"

#include "document/QVDisplayType.h"

#include "document/QVListDocument.h"
#include "platform/QVBundle.h"
#include "table/QVTableView.h"
#include "window/QVDocument.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using QVLocalized::text;

} // namespace

// Builds the widgets, lays them out, and only then connects them, so that setting them up triggers
// none of the handlers. The last calls bring the menu and buttons in line with the default
// options.
QVFindBar::QVFindBar(QVDocument &document, QWidget *parent) : QVGradientView(parent), mDocument(document)
{
    setObjectName(QStringLiteral("mFindView"));
    // A light bar, slightly darker at its bottom, over the tables.
    setColorBegin(QColor(248, 248, 248));
    setColorEnd(QColor(222, 222, 222));

    mFindField = new QLineEdit;
    mFindField->setObjectName(QStringLiteral("mFindText"));
    mFindField->setPlaceholderText(text("QVFind_Find_Placeholder"));
    mFindField->setClearButtonEnabled(true);
    mReplaceField = new QLineEdit;
    mReplaceField->setObjectName(QStringLiteral("mReplaceText"));
    mReplaceField->setPlaceholderText(text("QVFind_Replace_Placeholder"));
    mReplaceField->setClearButtonEnabled(true);
    mResult = new QLabel;
    mResult->setObjectName(QStringLiteral("mFindResult"));
    mResult->setMinimumWidth(120);
    mPrevious = new QToolButton;
    mPrevious->setObjectName(QStringLiteral("mFindPrevious"));
    mPrevious->setArrowType(Qt::LeftArrow);
    mPrevious->setToolTip(text("QVFind_Previous"));
    mNext = new QToolButton;
    mNext->setObjectName(QStringLiteral("mFindNext"));
    mNext->setArrowType(Qt::RightArrow);
    mNext->setToolTip(text("QVFind_Next"));

    mOptionsMenu = new QMenu(this);
    mOptionsMenu->setObjectName(QStringLiteral("mFindOptionsMenu"));
    auto *modes = new QActionGroup(mOptionsMenu);
    const char *modeKeys[] = {"QVFind_Mode_Equals", "QVFind_Mode_Begins", "QVFind_Mode_Ends",
                              "QVFind_Mode_Contains"};
    // The index serves as both the key's position and the mode stored in mOptions, so the order of
    // modeKeys must match the mode values: tag 3, for example, is QVFind_Mode_Contains. The action
    // group keeps just one of the four checked.
    for (int tag = 0; tag < 4; ++tag) {
        QAction *item = mOptionsMenu->addAction(text(modeKeys[tag]));
        item->setData(tag);
        item->setCheckable(true);
        modes->addAction(item);
    }
    mOptionsMenu->addSeparator();
    QAction *anyCase = mOptionsMenu->addAction(text("QVFind_Ignore_Case"));
    anyCase->setData(kCaseTag);
    anyCase->setCheckable(true);
    // One handler serves modes and case alike, told apart by the tag in the item's data. Checking
    // items from code does not emit triggered, so updateOptionsMenu cannot lead back here.
    connect(mOptionsMenu, &QMenu::triggered, this,
            [this](QAction *item) { optionChosen(item->data().toInt()); });
    mOptionsButton = new QToolButton;
    mOptionsButton->setObjectName(QStringLiteral("mFindOptionsPopUpButton"));
    mOptionsButton->setText(text("QVFind_Options"));
    mOptionsButton->setMenu(mOptionsMenu);
    mOptionsButton->setPopupMode(QToolButton::InstantPopup);

    mReplaceButton = new QPushButton(text("QVFind_Replace"));
    mReplaceButton->setObjectName(QStringLiteral("mReplaceButton"));
    mTargetSelection = new QRadioButton(text("QVFind_Target_Selection"));
    mTargetEveryCell = new QRadioButton(text("QVFind_Target_All"));
    mTarget = new QButtonGroup(this);
    mTarget->addButton(mTargetSelection, kTargetSelection);
    mTarget->addButton(mTargetEveryCell, kTargetEveryCell);
    mTargetEveryCell->setChecked(true);
    mClose = new QToolButton;
    mClose->setObjectName(QStringLiteral("mFindClose"));
    mClose->setAutoRaise(true);
    mClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    mClose->setToolTip(text("QVFind_Close"));

    auto *findRow = new QHBoxLayout;
    findRow->addWidget(mClose);
    findRow->addWidget(mFindField, 1);
    findRow->addWidget(mPrevious);
    findRow->addWidget(mNext);
    findRow->addWidget(mOptionsButton);
    findRow->addWidget(mResult);
    auto *replaceRow = new QHBoxLayout;
    // Indents the replace field by the close button and the gap after it, so it starts below the
    // find field: a button 20 wide with a spacing of 6 gives 26.
    replaceRow->addSpacing(mClose->sizeHint().width() + findRow->spacing());
    replaceRow->addWidget(mReplaceField, 1);
    replaceRow->addWidget(mReplaceButton);
    replaceRow->addWidget(mTargetSelection);
    replaceRow->addWidget(mTargetEveryCell);
    replaceRow->addSpacing(mResult->minimumWidth() - 60);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addLayout(findRow);
    layout->addLayout(replaceRow);

    connect(mPrevious, &QToolButton::clicked, this, [this] { findPrevious(); });
    connect(mNext, &QToolButton::clicked, this, [this] { findNext(); });
    connect(mFindField, &QLineEdit::returnPressed, this, [this] { findNext(); });
    connect(mReplaceButton, &QPushButton::clicked, this, [this] { replace(); });
    connect(mClose, &QToolButton::clicked, this, &QVFindBar::hideBar);
    // This signal comes from the user's clicks only. Code that checks a target button has to call
    // updateFindButtons itself.
    connect(mTarget, &QButtonGroup::idClicked, this, [this] {
        updateFindButtons();
        setFindResult(QString());
    });
    // Any change of either text makes the shown result stale and may alter whether replacing is
    // possible.
    for (QLineEdit *field : {mFindField, mReplaceField})
        connect(field, &QLineEdit::textChanged, this, [this] {
            setFindResult(QString());
            updateFindButtons();
        });
    // The selection can change in the locked table or the main one, so both are watched.
    for (QVTableView *table : {&mDocument.tableViewLocked(), &mDocument.tableView()})
        connect(table, &QVTableView::selectionDidChange, this, [this] {
            if (isShown())
                updateOnSelectionChange();
        });
    // An explicit hide keeps the bar hidden when its window is shown.
    hide();
    updateOptionsMenu();
    updateFindButtons();
}

// Tag 1 toggles the bar, 2 and 3 find forwards and backwards, 7 takes the find text from the
// selection; other tags do nothing. Finding works with the bar hidden, using the texts and options
// it still holds.
void QVFindBar::performFindPanelAction(int tag)
{
    // Labels and sheets have no cells to find.
    if (QVDisplayType::isPageType(mDocument.qvDisplayType()))
        return;
    switch (tag) {
    case 1:
        // If the edit in progress cannot be ended, the bar stays as it is.
        if (!mDocument.endEditing())
            return;
        isShown() ? hideBar() : showBar();
        break;
    case 2:
        findNext();
        break;
    case 3:
        findPrevious();
        break;
    case 7:
        useSelectionForFind();
        break;
    default:
        break;
    }
}

void QVFindBar::showBar()
{
    show();
    mFindField->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces it at once.
    mFindField->selectAll();
    // Selection changes were ignored while the bar was hidden, so the target is worked out now.
    updateReplaceTargetMatrix();
    setFindResult(QString());
}

void QVFindBar::hideBar()
{
    if (!isShown())
        return;
    // This has to be asked before hiding, which takes the focus away from the bar's fields. The
    // table gets the keyboard only if the bar had it, so focus elsewhere is not stolen.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    if (hadFocus)
        mDocument.tableView().setFocus();
}

QString QVFindBar::findText() const
{
    return mFindField->text();
}

void QVFindBar::setFindText(const QString &text)
{
    mFindField->setText(text);
    // Setting a text equal to the present one emits no textChanged, so the buttons are updated
    // here in any case.
    updateFindButtons();
}

QString QVFindBar::replaceText() const
{
    return mReplaceField->text();
}

void QVFindBar::setReplaceText(const QString &text)
{
    mReplaceField->setText(text);
}

QString QVFindBar::findResult() const
{
    return mResult->text();
}

void QVFindBar::setFindResult(const QString &text)
{
    mResult->setText(text);
}

// Takes the find text, the replace text and the result, in that order; a list of any other length
// only clears the result.
void QVFindBar::showReplaceTexts(const QStringList &texts)
{
    if (texts.size() == 3) {
        setFindText(texts.at(0));
        setReplaceText(texts.at(1));
        // The result must be set last, because changing either field clears it.
        setFindResult(texts.at(2));
    } else {
        setFindResult(QString());
    }
    updateFindButtons();
}

void QVFindBar::setMode(quint32 mode)
{
    optionChosen(int(mode));
}

void QVFindBar::setCaseInsensitive(bool on)
{
    // The case tag toggles the setting, so it is sent only when the wanted value differs.
    if (on != mOptions.caseInsensitive)
        optionChosen(kCaseTag);
}

int QVFindBar::replaceTarget() const
{
    return mTarget->checkedId();
}

// Any value other than kTargetSelection means every cell. The choice lasts until the selection
// changes under a shown bar or the bar is shown again, when updateReplaceTargetMatrix chooses
// anew.
void QVFindBar::setReplaceTarget(int target)
{
    (target == kTargetSelection ? mTargetSelection : mTargetEveryCell)->setChecked(true);
    updateFindButtons();
}

QVFindOptions QVFindBar::options() const
{
    QVFindOptions options = mOptions;
    options.findText = findText();
    options.replaceText = replaceText();
    return options;
}

// Handles both the menu and the setters. A tag that is neither the case tag nor 0 to 3 changes no
// option.
void QVFindBar::optionChosen(int tag)
{
    if (tag == kCaseTag)
        mOptions.caseInsensitive = !mOptions.caseInsensitive;
    else if (tag >= 0 && tag <= 3)
        mOptions.mode = quint32(tag);
    // A click has already toggled the item's own check mark; setting all marks from mOptions keeps
    // the two from drifting apart.
    updateOptionsMenu();
    updateFindButtons();
    setFindResult(QString());
}

void QVFindBar::updateOptionsMenu()
{
    for (QAction *item : mOptionsMenu->actions()) {
        // Passes over the separator, which carries no tag.
        if (!item->isCheckable())
            continue;
        const int tag = item->data().toInt();
        item->setChecked(tag == kCaseTag ? mOptions.caseInsensitive : quint32(tag) == mOptions.mode);
    }
}

// An empty text can be looked for only in the Equals mode; in the other modes the find buttons go
// off.
bool QVFindBar::canFind() const
{
    return !findText().isEmpty() || mOptions.mode == QVFindOptions::Equals;
}

bool QVFindBar::canReplace() const
{
    // The texts are compared with case even when finding ignores it, so replacing "abc" by "ABC"
    // is allowed. The document is asked last, once the cheaper tests have passed.
    return canFind() && findText() != replaceText() &&
           mDocument.listDocument().canReplace(options(), replaceTarget() == kTargetEveryCell);
}

void QVFindBar::updateFindButtons()
{
    const bool find = canFind();
    mPrevious->setEnabled(find);
    mNext->setEnabled(find);
    mReplaceButton->setEnabled(canReplace());
}

// Selected cells or columns make the selection the target; with neither, that choice is disabled
// and every cell becomes the target. This overrides what was chosen before.
void QVFindBar::updateReplaceTargetMatrix()
{
    const bool cells = !mDocument.listDocument().selection().cells.isEmpty() ||
                       !mDocument.listDocument().selection().columns.isEmpty();
    mTargetSelection->setEnabled(cells);
    (cells ? mTargetSelection : mTargetEveryCell)->setChecked(true);
    updateFindButtons();
}

void QVFindBar::updateOnSelectionChange()
{
    updateFindButtons();
    updateReplaceTargetMatrix();
    setFindResult(QString());
}

// Relies on a successful find having made the found cell the document's selection, whose first
// rectangle is read here.
void QVFindBar::showFoundCell()
{
    const QVDocumentSelection &selection = mDocument.listDocument().selection();
    if (selection.cells.isEmpty())
        return;
    const QPoint cell = selection.cells.front().topLeft();
    QVTableView &locked = mDocument.tableViewLocked();
    QVTableView &main = mDocument.tableView();
    main.scrollRowToVisible(cell.y());
    // Selection columns count through the locked table first, then the main one. With 2 locked
    // columns, column 5 is column 3 of the main table, while column 1 is locked and needs no
    // sideways scroll.
    if (cell.x() >= locked.numberOfColumns())
        main.scrollColumnToVisible(cell.x() - locked.numberOfColumns());
}

bool QVFindBar::findNext()
{
    setFindResult(QString());
    const bool found = mDocument.listDocument().findNext(options());
    // The result is written after the search, as a selection change on the way would clear it. The
    // value -1 asks for the text of a failed find.
    found ? showFoundCell() : setFindResult(QVListDocument::findResultText(-1));
    return found;
}

bool QVFindBar::findPrevious()
{
    setFindResult(QString());
    const bool found = mDocument.listDocument().findPrevious(options());
    found ? showFoundCell() : setFindResult(QVListDocument::findResultText(-1));
    return found;
}

void QVFindBar::replace()
{
    setFindResult(QString());
    // The answer may come after the bar is gone, so the callback holds a guarded pointer and tests
    // it first.
    QPointer<QVFindBar> self(this);
    mDocument.replaceCells(options(), replaceTarget() == kTargetEveryCell, [self](qint32 count) {
        if (!self)
            return;
        // A cancelled replace changed nothing and says nothing.
        if (count >= 0)
            self->setFindResult(QVListDocument::findResultText(count));
        // Replacing may have used up the last match, so the button is judged again, also after a
        // cancel.
        self->updateFindButtons();
    });
}

void QVFindBar::useSelectionForFind()
{
    // Selected text of an editor first: a field or a text view with focus.
    QWidget *focus = QApplication::focusWidget();
    // The bar's own fields are left out, so text selected in them does not count and the cells are
    // used instead.
    if (auto *field = qobject_cast<QLineEdit *>(focus);
        field && field->hasSelectedText() && !isAncestorOf(field)) {
        setFindText(field->selectedText());
        return;
    }
    if (auto *edit = qobject_cast<QTextEdit *>(focus); edit && edit->textCursor().hasSelection()) {
        setFindText(edit->textCursor().selectedText());
        return;
    }
    QVListDocument &document = mDocument.listDocument();
    const QVDocumentSelection &selection = document.selection();
    if (selection.cells.isEmpty())
        return;
    // The bounding rectangle of all selected cells is walked row by row, so the text follows the
    // grid's order and not the order of selecting.
    const QRect bounds = selection.bounds();
    QString found;
    for (qint32 row = bounds.top(); row <= bounds.bottom(); ++row)
        for (qint32 column = bounds.left(); column <= bounds.right(); ++column) {
            // A tab goes before every column but the first, selected or not. In a row where
            // columns 2 and 4 hold "a" and "b" and 3 is not selected, the text is "a", two tabs,
            // "b".
            if (column > bounds.left())
                found += QLatin1Char('\t');
            for (const QRect &rect : selection.cells)
                if (rect.contains(column, row)) {
                    found += document.gridCellText(quint32(column), quint32(row));
                    // A cell covered by several rectangles is added once.
                    break;
                }
        }
    setFindText(found);
}
