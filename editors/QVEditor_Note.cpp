/*
 * Moves two rich texts between the document's list and a pair of text views, one page shown at a
 * time. refreshUIItem fills the shown page from the list and keeps a snapshot of it;
 * commitShownText compares the view with that snapshot and writes the text back only when they
 * differ. Both work on the page currently selected, so a page change must commit first, then
 * switch, then refresh. Page index 0 is the comment and 1 the note, and the segment buttons, the
 * tab view and the spelling highlighters share these numbers.
 */
#include "editors/QVEditor_Note.h"

#include "appearance/QVAmbianceManager.h"
#include "controls/QVSpellingHighlighter.h"
#include "controls/QVTextViewHTML.h"
#include "document/QVListDocument.h"
#include "graphics/QVLabelTextLayout.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "window/QVDocumentHost.h"

#include <QAction>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using QVLocalized::text;

// The text views of the editor: editable rich text whose context menu
// also turns continuous spell checking on and off.
class NoteTextView : public QVTextViewHTML
{
public:
    // Both are filled in by build once the highlighters exist; the menu tolerates either being
    // empty.
    std::function<void(bool)> toggleSpelling;
    std::function<bool()> spellingOn;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // Qt leaves this menu to the caller to delete; exec blocks until it closes, so it lives
        // just long enough.
        std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
        menu->addSeparator();
        QAction *spelling = menu->addAction(text("QVEditor_Note_Continuous_Spelling"));
        spelling->setCheckable(true);
        // Checked before the signal is connected, so that showing the current state does not count
        // as a change by the user.
        spelling->setChecked(spellingOn && spellingOn());
        QObject::connect(spelling, &QAction::toggled, [this](bool on) {
            if (toggleSpelling)
                toggleSpelling(on);
        });
        menu->exec(event->globalPos());
    }
};

NoteTextView *makeTextView(const char *objectName)
{
    auto *view = new NoteTextView;
    view->setObjectName(QString::fromLatin1(objectName));
    view->setReadOnly(false);
    view->setUndoRedoEnabled(true);
    // Comes after setReadOnly, which in Qt's text widgets resets these flags and would take the
    // links away again.
    view->setTextInteractionFlags(Qt::TextEditorInteraction | Qt::LinksAccessibleByMouse);
    view->setFrameShape(QFrame::NoFrame);
    // A text kept without a font of its own shows in the text layout's
    // default font once read back: typed here, it shows in it already, so
    // that saving and reopening leaves its look as it was.
    view->setFont(QVLabelTextLayout::defaultFont());
    return view;
}

} // namespace

void QVEditor_Note::installFactory()
{
    QVEditor::setFactory(kNoteEditor,
                         [](QVDocumentHost &document) { return std::make_unique<QVEditor_Note>(document); });
}

QVEditor_Note::QVEditor_Note(QVDocumentHost &document) : QVEditor(document)
{
    // Must come before build, which reads both keys to set up the highlighters.
    QVUserDefaults::registerDefaults(
        {{QString::fromLatin1(kCommentSpellingKey), true}, {QString::fromLatin1(kNoteSpellingKey), true}});
    mNextEditorRequest = [this] {
        // After the current event, as the button's own action ends first.
        QPointer<QVDocumentHost> window(&this->document());
        // The closure holds the window and not the editor, which may be gone by the time it runs.
        // The guarded pointer covers the window itself going first.
        QTimer::singleShot(0, window, [window] {
            if (window)
                window->qvShowNoteNextEditor();
        });
    };
    build();
}

QVEditor_Note::~QVEditor_Note()
{
    // Only the spelling choices are stored here. The text is not written, so shouldHide or another
    // commit has to come before destruction.
    storeSpellingDefaults();
}

