#include "table/QVTableViewEditionView.h"

#include "controls/QVHUDView.h"
#include "controls/QVSpellingHighlighter.h"
#include "controls/QV_Panel.h"
#include "model/QVCompletionIndex.h"
#include "table/QVDataCell.h"
#include "table/QVTableColumn.h"
#include "table/QVTableDataSource.h"
#include "table/QVTableStyle.h"
#include "table/QVTableView.h"
#include "table/QVTableViewEditingDelegate.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"
#include "values/QVTextFormatter.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVTimers.h"
#include "values/gui/QV_IconServer.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QTimer>
#include <QValidator>

#include <QAction>
#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <limits>

using Command = QVTableViewEditingDelegate::Command;

namespace {

// The keys of the document's Undo and Redo.
bool isUndoOrRedoKey(const QKeyEvent &key)
{
    return key.matches(QKeySequence::Undo) ||
           key.keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

constexpr int kBorder = 3;

// The completion list: its own keys are handed to it by the field, and
// stop there (the keys a list view leaves to its parents would reach the
// window's shortcuts).
class CompletionListView : public QListView
{
public:
    using QListView::QListView;
    void listKeyDown(QKeyEvent *event)
    {
        keyPressEvent(event);
        event->accept();
    }
};
const QColor kDefaultFrameColor(60, 120, 216);

// Refuses a text longer than a cell holds, whole, noting how long it was:
// the field's own maximum length would cut a pasted text without a word.
class CellLengthValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override
    {
        (void)position;
        if (input.size() <= qsizetype(QVStringArray::kMaxStringLength))
            return Acceptable;
        refusedLength = input.size();
        return Invalid;
    }
    mutable qsizetype refusedLength = 0;
};

} // namespace

QVTableViewEditionView::QVTableViewEditionView(QVTableView &table, qint32 row, qint32 column)
    : QVTableViewEditor(table, row, column), mView(new QVHUDView), mEditionText(new QLineEdit(mView))
{
    mView->setAlpha(1);
    mView->setDrawModeInBorderSize(QVHUDView::Frame, kBorder);
    const QColor frame = table.tableStyle().selectionLineColor;
    mFrameColor = frame.isValid() ? frame : kDefaultFrameColor;
    mView->setColor(mFrameColor);
    // The field lies inside the whole frame, on all four sides: in a row
    // barely taller than its text it takes the height left rather than its
    // own, which would cover the frame's lower edge.
    auto *layout = new QHBoxLayout(mView);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->addWidget(mEditionText);
    mEditionText->setObjectName(QStringLiteral("QVTableViewEditionTextField"));
    mEditionText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    mEditionText->setFrame(false);
    mEditionText->setTextMargins(0, 0, 0, 0);
    mEditionText->setAttribute(Qt::WA_InputMethodEnabled);
    // As much text as a cell holds, and not a character more: past it, the
    // typing or the paste is refused whole, with a beep and a word why.
    mEditionText->setMaxLength(std::numeric_limits<int>::max());
    auto *length = new CellLengthValidator(mEditionText);
    mEditionText->setValidator(length);
    connect(mEditionText, &QLineEdit::inputRejected, this, [this, length] {
        if (length->refusedLength <= qsizetype(QVStringArray::kMaxStringLength))
            return;
        const qsizetype refused = length->refusedLength;
        length->refusedLength = 0;
        QVBeep();
        if (QVTableViewEditingDelegate *owner = delegate())
            owner->tableViewEditorRefusedLongText(mTable, *this, refused,
                                                  qsizetype(QVStringArray::kMaxStringLength));
    });
    setContentView(mView);

    const QVTableColumn *tableColumn = table.tableColumnAt(column);
    QVDataCellPtr cell = tableColumn ? tableColumn->dataCellForRow(table, row) : nullptr;
    QVariant current;
    if (tableColumn && table.dataSource())
        current = table.dataSource()->objectValueForTableColumnRow(table, *tableColumn, row);
    if (cell) {
        // The text edited is the one that reads back: a duration in its
        // own form, not as a fraction of days.
        mFormatter = QVNumberFormatter::withDurationFractionDay(cell->formatter(), false);
        if (cell->hasFont())
            mEditionText->setFont(cell->font());
        mEditionText->setAlignment(cell->alignment() == QVDataCell::AlignRight    ? Qt::AlignRight
                                   : cell->alignment() == QVDataCell::AlignCenter ? Qt::AlignHCenter
                                                                                  : Qt::AlignLeft);
    }
    mTextColumn = !mFormatter || dynamic_cast<const QVTextFormatter *>(mFormatter.get());
    QString shown;
    if (current.isValid() && !current.isNull())
        shown = mFormatter && !mTextColumn ? mFormatter->stringForObjectValue(current) : current.toString();
    mEditionText->setText(shown);
    mEditionText->selectAll();
    if (mTextColumn && tableColumn && tableColumn->continuousSpellChecking() != 0)
        mSpelling = new QVSpellingHighlighter(mEditionText);
    mPreviousText = shown;
    mEditionText->installEventFilter(this);
    connect(mEditionText, &QLineEdit::textEdited, this, &QVTableViewEditionView::textWasEdited);
    connect(mEditionText, &QLineEdit::textChanged, this, [this] { adjustSize(); });
    mPanel->setMinimumSize(0, 0);
    // With data-entry assistance an arrow at the right of the field shows
    // every text of the column.
    if (mTextColumn && completionIndex()) {
        const QImage arrow = QV_IconServer::imageWithNameForObject(QStringLiteral("i_arrwDwn"));
        mShowAllAction =
            mEditionText->addAction(QIcon(QPixmap::fromImage(arrow)), QLineEdit::TrailingPosition);
        mShowAllAction->setObjectName(QStringLiteral("QVCompletionShowAll"));
        connect(mShowAllAction, &QAction::triggered, this, [this] {
            showEveryText();
            mEditionText->setFocus(Qt::OtherFocusReason);
        });
    }
}

