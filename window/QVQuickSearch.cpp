#include "window/QVQuickSearch.h"

#include "document/QVListDocument.h"
#include "model/QVQuickSearchItem.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "table/QVTableView.h"
#include "values/gui/QVMenuMnemonics.h"
#include "values/gui/QVTimers.h"
#include "window/QVDocument.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStyle>

#include <utility>

namespace {

using QVLocalized::text;

} // namespace

QVQuickSearch::QVQuickSearch(QVDocument &document) : mDocument(document)
{
    mField = new QLineEdit;
    mField->setObjectName(QStringLiteral("QuickSearch"));
    mField->setClearButtonEnabled(true);
    mField->setPlaceholderText(text("QVToolbar_Item_QuickSearch_Label"));
    mField->setToolTip(text("QVToolbar_Item_QuickSearch_Tooltip"));
    mField->setMinimumWidth(250);
    mField->setMaximumWidth(250);
    mMenu = new QMenu(mField);
    mMenu->setObjectName(QStringLiteral("QuickSearchMenu"));
    QAction *modes = mField->addAction(mField->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                       QLineEdit::LeadingPosition);
    modes->setToolTip(text("QuickSearch_Mode"));
    connect(modes, &QAction::triggered, this,
            [this] { mMenu->popup(mField->mapToGlobal(QPoint(0, mField->height()))); });
    connect(mMenu, &QMenu::aboutToShow, this, &QVQuickSearch::rebuildMenu);
    connect(mField, &QLineEdit::textEdited, this, &QVQuickSearch::timerStart);
    connect(mField, &QLineEdit::returnPressed, this, [this] {
        start(false);
        mLastRecorded.clear();
    });
    // The clear button empties the text without a key: search at once.
    connect(mField, &QLineEdit::textChanged, this, [this](const QString &now) {
        if (!mShowingText && now.isEmpty() && !mFilterString.isEmpty())
            start(false);
    });
    rebuildMenu();
}

QVQuickSearch::~QVQuickSearch() = default;

QString QVQuickSearch::quickSearchField() const
{
    return mField->text().trimmed();
}

void QVQuickSearch::setQuickSearchField(const QString &text, bool execute)
{
    mField->setText(text);
    filterSet(execute);
}

void QVQuickSearch::setSearchesCells(bool cells)
{
    const bool was = std::exchange(mCells, cells);
    // A mode that cannot search now (the edit refuses to end) is not taken.
    if (!quickSearchField().isEmpty() && !start(false))
        mCells = was;
}

void QVQuickSearch::timerStart()
{
    timerStop();
    mTimer.reset();
    const int delay = quickSearchField().size() <= 2 ? kLongDelayMs : kShortDelayMs;
    mTimer = QVTimerFactory::current().createTimer(false, [this] { timerFired(); });
    mTimer->start(delay);
}

void QVQuickSearch::timerStop()
{
    if (mTimer)
        mTimer->stop();
}

bool QVQuickSearch::isTimerActive() const
{
    return mTimer && mTimer->isActive();
}

void QVQuickSearch::timerFired()
{
    // The one-shot timer stays (stopped) until the next key: it is running
    // its own callback here.
    if (!start(true))
        return;
    const QString now = quickSearchField();
    if (!now.isEmpty())
        recordRecent(now);
}

namespace {

bool recentsKeptWithTheList()
{
    return QVUserDefaults::intValueForKeyInDefaultValue(QLatin1String(QVQuickSearch::kListRecentsKey), 1) ==
           1;
}

} // namespace

QStringList QVQuickSearch::recentSearches() const
{
    if (recentsKeptWithTheList())
        return mDocument.listDocument().quickSearchRecentSearches();
    return QVUserDefaults::objectForKey(QLatin1String(kSharedRecentsKey)).toStringList();
}

void QVQuickSearch::setRecentSearches(const QStringList &recents)
{
    if (recentsKeptWithTheList())
        mDocument.listDocument().setQuickSearchRecentSearches(recents);
    else
        QVUserDefaults::setObjectValueForKey(recents, QLatin1String(kSharedRecentsKey));
}

void QVQuickSearch::recordRecent(const QString &now)
{
    QStringList recents = recentSearches();
    if (!mLastRecorded.isEmpty() && now.startsWith(mLastRecorded))
        recents.removeAll(mLastRecorded);
    if (!recents.contains(now))
        recents.prepend(now);
    const int maximum = QVUserDefaults::intValueForKeyInDefaultValue(QLatin1String(kMaxRecentsKey), 20);
    while (recents.size() > std::max(maximum, 0))
        recents.removeLast();
    setRecentSearches(recents);
    mLastRecorded = now;
}

void QVQuickSearch::applyMaximumOfRecentSearches()
{
    QStringList recents = recentSearches();
    const int maximum = QVUserDefaults::intValueForKeyInDefaultValue(QLatin1String(kMaxRecentsKey), 20);
    if (recents.size() <= std::max(maximum, 0))
        return;
    while (recents.size() > std::max(maximum, 0))
        recents.removeLast();
    setRecentSearches(recents);
}

void QVQuickSearch::clearRecentSearches()
{
    setRecentSearches({});
    mLastRecorded.clear();
}

bool QVQuickSearch::start(bool fromTimer)
{
    if (!fromTimer)
        timerStop();
    return filterSet(true);
}