void QVEditor_Note::build()
{
    mRoot = new QWidget;
    mRoot->setObjectName(QStringLiteral("QVEditor_Note"));
    auto *layout = new QVBoxLayout(mRoot);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(0);
    mNoteSegmentedControl = new QButtonGroup(mRoot);
    mNoteSegmentedControl->setExclusive(true);
    const char *titles[] = {"QVEditor_Note_Comment", "QVEditor_Note_Note"};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("mNoteSegmentedControl%1").arg(i));
        button->setText(text(titles[i]));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMinimumWidth(110);
        // The button's id is its page index; noteSegmentedControlAction receives it and compares
        // it with the tab view's current index.
        mNoteSegmentedControl->addButton(button, i);
        bar->addWidget(button);
    }
    connect(mNoteSegmentedControl, &QButtonGroup::idClicked, this,
            &QVEditor_Note::noteSegmentedControlAction);
    bar->addStretch(1);
    mNoteTaskButton = new QToolButton;
    mNoteTaskButton->setObjectName(QStringLiteral("mNoteTaskButton"));
    mNoteTaskButton->setToolTip(text("QVEditor_Note_Task"));
    mNoteTaskButton->setAutoRaise(true);
    mNoteTaskButton->setIconSize(QSize(24, 24));
    connect(mNoteTaskButton, &QToolButton::clicked, this, &QVEditor_Note::noteNextEditor);
    bar->addWidget(mNoteTaskButton);
    layout->addLayout(bar);

    mNoteTabView = new QVTabView;
    mNoteTabView->setObjectName(QStringLiteral("mNoteTabView"));
    mNoteTabView->setTabless(true);
    auto *comment = makeTextView("mCommentTextViewHTML");
    auto *note = makeTextView("mNoteTextViewHTML");
    mCommentTextViewHTML = comment;
    mNoteTextViewHTML = note;
    mNoteTabView->addTabViewItem(comment, QString::fromLatin1(kCommentTab), text(titles[0]));
    mNoteTabView->addTabViewItem(note, QString::fromLatin1(kNoteTab), text(titles[1]));
    layout->addWidget(mNoteTabView, 1);

    mCommentSpelling = new QVSpellingHighlighter(comment);
    mNoteSpelling = new QVSpellingHighlighter(note);
    mCommentSpelling->setEnabled(
        QVUserDefaults::boolValueForKeyInDefaultValue(QString::fromLatin1(kCommentSpellingKey), true));
    mNoteSpelling->setEnabled(
        QVUserDefaults::boolValueForKeyInDefaultValue(QString::fromLatin1(kNoteSpellingKey), true));
    for (int i = 0; i < 2; ++i) {
        auto *view = static_cast<NoteTextView *>(i == 0 ? comment : note);
        // The index is captured by value, so each view's menu keeps switching its own highlighter
        // after the loop ends.
        view->toggleSpelling = [this, i](bool on) { setContinuousSpellChecking(i, on); };
        view->spellingOn = [this, i] { return spelling(i)->isEnabled(); };
    }
    mNoteTabView->selectTabViewItemAtIndex(0);
    // Set after the first page is chosen, so that this choice does not reach
    // tabViewDidSelectTabViewItem, which would read the list and record an editor state during
    // construction.
    mNoteTabView->setDelegate(this);
    mNoteSegmentedControl->button(0)->setChecked(true);
    setView(mRoot);

    // Sets the task button's image for the current theme; the observer repeats it at each change
    // of theme.
    ambianceDidChange();
    mAmbianceObserver = QVNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(QVAmbianceManager::kDidChangeNotification), nullptr,
        [this](const QVNotification &) { ambianceDidChange(); });
}

QToolButton *QVEditor_Note::segment(int index) const
{
    // Null for an index without a button.
    return qobject_cast<QToolButton *>(mNoteSegmentedControl->button(index));
}

QWidget *QVEditor_Note::firstKeyView() const
{
    return segment(0);
}

QWidget *QVEditor_Note::lastKeyView() const
{
    // Follows the page shown, so the answer changes with each page switch. The cast gives both
    // branches a common type.
    return mNoteTabView->currentIndex() == 1 ? static_cast<QWidget *>(mNoteTextViewHTML)
                                             : mCommentTextViewHTML;
}