QVTableViewEditionView::~QVTableViewEditionView()
{
    delete mCompletionPanel.data();
}

QColor QVTableViewEditionView::dimmedFrameColor()
{
    return QColor::fromRgbF(0.75f, 0.75f, 0.75f);
}

void QVTableViewEditionView::setDimmed(bool dimmed)
{
    mView->setColor(dimmed ? dimmedFrameColor() : mFrameColor);
}

void QVTableViewEditionView::saveSelectedRange()
{
    if (mEditionText->hasSelectedText()) {
        mSavedSelectionStart = mEditionText->selectionStart();
        mSavedSelectionLength = int(mEditionText->selectedText().size());
    } else {
        mSavedSelectionStart = mEditionText->cursorPosition();
        mSavedSelectionLength = 0;
    }
}

void QVTableViewEditionView::restoreSelectedRange()
{
    // A selection from the first character is left to the field, which
    // selects all of its text when it takes the focus.
    if (mSavedSelectionStart > 0)
        mEditionText->setSelection(mSavedSelectionStart, mSavedSelectionLength);
    mSavedSelectionStart = -1;
}

QWidget *QVTableViewEditionView::control() const
{
    return mEditionText;
}

QString QVTableViewEditionView::text() const
{
    return mEditionText->text();
}

QVariant QVTableViewEditionView::value() const
{
    const QString typed = text();
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return QVariant();
    if (mTextColumn)
        return typed;
    QVariant parsed;
    if (mFormatter && mFormatter->getObjectValueForString(&parsed, trimmed, nullptr))
        return parsed;
    return QVariant();
}

bool QVTableViewEditionView::isValid() const
{
    const QString trimmed = text().trimmed();
    if (trimmed.isEmpty() || mTextColumn || !mFormatter)
        return true;
    QVariant parsed;
    return mFormatter->getObjectValueForString(&parsed, trimmed, nullptr);
}

bool QVTableViewEditionView::save(char16_t character)
{
    if (character != EndCancel) {
        if (text().trimmed().isEmpty())
            return true;
        if (!isValid())
            return false;
    }
    return QVTableViewEditor::save(character);
}

void QVTableViewEditionView::keyDown(QKeyEvent *event)
{
    // Text from an input method comes without a key.
    if (event->key() == 0) {
        insertText(event->text());
        return;
    }
    // The typed character replaces the selected content, as any key typed
    // in the field would.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   ushort(event->count()));
    mDeleting = false;
    QCoreApplication::sendEvent(mEditionText, &copy);
    textWasEdited(mEditionText->text());
}

void QVTableViewEditionView::insertText(const QString &text)
{
    mEditionText->insert(text);
    textWasEdited(mEditionText->text());
}

void QVTableViewEditionView::insertCopiedText(const QString &text, bool wholeText)
{
    if (wholeText)
        mEditionText->selectAll();
    hideCompletionList();
    mCompleting = true;
    mEditionText->insert(text);
    mCompleting = false;
    mPreviousText = mEditionText->text();
}

void QVTableViewEditionView::clear()
{
    mEditionText->clear();
    mPreviousText.clear();
    mLines.clear();
    hideCompletionList();
}

