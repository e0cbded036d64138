/*
 * A line edit with a pull-down menu of choices and completion while typing. Typed edits arrive
 * through textEdited in textDidChange, which may fill in a matching title; menu choices arrive
 * through triggered in chooseItem, which sets the text and tells the data source. The menu opens
 * without blocking, so showPopup only starts the cycle and popupDidClose ends it. Menu index 0 is
 * a hidden title item, which is why searches and choices start at 1.
 */
#include "controls/QV_ComboBoxCell.h"

#include "controls/QV_PopupBoxLess.h"
#include "values/QVTextFolding.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

bool isComboDeletionKey(QKeyEvent *event)
{
    return event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Delete) ||
           event->matches(QKeySequence::Backspace) || event->matches(QKeySequence::DeleteEndOfWord) ||
           event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfLine) ||
           event->matches(QKeySequence::DeleteCompleteLine);
}

} // namespace

QV_ComboBoxCell::QV_ComboBoxCell(QWidget *parent) : QLineEdit(parent), mMenu(new QMenu(this))
{
    // Keeps the text clear of the arrow, which paintEvent draws over the field.
    setTextMargins(0, 0, kArrowWidth + kFrameInset, 0);
    mMenu->setObjectName(QStringLiteral("QV_ComboBoxCellMenu"));
    // The pull-down's title item: hidden, it keeps the choices at 1 and up.
    mMenu->addAction(QString())->setVisible(false);
    connect(mMenu, &QMenu::triggered, this, &QV_ComboBoxCell::chooseItem);
    // The menu hides before it runs the chosen item: the close is handled
    // afterwards, so that the owner hears of the choice before the dismissal.
    connect(mMenu, &QMenu::aboutToHide, this, &QV_ComboBoxCell::popupDidClose, Qt::QueuedConnection);
    connect(this, &QLineEdit::textEdited, this, &QV_ComboBoxCell::textDidChange);
    connect(this, &QLineEdit::editingFinished, this, &QV_ComboBoxCell::textShouldEndEditing);
}

QV_ComboBoxCell::~QV_ComboBoxCell() = default;

QAction *QV_ComboBoxCell::addItem(const QString &title, int tag)
{
    QAction *item = mMenu->addAction(title);
    item->setData(tag);
    return item;
}

int QV_ComboBoxCell::numberOfItems() const
{
    // The hidden title item is counted: after three calls of addItem the result is 4 and the last
    // choice is at 3.
    return int(mMenu->actions().size());
}

int QV_ComboBoxCell::indexOfItemWithTag(int tag) const
{
    return QV_PopupBoxLess::indexOfTagInMenu(*mMenu, tag, 1);
}

int QV_ComboBoxCell::indexOfString(const QString &text) const
{
    return QV_PopupBoxLess::indexOfTitleInMenu(*mMenu, text, 1);
}

void QV_ComboBoxCell::selectItemAtIndex(int index)
{
    const QList<QAction *> items = mMenu->actions();
    // Index 0, an index out of range or an empty title leaves the text alone. setText emits no
    // textEdited, so no completion follows.
    if (index >= 1 && index < items.size() && !items.at(index)->text().isEmpty())
        setText(items.at(index)->text());
}

int QV_ComboBoxCell::selectedTag() const
{
    const int index = indexOfSelectedItem();
    return index < 0 ? -1 : mMenu->actions().at(index)->data().toInt();
}

std::optional<QString> QV_ComboBoxCell::completedString(const QString &typed)
{
    if (!mCanCompletes)
        return std::nullopt;
    // The data source's answer is final: when it gives none, the menu is not searched.
    if (mDataSource.completedString)
        return mDataSource.completedString(*this, typed);
    const QString prefix = QVStringAdditions::uppr_str_diac(typed);
    const QList<QAction *> items = mMenu->actions();
    // The first match in menu order wins, so the order of the items decides between titles with
    // the same beginning.
    for (int i = 1; i < items.size(); ++i)
        if (QVStringAdditions::uppr_str_diac(items.at(i)->text()).startsWith(prefix))
            return items.at(i)->text();
    return std::nullopt;
}

void QV_ComboBoxCell::keyPressEvent(QKeyEvent *event)
{
    // A deletion must not be undone by completing the text again.
    mIsDeleting = isComboDeletionKey(event);
    // textEdited is emitted during this call, so textDidChange sees the flag set just before.
    QLineEdit::keyPressEvent(event);
    // Cleared here as well, because a deletion that changes nothing, such as Backspace in an empty
    // field, never reaches textDidChange.
    mIsDeleting = false;
}

