#pragma once
// The text view in which the user writes the formula of a column. Plain text
// only: every object in it is a column token (QVRelationTextAttachmentCell),
// so the view's contents are always the displayed form of a formula
// (QVRelationTextForms). The owner (the formula pane) gives it the list, the
// edited column and the formula in the stored form, and reads the stored
// form back.
//
// The view helps the user: it colours numbers, quoted texts, function names
// and "nil"; completes column titles and function names in a chooser that
// opens 0.25 s after typing pauses or at once on the completion command;
// flashes the bracket a typed closing bracket closes; selects a bracketed
// span on a double click on a bracket; and steps through the parameter
// placeholders of inserted functions.
//
// Typing undo stays in the view's own document (Ctrl+Z while it has the
// focus); loads are not undoable, and the owner clears the stack where the
// document's undo must take over.
//
// Copy and paste carry the pasteboard form under the private type
// "QVRelationTextViewPboardType" and as plain text, so references travel by
// title between lists.

#include "formula/views/QVRelationCompletion.h"
#include "formula/views/QVRelationTextForms.h"

#include <QKeySequence>
#include <QPointer>
#include <QTextEdit>

#include <memory>

class QVList;
class QVRelationTextTokenHandler;
class QVRelation_TextView;
class QVRelation_TextView_Chooser;
class QVTimer;

// What the view tells its owner.
class QVRelationTextViewOwner
{
public:
    virtual ~QVRelationTextViewOwner() = default;
    // After every change of the text by the user.
    virtual void qvRelationTextDidChange(QVRelation_TextView &view) = 0;
};

class QVRelation_TextView : public QTextEdit
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kPboardType{"QVRelationTextViewPboardType"};
    static constexpr int kAutoCompletionDelay = 250;  // ms
    static constexpr int kBracketFlashDuration = 125; // ms

    explicit QVRelation_TextView(QWidget *parent = nullptr);
    ~QVRelation_TextView() override;

    // ---- what the owner gives
    // The list whose columns are referenced (not owned; null for none).
    void setList(const QVList *list);
    const QVList *list() const { return mList; }
    void setListSelectedColumnIdentifier(const QString &identifier);
    QString listSelectedColumnIdentifier() const { return mListSelectedColumnIdentifier; }
    void setOwnDelegate(QVRelationTextViewOwner *owner) { mOwnDelegate = owner; }
    QVRelationTextViewOwner *ownDelegate() const { return mOwnDelegate; }

    // ---- loading
    // A formula in the stored form: tokens when its displayed form has any
    // content, else plain text. The formula becomes the recorded text.
    void setFormule(const QString &formule);
    // Plain text; it becomes the recorded text.
    void setString(const QString &text);
    // A displayed form with the recorded text that goes with it.
    void setAttributedStringInString(const QList<QVRelationTextForms::Piece> &pieces,
                                     const QString &recorded);
    // Replaces the whole contents; the recorded text stays.
    void setAttributedString(const QList<QVRelationTextForms::Piece> &pieces);

    QString originalText() const { return mOriginalText; }
    void setOriginalText(const QString &text) { mOriginalText = text; }
    // Whether the contents, in the stored form, are the recorded text.
    bool isOriginalText() const;

    // ---- forms
    QList<QVRelationTextForms::Piece> tokenizedString(const QString &text, quint32 format) const;
    // The contents between two positions in that form (the whole text by default).
    QString untokenizedString(quint32 format, int from = 0, int to = -1) const;
    QString storedText() const { return untokenizedString(QVRelationTextForms::StoredFormat); }
    QList<QVRelationTextForms::Piece> pieces(int from = 0, int to = -1) const;
    // The displayed text: plain characters, one U+FFFC per token.
    QString displayedText() const;
    // Replaces a range by a token of that column (the first column of the
    // menu when no column has the identifier).
    void addTokenInRange(const QString &identifier, int from, int length);
    // Column references typed by hand between brackets ("[Montant]") become
    // tokens of the columns they name, by identifier or by title; the
    // closing bracket typed binds the reference it closes. False when
    // nothing was bound.
    bool bindTypedReferences();
    // Retargets the token at `position` (a choice in its menu).
    void changeTokenColumn(int position, const QString &identifier, const QString &title);
    // Forgets the tokens' hover state (before the view is hidden).
    void removeCursorRects();

    // ---- tokens on screen
    // The token characters shown in the viewport, and the rectangle of one
    // in viewport coordinates.
    QList<int> visibleTokenPositions() const;
    QRect tokenRect(int position) const;
    int hoveredTokenPosition() const { return mHoveredToken; }
    // Pops the column menu of the token at `position` up at `globalPos`; the
    // menu stays open without blocking. The menu shown, for tests.
    void popUpTokenMenu(int position, const QPoint &globalPos);
    QMenu *tokenMenu() const;

    // ---- editing aids
    QFont textFont() const { return mTextFont; }
    void setTextFont(const QFont &font);
    void colorizeText();
    bool isColorizing() const { return mColorizing; }
    // The completion word and its range.
    QString completionMotif(QVRelationTextForms::Range *range = nullptr) const;
    QList<QVRelationTextCompletionItem> qvCompletionItemsForString(const QString &word) const;
    void qvHandleCompletionItem(const QVRelationTextCompletionItem &item);
    void setCompletionChooser(QVRelation_TextView_Chooser *chooser);
    QVRelation_TextView_Chooser *completionChooser() const;
    void closeCompletionChooser();
    void startAutoCompletionTimer();
    void stopAutoCompletionTimer();
    bool isAutoCompletionTimerActive() const;
    void autocomplete();
    // The completion command: opens the chooser for the current word, even
    // with no candidate.
    void complete();
    void corvanelComplete();
    // The platform-style completion, in a QCompleter popup.
    void cocoaComplete();
    QVRelationTextForms::Range rangeForUserCompletion() const;
    QStringList completionsForPartialWordRange(QVRelationTextForms::Range range) const;

    void qvFormuleParameterNext();
    void qvFormuleParameterPrevious();
    // Their keys, in the view and in the window's menu alike: Ctrl+Alt+P and
    // Ctrl+Alt+Shift+P. Desktops keep Ctrl+Alt with the arrows to switch
    // workspaces, but leave these to programs.
    static QKeySequence parameterNextShortcut();
    static QKeySequence parameterPreviousShortcut();

    // Inserts a function's template in place of the selection and selects
    // its first placeholder; false when the catalogue does not know it.
    bool insertFunctionTemplate(const QString &name);

    // The selection as a range (location, length).
    QVRelationTextForms::Range selectedRange() const;
    void setSelectedRange(QVRelationTextForms::Range range);
    // Whether a typed closing bracket's partner is being shown.
    bool isFlashingBracket() const { return bool(mFlashTimer); }

    // Tells the view its text changed: colours it and tells the owner.
    void didChangeText();
    // Clears the typing undo.
    void removeTextUndoActions();

    // Whether the view refuses changes (not editable).
    bool shouldChangeText() const { return !isReadOnly(); }