void QVEditor_Note::load()
{
    refreshUI();
}

void QVEditor_Note::ambianceDidChange()
{
    QVAmbianceManager &ambiance = QVAmbianceManager::sharedManager();
    QIcon icon;
    const QIcon normal = ambiance.iconWithName(QStringLiteral("Notes1"));
    const QIcon pressed = ambiance.iconWithName(QStringLiteral("Notes1_a"));
    for (const QSize &size : normal.availableSizes())
        icon.addPixmap(normal.pixmap(size), QIcon::Normal, QIcon::Off);
    for (const QSize &size : pressed.availableSizes())
        icon.addPixmap(pressed.pixmap(size), QIcon::Active, QIcon::On);
    // When neither image lists a size, nothing was added above and the theme's icon is used as it
    // is.
    mNoteTaskButton->setIcon(icon.isNull() ? normal : icon);
}

void QVEditor_Note::setContinuousSpellChecking(int index, bool on)
{
    // Index 0 is the comment; any other value means the note.
    spelling(index)->setEnabled(on);
    storeSpellingDefaults();
}

void QVEditor_Note::storeSpellingDefaults()
{
    QVUserDefaults::setBoolValueForKey(mCommentSpelling->isEnabled(),
                                       QString::fromLatin1(kCommentSpellingKey));
    QVUserDefaults::setBoolValueForKey(mNoteSpelling->isEnabled(), QString::fromLatin1(kNoteSpellingKey));
}

// ---------------------------------------------------------------------------
// Texts

void QVEditor_Note::setViewText(QVTextViewHTML &view, const std::optional<QVAttributedString> &text)
{
    // A missing text and an empty one look the same in the view; commitShownText turns an empty
    // view back into a missing text.
    if (!text || text->string.isEmpty()) {
        view.setContentWithString(QString());
    } else {
        QTextDocument rich;
        // Set before the text goes in, so that parts without a font of their own take the view's.
        rich.setDefaultFont(view.document()->defaultFont());
        QVLabelTextLayout::setDocumentText(rich, *text);
        view.setContentWithAttributedString(rich);
    }
    // What was loaded is no edit of the user's.
    view.document()->clearUndoRedoStacks();
    // Follows the loading, which itself alters the document and could leave it marked as modified.
    view.document()->setModified(false);
}

QVAttributedString QVEditor_Note::viewText(const QVTextViewHTML &view)
{
    QVAttributedString text = QVLabelTextLayout::textOfDocument(*view.document());
    // Kept as the editor's text storage, as the document archive stores it.
    text.textStorage = true;
    return text;
}

QVTextViewHTML *QVEditor_Note::viewOfTab(const QString &identifier) const
{
    if (identifier == QLatin1StringView(kCommentTab))
        return mCommentTextViewHTML;
    if (identifier == QLatin1StringView(kNoteTab))
        return mNoteTextViewHTML;
    // An unknown page gives null, on which commitShownText writes nothing.
    return nullptr;
}

void QVEditor_Note::refreshUI()
{
    refreshUIItem();
}

void QVEditor_Note::refreshUIItem()
{
    // Replaces the view's text, so typing that was not committed is lost here. Only the current
    // page is filled; the other is filled when it is selected.
    const QVList &list = document().listDocument().list();
    if (mNoteTabView->currentIndex() == 1) {
        setViewText(*mNoteTextViewHTML, list.note());
        // The snapshot is read back from the view, not copied from the list: passing through a
        // text document may change how the runs are split, and that difference would later look
        // like an edit.
        mShownNote = viewText(*mNoteTextViewHTML);
    } else {
        setViewText(*mCommentTextViewHTML, list.comment());
        mShownComment = viewText(*mCommentTextViewHTML);
    }
}