void QV_ComboBoxCell::textDidChange()
{
    if (mIsDeleting) {
        mIsDeleting = false;
        return;
    }
    // Completing inserts text, which reports an edit of its own.
    if (mInsideTextDidChange)
        return;
    mInsideTextDidChange = true;
    const QString typed = text();
    if (mCanCompletes && !typed.isEmpty()) {
        if (const std::optional<QString> completed = completedString(typed)) {
            // Read before the insertion moves the cursor. Typing "Pa" with the item "Paris" gives
            // location 2; the text becomes "Paris" and the 3 characters "ris" are selected.
            const int location = cursorPosition();
            // Inserted over the whole text rather than set, so that undo
            // still works; the completed part is selected, so typing on
            // replaces it.
            selectAll();
            insert(*completed);
            setSelection(location, int(completed->size()) - location);
        }
    }
    mInsideTextDidChange = false;
}

void QV_ComboBoxCell::textShouldEndEditing()
{
    if (mOnlyMenuItems && indexOfString(text()) < 0)
        clear();
}

// The arrow keeps clear of the frame's border.
QRect QV_ComboBoxCell::arrowRect() const
{
    const int inset = hasFrame() ? kFrameInset : 0;
    return QRect(width() - inset - kArrowWidth, 1, kArrowWidth, height() - 2);
}

QRect QV_ComboBoxCell::hotZone() const
{
    const int inset = hasFrame() ? kFrameInset : 0;
    // The inset is added to the width, so the zone runs to the widget's right edge, across the
    // frame that the arrow avoids.
    return QRect(width() - inset - kHotZoneWidth, 1, kHotZoneWidth + inset, height() - 2);
}

QMenu *QV_ComboBoxCell::openMenu() const
{
    return mMenuOpen ? mMenu : nullptr;
}

void QV_ComboBoxCell::showPopup()
{
    // The flag falls only in the queued popupDidClose, so a call made between the menu's hiding
    // and that slot does nothing.
    if (mMenuOpen)
        return;
    if (mDataSource.willShowPopUp)
        mDataSource.willShowPopUp(*this, *mMenu);
    // Looked up after willShowPopUp, which receives the menu and may change its items.
    mCheckedIndex = indexOfSelectedItem();
    // Only the current choice carries a mark: the others are choices, not
    // switches.
    if (mCheckedIndex > 0) {
        QAction *current = mMenu->actions().at(mCheckedIndex);
        current->setCheckable(true);
        current->setChecked(true);
        mMenu->setActiveAction(current);
    }
    mMenuOpen = true;
    mMenu->setMinimumWidth(width());
    mMenu->popup(mapToGlobal(QPoint(0, height())));
}

void QV_ComboBoxCell::chooseItem(QAction *item)
{
    // The title item gives index 0 and an action that is not directly in this menu gives -1; both
    // are ignored.
    if (item->text().isEmpty() || mMenu->actions().indexOf(item) < 1)
        return;
    const QString title = item->text();
    setText(title);
    if (mDataSource.didSelectString)
        mDataSource.didSelectString(*this, title);
}

void QV_ComboBoxCell::popupDidClose()
{
    if (!mMenuOpen)
        return;
    mMenuOpen = false;
    if (mDataSource.willDismissPopUp)
        mDataSource.willDismissPopUp(*this, *mMenu);
    const QList<QAction *> items = mMenu->actions();
    // The index dates from the opening and the data source has had the menu since, so it is
    // checked against the present items before the mark is removed.
    if (mCheckedIndex > 0 && mCheckedIndex < items.size()) {
        items.at(mCheckedIndex)->setChecked(false);
        items.at(mCheckedIndex)->setCheckable(false);
    }
    mCheckedIndex = -1;
}

void QV_ComboBoxCell::mousePressEvent(QMouseEvent *event)
{
    // Read-only is tested here and not in showPopup, so it stops the mouse but not a direct call.
    if (event->button() == Qt::LeftButton && !isReadOnly() &&
        hotZone().contains(event->position().toPoint())) {
        showPopup();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void QV_ComboBoxCell::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    QV_PopupBoxLess::drawArrow(
        painter, arrowRect(),
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
}