signals:
    void formulaTextDidChange();

protected:
    // With the chooser open, Tab and back-Tab complete as Return does: they
    // reach the key handler before the window's focus chain takes them.
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void loadPieces(const QList<QVRelationTextForms::Piece> &pieces);
    void insertPieces(QTextCursor &cursor, const QList<QVRelationTextForms::Piece> &pieces);
    std::vector<QVRelationTextForms::Column> formColumns() const;
    void contentsDidChange(int from, int removed, int added);
    void selectionDidChange();
    void flashBracket(int bracket, int caret);
    void endBracketFlash();
    int characterIndexAt(const QPoint &viewportPos) const;
    int tokenAt(const QPoint &viewportPos) const;
    void setHoveredToken(int position);
    void rebuildCompletionIndex() const;
    void loadDidEnd();

    QVRelationTextViewOwner *mOwnDelegate = nullptr;
    QFont mTextFont;
    const QVList *mList = nullptr;
    QString mListSelectedColumnIdentifier;
    bool mColorizing = false;
    bool mLoading = false;
    bool mCompletion = true;
    bool mAutoCompletion = true;
    int mAutoCompletionDelay = kAutoCompletionDelay;
    QPointer<QVRelation_TextView_Chooser> mCompletionChooser;
    QString mOriginalText;
    int mHoveredToken = -1;

    QVRelationTextTokenHandler *mTokenHandler = nullptr;
    std::unique_ptr<QVTimer> mCompletionTimer;
    std::unique_ptr<QVTimer> mFlashTimer;
    std::unique_ptr<class QVRelationTextAttachmentCell> mMenuCell;
    mutable QVRelationCompletionIndex mCompletionIndex;
    mutable bool mCompletionIndexValid = false;
    mutable bool mCompletionIndexHadCatalogue = false;
    int mPreviousCaret = 0;
    int mFlashCaret = 0;
    bool mInKeyPress = false;
    bool mSettingSelection = false;
};