void QVTableViewEditionView::cutSelectedText()
{
    if (!mEditionText->hasSelectedText())
        return;
    mDeleting = true;
    mEditionText->cut();
    textWasEdited(mEditionText->text());
}

void QVTableViewEditionView::deleteSelectedText()
{
    if (!mEditionText->hasSelectedText())
        return;
    mDeleting = true;
    mEditionText->del();
    textWasEdited(mEditionText->text());
}

void QVTableViewEditionView::adjustSize()
{
    if (!mPanel)
        return;
    const QRect cell = panelRect();
    if (mOriginalWidth == 0)
        mOriginalWidth = cell.width();
    const int needed =
        QFontMetrics(mEditionText->font()).horizontalAdvance(mEditionText->text()) + 6 + 2 * kBorder;
    int extra = std::max(0, needed - cell.width());
    // Never past the right edge of the window the panel floats over.
    if (QWidget *window = mPanel->parentWidget()) {
        const QPoint left = mTable.viewport()->mapTo(window, cell.topLeft());
        extra = std::max(0, std::min(extra, window->width() - left.x() - cell.width()));
    }
    if (extra == mExtraWidth && mPanel->isVisible())
        return;
    mExtraWidth = extra;
    mPanel->followRect(mTable.viewport(), [this] { return panelRect(mExtraWidth); });
}

bool QVTableViewEditionView::eventFilter(QObject *watched, QEvent *event)
{
    // The list belongs where it opened: it closes when the window moves,
    // changes size, loses the focus or shows a sheet (the base class
    // watches the window for its activation).
    if (mCompletionPanel && mPanel && watched == mPanel->parentWidget()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowDeactivate:
        case QEvent::WindowBlocked:
        case QEvent::Hide:
            hideCompletionList();
            break;
        default:
            break;
        }
    }
    if (watched != mEditionText)
        return QVTableViewEditor::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The field keeps no undo of its own: Undo and Redo are the
        // document's, which end the edit first, so their keys go to the
        // window's actions even while a cell is edited.
        if (isUndoOrRedoKey(*key)) {
            event->ignore();
            return true;
        }
        // The keys the list answers are the field's while it has a list to
        // answer them, whatever the menus make of them.
        const bool listKey = key->matches(QKeySequence::MoveToStartOfDocument) ||
                             key->matches(QKeySequence::MoveToEndOfDocument) ||
                             key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown ||
                             (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier);
        if (listKey && completionIndex()) {
            event->accept();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QVTableViewEditor::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Nor does the line undo its text when the document has nothing to undo.
    if (isUndoOrRedoKey(*key))
        return true;
    if (isLineBreakKey(*key)) {
        typeLineBreak();
        return true;
    }
    if (completionIndex() && completionKey(key))
        return true;
    const int command = commandOfKey(*key);
    if (command < 0) {
        mDeleting = !mEditionText->text().isEmpty() &&
                    (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete);
        return false;
    }
    // The arrows left and right move in the text until they reach its ends.
    const bool selection = mEditionText->hasSelectedText();
    const int cursor = mEditionText->cursorPosition();
    if (command == int(Command::MoveLeft) && (selection || cursor != 0))
        return false;
    if (command == int(Command::MoveRight) && (selection || cursor != mEditionText->text().size()))
        return false;
    hideCompletionList();
    return doCommand(command, key->modifiers());
}

bool QVTableViewEditionView::isLineBreakKey(const QKeyEvent &key)
{
    // Control-Return of the design, which the document leaves to the text:
    // Return and Enter go on to the next cell whatever else is held.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && (key.modifiers() & Qt::MetaModifier);
}

void QVTableViewEditionView::typeLineBreak()
{
    // A number or a date holds no line break.
    if (!mTextColumn) {
        QVBeep();
        return;
    }
    hideCompletionList();
    // One form of line break in a cell, whatever typed it. The one-line
    // field shows it as a space; the cell draws it as the row allows.
    mEditionText->insert(QStringLiteral("\n"));
}

// ---- completion

const QVCompletionIndex *QVTableViewEditionView::completionIndex() const
{
    QVTableViewEditingDelegate *owner = delegate();
    return owner ? owner->tableViewCompletionIndex(mTable, mColumn) : nullptr;
}