bool QVEditor_Note::commitShownText(bool clearUndo)
{
    const QString identifier = mNoteTabView->selectedIdentifier();
    QVTextViewHTML *view = viewOfTab(identifier);
    if (!view)
        return false;
    QVListDocument &core = document().listDocument();
    // For example, with "abc" loaded and "abcd" typed, the first commit writes "abcd" and makes it
    // the snapshot. A second commit then finds no difference and returns false.
    const QVAttributedString now = viewText(*view);
    bool changed = false;
    const bool comment = view == mCommentTextViewHTML;
    QVAttributedString &shown = comment ? mShownComment : mShownNote;
    // Only what the user changed is written, so that merely showing a text
    // never marks the document edited.
    if (!(now.string == shown.string && now.runs == shown.runs)) {
        // A text the user emptied is handed over as no text at all.
        const std::optional<QVAttributedString> value = now.string.isEmpty()
                                                            ? std::optional<QVAttributedString>()
                                                            : std::optional<QVAttributedString>(now);
        changed = comment ? core.setListComment(value) : core.setListNote(value);
        shown = now;
    }
    // Runs even when nothing was written: typing that was undone by hand still leaves steps on the
    // stack.
    if (clearUndo)
        view->document()->clearUndoRedoStacks();
    return changed;
}

bool QVEditor_Note::shouldHide()
{
    commitShownText(true);
    storeSpellingDefaults();
    return true;
}

bool QVEditor_Note::shouldRelease(std::function<void()>)
{
    // Undo is kept, as the user may go on typing in the same page. The answer is true at once, so
    // the resume command is not needed.
    commitShownText(false);
    return true;
}

// ---------------------------------------------------------------------------
// Pages

void QVEditor_Note::selectTabViewItemWithIdentifier(const QString &identifier)
{
    const int index = mNoteTabView->indexOfTabViewItemWithIdentifier(identifier);
    if (index < 0)
        return;
    if (index != mNoteTabView->currentIndex()) {
        // Must precede the switch, because commitShownText finds its view through the selected
        // page.
        commitShownText(true);
        mNoteTabView->selectTabViewItemAtIndexInTransitionStyle(index, QVTabView::NoTransition);
    }
    // Checking a button from code does not emit idClicked, so this does not lead back into
    // noteSegmentedControlAction.
    mNoteSegmentedControl->button(index)->setChecked(true);
    refreshUI();
}

QString QVEditor_Note::selectedTabViewItemIdentifier() const
{
    return mNoteTabView->selectedIdentifier();
}

void QVEditor_Note::noteSegmentedControlAction(int segment)
{
    // The exclusive group reports a click on the checked segment too; nothing is to be switched
    // then.
    if (segment == mNoteTabView->currentIndex())
        return;
    if (!tabViewShouldSelectTabViewItem(segment)) {
        // The click has already checked the new segment, so a refusal has to move the mark back to
        // the page still shown.
        mNoteSegmentedControl->button(mNoteTabView->currentIndex())->setChecked(true);
        return;
    }
    mNoteSegmentedControl->button(segment)->setFocus();
    mNoteTabView->selectTabViewItemAtIndexInTransitionStyle(segment, QVTabView::Dissolve);
}

bool QVEditor_Note::tabViewShouldSelectTabViewItem(int)
{
    // The page being left is written and its undo cleared.
    commitShownText(true);
    return true;
}

void QVEditor_Note::tabViewDidSelectTabViewItem(QVTabView &, int index)
{
    mNoteSegmentedControl->button(index)->setChecked(true);
    refreshUIItem();
    // Records the page by its identifier, "1" or "2", not by its index.
    document().listDocument().setEditorState(kNoteEditor,
                                             mNoteTabView->identifierOfTabViewItemAtIndex(index));
}

void QVEditor_Note::noteNextEditor()
{
    // Written before the request, which may replace this editor. Undo stays, since the request may
    // also be empty and leave the editor in place.
    commitShownText(false);
    if (mNextEditorRequest)
        mNextEditorRequest();
}
