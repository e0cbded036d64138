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
#include "values/QVTextFormatter.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

using Command = QVTableViewEditingDelegate::Command;

namespace {

constexpr int kBorder = 3;
const QColor kDefaultFrameColor(60, 120, 216);

} // namespace

QVTableViewEditionView::QVTableViewEditionView(QVTableView &table, qint32 row, qint32 column)
    : QVTableViewEditor(table, row, column), mView(new QVHUDView), mEditionText(new QLineEdit(mView))
{
    mView->setAlpha(1);
    mView->setDrawModeInBorderSize(QVHUDView::Frame, kBorder);
    const QColor frame = table.tableStyle().selectionLineColor;
    mFrameColor = frame.isValid() ? frame : kDefaultFrameColor;
    mView->setColor(mFrameColor);
    auto *layout = new QHBoxLayout(mView);
    layout->setContentsMargins(kBorder, kBorder - 1, kBorder, kBorder - 1);
    layout->addWidget(mEditionText);
    mEditionText->setObjectName(QStringLiteral("QVTableViewEditionTextField"));
    mEditionText->setFrame(false);
    mEditionText->setTextMargins(0, 0, 0, 0);
    mEditionText->setAttribute(Qt::WA_InputMethodEnabled);
    setContentView(mView);

    const QVTableColumn *tableColumn = table.tableColumnAt(column);
    QVDataCellPtr cell = tableColumn ? tableColumn->dataCellForRow(table, row) : nullptr;
    QVariant current;
    if (tableColumn && table.dataSource())
        current = table.dataSource()->objectValueForTableColumnRow(table, *tableColumn, row);
    if (cell) {
        mFormatter = cell->formatter();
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

void QVTableViewEditionView::clear()
{
    mEditionText->clear();
    mPreviousText.clear();
    hideCompletionList();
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
    if (watched != mEditionText || event->type() != QEvent::KeyPress)
        return QVTableViewEditor::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (mCompletionList && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down))
        return walkCompletionList(key->key() == Qt::Key_Up ? -1 : 1);
    if (key->key() == Qt::Key_Escape && mCompletionList) {
        hideCompletionList();
        return true;
    }
    const int command = commandOfKey(*key);
    if (command < 0) {
        mDeleting = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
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

// ---- completion

void QVTableViewEditionView::textWasEdited(const QString &text)
{
    // The field's signal and the first key may both report the same edit.
    if (text == mPreviousText)
        return;
    // Typing completes; a deletion shows the list without completing.
    const bool typed = !mDeleting;
    mDeleting = false;
    mPreviousText = text;
    refreshCompletion(typed);
}

void QVTableViewEditionView::refreshCompletion(bool typed)
{
    QVTableViewEditingDelegate *owner = delegate();
    const QVCompletionIndex *index = owner ? owner->tableViewCompletionIndex(mTable, mColumn) : nullptr;
    if (!index)
        return;
    mRadicalText = mEditionText->text();
    const QStringList texts = index->textsWithPrefix(mRadicalText, kCompletionRows * 4);
    if (texts.isEmpty()) {
        hideCompletionList();
        return;
    }
    showCompletionList(texts);
    if (!typed || mEditionText->hasSelectedText() || mEditionText->cursorPosition() != mRadicalText.size())
        return;
    const QString completed = index->completionOfPrefix(mRadicalText);
    if (completed.size() <= mRadicalText.size())
        return;
    mEditionText->setText(completed);
    mPreviousText = completed;
    // The added part stays selected, so that the next key replaces it.
    mEditionText->setSelection(int(completed.size()), int(mRadicalText.size() - completed.size()));
    mCompletionList->setCurrentRow(int(texts.indexOf(completed)));
}

QListWidget *QVTableViewEditionView::completionList() const
{
    return mCompletionList;
}

void QVTableViewEditionView::showCompletionList(const QStringList &texts)
{
    if (!mCompletionPanel) {
        mCompletionPanel = new QV_Panel(mPanel->parentWidget());
        mCompletionPanel->setObjectName(QStringLiteral("QVCompletionPanel"));
        mCompletionPanel->setHasShadow(true);
        mCompletionList = new QListWidget;
        mCompletionList->setObjectName(QStringLiteral("QVCompletionList"));
        mCompletionList->setFocusPolicy(Qt::NoFocus);
        mCompletionList->setUniformItemSizes(true);
        mCompletionList->setFont(mEditionText->font());
        mCompletionPanel->setContentView(mCompletionList);
        connect(mCompletionList, &QListWidget::itemClicked, this,
                [this](QListWidgetItem *item) { chooseCompletion(mCompletionList->row(item)); });
    }
    mCompletionList->clear();
    mCompletionList->addItems(texts);
    const int rows = int(std::min<qsizetype>(texts.size(), kCompletionRows));
    const int height = rows * mCompletionList->sizeHintForRow(0) + 2 * mCompletionList->frameWidth();
    mCompletionPanel->followRect(mTable.viewport(), [this, height] {
        const QRect editor = panelRect(mExtraWidth);
        return QRect(editor.left(), editor.bottom() + 1, std::max(editor.width(), 160), height);
    });
    mCompletionPanel->orderFront();
}

void QVTableViewEditionView::hideCompletionList()
{
    if (!mCompletionPanel)
        return;
    // Gone from the screen at once; freed once the key that closed it is handled.
    mCompletionPanel->orderOut();
    mCompletionPanel->deleteLater();
    mCompletionPanel = nullptr;
    mCompletionList = nullptr;
}

void QVTableViewEditionView::chooseCompletion(int row)
{
    if (!mCompletionList || row < 0 || row >= mCompletionList->count())
        return;
    mCompletionList->setCurrentRow(row);
    const QString chosen = mCompletionList->item(row)->text();
    mEditionText->setText(chosen);
    mPreviousText = chosen;
    if (chosen.startsWith(mRadicalText, Qt::CaseInsensitive))
        mEditionText->setSelection(int(chosen.size()), int(mRadicalText.size() - chosen.size()));
    else
        mEditionText->selectAll();
}

bool QVTableViewEditionView::walkCompletionList(int step)
{
    const int count = mCompletionList->count();
    int row = mCompletionList->currentRow() + step;
    if (row < 0 || row >= count) {
        // Walking off the list gives back the text as typed.
        mCompletionList->setCurrentRow(-1);
        mEditionText->setText(mRadicalText);
        mPreviousText = mRadicalText;
        return true;
    }
    chooseCompletion(row);
    return true;
}