bool QVTableViewEditionView::completionKey(QKeyEvent *key)
{
    mDeleting = false;
    const bool shown = mCompletionList != nullptr;
    const int row = completionRow();
    if (key->matches(QKeySequence::MoveToStartOfDocument)) {
        // The start of the text, without the list.
        hideCompletionList();
        return false;
    }
    const bool everyText = key->matches(QKeySequence::MoveToEndOfDocument) ||
                           (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier);
    if (everyText && !shown) {
        showEveryText();
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Escape:
        if (!shown)
            return false;
        hideCompletionList();
        return true;
    case Qt::Key_Return:
        // The first Return closes the list; the edit goes on.
        if (!shown)
            return false;
        hideCompletionList();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // The list's own paging and jumps, while it is shown; Home and End
        // alone stay the field's.
        if (!shown || ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) &&
                       !(key->modifiers() & Qt::ControlModifier)))
            return false;
        static_cast<CompletionListView *>(mCompletionList)->listKeyDown(key);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (!shown || mLines.isEmpty())
            return false;
        return walkCompletionList(key->key() == Qt::Key_Up ? -1 : 1);
    case Qt::Key_Right:
    case Qt::Key_Left:
        // A chosen text is taken, and the edit moves on with it.
        if (!shown || row < 0 || key->modifiers() != Qt::NoModifier)
            return false;
        hideCompletionList();
        doCommand(int(key->key() == Qt::Key_Right ? Command::InsertTab : Command::InsertBacktab),
                  Qt::NoModifier);
        return true;
    default:
        return false;
    }
}

void QVTableViewEditionView::textWasEdited(const QString &text)
{
    // The field's signal and the first key may both report the same edit.
    if (text == mPreviousText || mCompleting)
        return;
    // Typing completes; a deletion lists without completing.
    const bool typed = !mDeleting;
    mDeleting = false;
    mPreviousText = text;
    refreshCompletion(typed);
}

void QVTableViewEditionView::refreshCompletion(bool typed, bool allowEmpty)
{
    const QVCompletionIndex *index = completionIndex();
    if (!index)
        return;
    mRadicalText = mEditionText->text();
    mLines = index->textsWithPrefix(mRadicalText, std::numeric_limits<qsizetype>::max(), allowEmpty);
    startCompletionTimer();
    if (!typed || mLines.isEmpty() || mRadicalText.isEmpty() || mEditionText->hasSelectedText() ||
        mEditionText->cursorPosition() != mRadicalText.size())
        return;
    // The first text, in the list's order, that begins with what was typed,
    // case counting.
    const auto found = std::find_if(mLines.cbegin(), mLines.cend(), [this](const QString &line) {
        return line.startsWith(mRadicalText, Qt::CaseSensitive);
    });
    if (found == mLines.cend())
        return;
    const int row = int(found - mLines.cbegin());
    if (mCompletionList) {
        mCompleting = true;
        mCompletionList->setCurrentIndex(mCompletionModel->index(row));
        mCompleting = false;
    } else {
        mPendingRow = row;
    }
    completeWithString(*found);
}

void QVTableViewEditionView::completeWithString(const QString &text)
{
    mCompleting = true;
    mEditionText->setText(text);
    mPreviousText = text;
    // The added part stays selected, so that the next key replaces it.
    const int typed = int(std::min(mRadicalText.size(), text.size()));
    mEditionText->setSelection(int(text.size()), typed - int(text.size()));
    mCompleting = false;
}

void QVTableViewEditionView::startCompletionTimer()
{
    if (mCompletionTimer)
        mCompletionTimer->stop();
    if (mLines.isEmpty()) {
        hideCompletionList();
        return;
    }
    if (mCompletionList) {
        showCompletionList();
        return;
    }
    mPendingRow = -1;
    mCompletionTimer = QVTimerFactory::current().createTimer(false, [this] { showCompletionList(); });
    mCompletionTimer->start(kCompletionDelay);
}

bool QVTableViewEditionView::isCompletionPending() const
{
    return mCompletionTimer && mCompletionTimer->isActive();
}

void QVTableViewEditionView::showEveryText()
{
    const QVCompletionIndex *index = completionIndex();
    if (!index)
        return;
    // Only what the user typed narrows the list: the selected end of the
    // text (the part a completion added, or the whole value the editor
    // opened with) is what the next key replaces, not a choice made.
    const QString text = mEditionText->text();
    const bool endSelected = mEditionText->hasSelectedText() && mEditionText->selectionEnd() == text.size();
    mRadicalText = endSelected ? text.left(mEditionText->selectionStart()) : text;
    mLines = index->textsWithPrefix(mRadicalText, std::numeric_limits<qsizetype>::max(), true);
    if (mLines.isEmpty()) {
        hideCompletionList();
        return;
    }
    // The text in the field shows chosen in the list.
    mPendingRow = int(mLines.indexOf(text));
    showCompletionList();
}

QListView *QVTableViewEditionView::completionList() const
{
    return mCompletionList;
}

