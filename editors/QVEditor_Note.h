#pragma once
// The note editor, the docked editor of kind 2 under the list: the list's
// comment and its note, two rich texts each in its own page, chosen by a
// two-segment control, and a button that brings the task editor back.
//
// The text being edited is written into the list whenever it might be lost:
// before the other page is shown, before a document command runs (the
// window asks the docked editor first), and before the editor goes. A text
// that changed marks the document edited. Leaving a page, or the editor,
// also clears that text's own undo, so that a later Undo cannot reach
// edits whose text the list already holds.
//
// Each text view checks spelling as the user types unless turned off in
// its context menu; the choices are kept in the user defaults
// "Comment, continous spell checking" and "Note, continous spell checking".

#include "controls/QVTabView.h"
#include "platform/QVFoundationValues.h"
#include "platform/QVNotificationCenter.h"
#include "window/QVEditor.h"

#include <QPointer>

#include <optional>

class QButtonGroup;
class QToolButton;
class QVSpellingHighlighter;
class QVTextViewHTML;

class QVEditor_Note : public QVEditor, public QVTabViewDelegate
{
    Q_OBJECT
public:
    static constexpr const char *kCommentSpellingKey = "Comment, continous spell checking";
    static constexpr const char *kNoteSpellingKey = "Note, continous spell checking";
    static constexpr const char *kCommentTab = "1";
    static constexpr const char *kNoteTab = "2";

    explicit QVEditor_Note(QVDocumentHost &document);
    ~QVEditor_Note() override;

    // Makes the document window show this editor for kind 2.
    static void installFactory();

    quint32 identification() const override { return kNoteEditor; }
    int initialHeight() const override { return 223; }
    int minimalHeight() const override { return 223; }
    int maximalHeight() const override { return 500; }
    QWidget *firstKeyView() const override;
    QWidget *lastKeyView() const override;
    void load() override;

    void selectTabViewItemWithIdentifier(const QString &identifier) override;
    QString selectedTabViewItemIdentifier() const override;

    // Asked before the editor is released: the shown text is written and
    // its undo cleared.
    bool shouldHide() override;
    // Asked before a document command: the shown text is written.
    bool shouldRelease(std::function<void()> resume) override;

    // Shows the list's comment or note in its page.
    void refreshUI();
    void refreshUIItem();
    // The segmented control chose a page.
    void noteSegmentedControlAction(int segment);
    // The task button.
    void noteNextEditor();
    // The task button's seam: how the editor asks the window for the task
    // editor (by default the window's command, after the current event).
    void setNextEditorRequest(std::function<void()> request) { mNextEditorRequest = std::move(request); }

    bool tabViewShouldSelectTabViewItem(int index);
    void tabViewDidSelectTabViewItem(QVTabView &tabView, int index) override;

    // Writes the shown text into the list; true when the list changed.
    // With `clearUndo`, the text's own undo goes too.
    bool commitShownText(bool clearUndo);

    // The parts, for tests.
    QVTextViewHTML *commentTextView() const { return mCommentTextViewHTML; }
    QVTextViewHTML *noteTextView() const { return mNoteTextViewHTML; }
    QVTabView *tabView() const { return mNoteTabView; }
    QToolButton *taskButton() const { return mNoteTaskButton; }
    QToolButton *segment(int index) const;
    QVSpellingHighlighter *spelling(int index) const { return index == 0 ? mCommentSpelling : mNoteSpelling; }
    void setContinuousSpellChecking(int index, bool on);

    // Between the stored rich text and a text view's document.
    static void setViewText(QVTextViewHTML &view, const std::optional<QVAttributedString> &text);
    static QVAttributedString viewText(const QVTextViewHTML &view);

private:
    void build();
    void ambianceDidChange();
    void storeSpellingDefaults();
    QVTextViewHTML *viewOfTab(const QString &identifier) const;

    QWidget *mRoot = nullptr;
    QButtonGroup *mNoteSegmentedControl = nullptr;
    QVTabView *mNoteTabView = nullptr;
    QToolButton *mNoteTaskButton = nullptr;
    QVTextViewHTML *mCommentTextViewHTML = nullptr;
    QVTextViewHTML *mNoteTextViewHTML = nullptr;
    QVSpellingHighlighter *mCommentSpelling = nullptr;
    QVSpellingHighlighter *mNoteSpelling = nullptr;
    // The text each view showed when filled, to tell a change.
    QVAttributedString mShownComment;
    QVAttributedString mShownNote;
    std::function<void()> mNextEditorRequest;
    QVObserverToken mAmbianceObserver;
    bool mSpellingStored = false;
};