bool QVQuickSearch::filterSet(bool execute)
{
    // A search first ends the edit in progress. When the editor refuses its
    // value (it beeps), nothing is searched and the field shows again the
    // search in force: the rows, the document's quick search and the field
    // keep telling the same thing.
    if (execute && !mDocument.endEditing()) {
        timerStop();
        showText(mFilterString);
        return false;
    }
    const QString now = quickSearchField();
    // The rows a search shows change the selection, and with it what the
    // docked editor shows: an editor holding a change (a formula typed) is
    // asked first. Meanwhile the field shows the search in force; the text
    // typed comes back and is searched once the editor lets go.
    if (execute && now != mFilterString) {
        QPointer<QVQuickSearch> self(this);
        if (!mDocument.shouldReleaseCurrentEditor([self, now] {
                if (!self)
                    return;
                self->showText(now);
                self->filterSet(true);
            })) {
            timerStop();
            showText(mFilterString);
            return false;
        }
    }
    mFilterString = now;
    mFilterFlags = now.isEmpty() ? 0 : mCells ? 1 : 2;
    QVRowPipelineOptions &options = mDocument.listDocument().rowOptions();
    const QVRowPipelineOptions shown = options;
    options.quickSearchWords = QVQuickSearchItem::itemsWithFilterString(now);
    options.quickSearchFlags = mFilterFlags;
    options.quickSearchText = now;
    if (execute)
        this->execute(shown);
    emit filterDidChange();
    return true;
}

void QVQuickSearch::synchronizeWithDocument(bool dropTyped)
{
    // A task used, or such a step undone, dropped or gave back the quick
    // search: the field shows what the document filters by.
    const QVRowPipelineOptions &options = mDocument.listDocument().rowOptions();
    if (options.quickSearchText == mFilterString && !(dropTyped && quickSearchField() != mFilterString))
        return;
    timerStop();
    mFilterString = options.quickSearchText;
    mFilterFlags = mFilterString.isEmpty() ? 0 : options.quickSearchFlags;
    if (mFilterFlags != 0)
        mCells = mFilterFlags == 1;
    showText(mFilterString);
    emit filterDidChange();
}

void QVQuickSearch::execute(const QVRowPipelineOptions &shown)
{
    for (QVTableView *table : {&mDocument.tableViewLocked(), &mDocument.tableView()}) {
        table->deselectAll();
        table->removeAllSelections();
    }
    QVListDocument &document = mDocument.listDocument();
    document.setSelection({});
    if (mSearching) {
        // The rows of a long list are being worked out on the pool: this
        // search follows once they are, with the filter in force then, and
        // theirs, out of date, are not shown.
        mSearchAgain = true;
        return;
    }
    search(shown);
}

void QVQuickSearch::search(const QVRowPipelineOptions &shown)
{
    mSearching = true;
    QPointer<QVQuickSearch> self(this);
    mDocument.updateRows(
        text("QuickSearch_Progression"), [self] { return self && !self->mSearchAgain; },
        [self, shown](bool cancelled) {
            if (!self)
                return;
            self->mSearching = false;
            const bool again = std::exchange(self->mSearchAgain, false);
            if (cancelled) {
                // The rows show what they showed: so do the filter and the
                // field.
                QVRowPipelineOptions &options = self->mDocument.listDocument().rowOptions();
                options.quickSearchWords = shown.quickSearchWords;
                options.quickSearchFlags = shown.quickSearchFlags;
                options.quickSearchText = shown.quickSearchText;
                self->synchronizeWithDocument();
            } else if (again) {
                self->search(shown);
            }
        });
}

void QVQuickSearch::reset()
{
    timerStop();
    showText(QString());
    filterSet(false);
}

void QVQuickSearch::showText(const QString &text)
{
    // The field's own signals still run, so that its clear button comes and
    // goes with the text; only the search they would start is held.
    const bool was = std::exchange(mShowingText, true);
    mField->setText(text);
    mShowingText = was;
}

void QVQuickSearch::clear()
{
    if (!mDocument.endEditing())
        return;
    const QVRowPipelineOptions shown = mDocument.listDocument().rowOptions();
    reset();
    execute(shown);
}

void QVQuickSearch::rebuildMenu()
{
    mMenu->clear();
    QAction *cells = mMenu->addAction(text("QuickSearch_Cells"), this, [this] { setSearchesCells(true); });
    cells->setCheckable(true);
    cells->setChecked(mCells);
    cells->setData(0x63656c6c);
    QAction *lines = mMenu->addAction(text("QuickSearch_Lines"), this, [this] { setSearchesCells(false); });
    lines->setCheckable(true);
    lines->setChecked(!mCells);
    lines->setData(0x6c696e65);
    mMenu->addSeparator();
    QAction *title = mMenu->addAction(QString());
    QVMenuMnemonics::setPlainTitle(title, text("QuickSearch_Recents"));
    title->setEnabled(false);
    title->setData(kRecentsTitleTag);
    const QStringList recents = recentSearches();
    for (const QString &recent : recents) {
        QAction *item = mMenu->addAction(QString(), this, [this, recent] {
            setQuickSearchField(recent);
            mLastRecorded.clear();
        });
        QVMenuMnemonics::setPlainTitle(item, recent);
        item->setData(kRecentsTag);
    }
    QAction *clearItem =
        mMenu->addAction(text("QuickSearch_Recents_Clear"), this, &QVQuickSearch::clearRecentSearches);
    clearItem->setData(kRecentsClearTag);
    clearItem->setEnabled(!recents.isEmpty());
}