int QVTableViewEditionView::completionRow() const
{
    if (!mCompletionList)
        return -1;
    const QModelIndexList rows = mCompletionList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void QVTableViewEditionView::showCompletionList()
{
    if (mCompletionTimer)
        mCompletionTimer->stop();
    if (!mPanel || mLines.isEmpty())
        return;
    if (!mCompletionPanel) {
        mCompletionPanel = new QV_Panel(mPanel->parentWidget());
        mCompletionPanel->setObjectName(QStringLiteral("QVCompletionPanel"));
        mCompletionPanel->setHasShadow(true);
        mCompletionList = new CompletionListView;
        mCompletionList->setObjectName(QStringLiteral("QVCompletionList"));
        // The field keeps the keyboard: the list only shows and is clicked.
        mCompletionList->setFocusPolicy(Qt::NoFocus);
        mCompletionList->setUniformItemSizes(true);
        // Ten rows high without scroll bars: a bar would cover the last row
        // shown, which may be the chosen one; a text wider than the list is
        // cut, and the keys still scroll the list.
        mCompletionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        mCompletionList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        mCompletionList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        mCompletionList->setSelectionMode(QAbstractItemView::SingleSelection);
        mCompletionList->setFont(mEditionText->font());
        mCompletionModel = new QStringListModel(mCompletionList);
        mCompletionList->setModel(mCompletionModel);
        mCompletionPanel->setContentView(mCompletionList);
        connect(mCompletionList->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex &current) { completionRowDidChange(current.row()); });
        connect(mCompletionList, &QListView::clicked, this,
                [this](const QModelIndex &index) { completionRowDidChange(index.row()); });
        // A double click takes the text and closes the list.
        connect(mCompletionList, &QListView::doubleClicked, this,
                [this] { QTimer::singleShot(0, this, [this] { hideCompletionList(); }); });
    }
    const QString current = completionRow() >= 0
                                ? mCompletionModel->data(mCompletionModel->index(completionRow())).toString()
                                : QString();
    mCompleting = true;
    mCompletionModel->setStringList(mLines);
    mCompletionList->clearSelection();
    int row = mPendingRow;
    mPendingRow = -1;
    if (row < 0 && !current.isEmpty() && mEditionText->text() == current)
        row = int(mLines.indexOf(current));
    // The text typed that is a text of the list shows it chosen.
    if (row < 0 && !mEditionText->text().isEmpty() && mLines.first() == mEditionText->text())
        row = 0;
    if (row >= 0) {
        mCompletionList->setCurrentIndex(mCompletionModel->index(row));
        mCompletionList->scrollTo(mCompletionModel->index(row));
    }
    mCompleting = false;
    const int height =
        kCompletionRows * std::max(1, mCompletionList->sizeHintForRow(0)) + 2 * mCompletionList->frameWidth();
    mCompletionPanel->followRect(mTable.viewport(), [this, height] {
        const QRect editor = panelRect(mExtraWidth);
        return QRect(editor.left() - 2, editor.bottom() + 3, std::max(editor.width() + 16, 160), height);
    });
    mCompletionPanel->orderFront();
}

void QVTableViewEditionView::hideCompletionList()
{
    if (mCompletionTimer)
        mCompletionTimer->stop();
    mPendingRow = -1;
    if (!mCompletionPanel)
        return;
    // Gone from the screen at once; freed once the key that closed it is handled.
    mCompletionPanel->orderOut();
    mCompletionPanel->deleteLater();
    mCompletionPanel = nullptr;
    mCompletionList = nullptr;
    mCompletionModel = nullptr;
}

void QVTableViewEditionView::completionRowDidChange(int row)
{
    if (mCompleting || !mCompletionList)
        return;
    // Only while the field's selection reaches the end of its text: a
    // choice then replaces what completion added.
    const int end = mEditionText->hasSelectedText()
                        ? mEditionText->selectionStart() + int(mEditionText->selectedText().size())
                        : mEditionText->cursorPosition();
    if (end != mEditionText->text().size())
        return;
    completeWithString(row >= 0 && row < mLines.size() ? mLines.at(row) : mRadicalText);
}

bool QVTableViewEditionView::walkCompletionList(int step)
{
    const int count = int(mLines.size());
    const int row = completionRow();
    // Round the list: past the last comes the first, before the first the last.
    const int next = row < 0 ? (step > 0 ? 0 : count - 1) : (row + step + count) % count;
    const QModelIndex index = mCompletionModel->index(next);
    mCompletionList->setCurrentIndex(index);
    mCompletionList->scrollTo(index);
    return true;
}
