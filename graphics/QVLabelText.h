#pragma once
// The text of designs: rich text (runs of font, colour and paragraph style)
// with column tokens and function tokens (one attachment character each).
// In the editors it is edited in place: a token text view laid over it
// edits a private copy, grows the graphic downwards as the user types, and
// the edited text comes back as one undoable change when editing ends. In
// the viewers, copies of it have their tokens replaced by a row's and a
// page's values before they are drawn.
//
// The text is a value: a plain copy of the graphic shares nothing that can
// change; a mutable copy also copies its tokens.

#include "graphics/QVLabelGraphic.h"
#include "graphics/QVLabelTextView.h"
#include "platform/QVFoundationValues.h"

#include <QPointer>

#include <functional>
#include <optional>

class QVDesign;
class QVList;
class QVMergeContext;

class QVLabelText : public QVLabelGraphic, public QVLabelTextViewOwner
{
public:
    static constexpr QLatin1StringView kContentsKey{"QVLabel_Contents"};
    // The longest text (UTF-16 units) a store of the program's own takes in
    // a text graphic: far beyond what any label or sheet shows.
    static constexpr qsizetype kMaxStoredContentsLength = 1 << 20;
    static constexpr qreal kMinimumWidth = 10;
    static constexpr qreal kMinimumHeight = 15;
    // The text lies this far inside the bounds, the editor too.
    static constexpr qreal kTextInset = 1;
    // Room left at the right of the page.
    static constexpr qreal kPageRightRoom = 36;

    // No frame, an empty text.
    QVLabelText();
    ~QVLabelText() override;

    const QVAttributedString &contents() const { return mContents; }
    // Replaces the text without undo.
    void setContents(const QVAttributedString &contents);
    void setContents(const QString &plain);
    // The own editor, made on the first edit and kept.
    QVLabelTextView *editor() const { return mEditor; }
    bool editorDidChange() const { return mEditorDidChange; }

    bool canRotate() const override { return true; }
    bool canVerticalAlign() const override { return true; }
    // 0 while it is edited in its canvas, so that the editor lies over an
    // unturned text.
    float rotation() const override;
    bool isEditable() const override { return !isLocked(); }
    // Also when the text holds nothing but blanks.
    bool isInvisible() const override;

    // --- sizes
    QSizeF minSize() const { return {kMinimumWidth, kMinimumHeight}; }
    // The page's width less the text's left edge and a margin (never under
    // the least width), and a million points.
    QSizeF maxSize() const;
    // The size the text needs laid out in a width (within the maximum).
    QSizeF requiredSize(qreal width) const;
    // The size the text needs in the maximum width, as one undoable change.
    void makeNaturalSize() override;
    void setBounds(const QRectF &bounds) override;
    void changeBounds(const QRectF &bounds, bool dirty) override;
    quint32 resizeByMovingKnobToPointInEventInOriginalBounds(quint32 knob, QPointF &point,
                                                             Qt::KeyboardModifiers modifiers,
                                                             const QRectF &originalBounds) override;
    QPainterPath bezierPath() const override;

    // --- editing in place
    void startEditingWithEventInView(const QVGraphicMouseEvent *event, QVGraphicView *view) override;
    void endEditingInView(QVGraphicView *view) override;
    // Ends editing as endEditingInView does and answers the text the
    // editor's own Redo would reach, run to its end: what was typed and then
    // undone in the editor. Nothing when it had nothing to redo.
    std::optional<QVAttributedString> endEditingKeepingRedoInView(QVGraphicView *view);
    // Stores what is being edited as the text (one undoable change) and
    // goes on editing.
    void saveEditingInView(QVGraphicView *view) override;
    void makeEditorFirstResponder() override;
    void qvLabelTextDidChange(QVLabelTextView *view) override;
    void qvLabelTextEndEditing(QVLabelTextView *view) override;
    // The undoable change of the text; its undo and redo always apply.
    // Ending or saving an edit calls it only when the edited text is no
    // longer the text as editing began (or as it was last saved).
    void changeContents(const QVAttributedString &contents, bool dirty);
    // The undoable change of the whole text by a command (a font, a
    // colour), whatever was typed.
    void replaceContents(const QVAttributedString &contents, bool dirty);
    // The text with every character in the font `convert` makes of its own
    // (the values of its tokens too), or in a colour.
    static QVAttributedString contentsWithFont(const QVAttributedString &contents,
                                               const std::function<QFont(const QFont &)> &convert);
    static QVAttributedString contentsWithColor(const QVAttributedString &contents, const QColor &color);
    // A text of plain pieces and fields from a pattern: "[Nom] [Ville]"
    // holds the fields titled "Nom" and "Ville", each naming the column that
    // `identifierOf` gives for its title (none without it), all set in
    // `font`, the fields' values too.
    static QVAttributedString
    contentsWithFields(const QString &pattern, const QFont &font,
                       const std::function<QString(const QString &)> &identifierOf = {});
    // The fonts the text is set in, its tokens' included, in order and once
    // each.
    static QList<QFont> fontsOf(const QVAttributedString &contents);

    // Completion settings and the tokens' present column titles.
    void setGraphicView(QVGraphicView *view) override;
    void drawInViewIsSelected(QPainter &painter, QVGraphicView *view, bool selected) override;

    // Replaces every token by its value for a stored row (none when
    // negative) and a page (the first being 1) of `pageCount` pages; the
    // document's values come from the canvas's document. No undo.
    void adjustTextStorage(QVList *list, qint32 row, qint32 pageCount, qint32 pageIndex);
    // The same with the document's values from `document`, whatever canvas
    // the text is on (the label pages merge copies on none); none gives no
    // document's values.
    void adjustTextStorage(QVList *list, qint32 row, qint32 pageCount, qint32 pageIndex,
                           QVMergeContext *document);
    void mergeRow(QVList *list, qint32 row, qint32 pageCount, qint32 pageIndex,
                  QVMergeContext *document) override
    {
        adjustTextStorage(list, row, pageCount, pageIndex, document);
        fitContentsToBounds(*this);
    }
    // Makes a merged text show every line in its box, however long the
    // row's values and whatever font the system sets it in: smaller, then
    // paragraphs cut to one line with "…" (QVLabelTextLayout::fittedText).
    // No undo: for the label viewer's copies; a graphic that is no text
    // is left, a group's texts are fitted.
    static void fitContentsToBounds(QVLabelGraphic &graphic);
    // The value a column token takes for a row.
    static QString columnTokenValue(QVList *list, const QString &identifier, qint32 row);

    // Points the column tokens of the texts (in groups too) at the list's
    // columns by their titles. No undo; true when a token changed.
    // - Foreign: graphics or a design from another list, whose column
    //   identifiers mean other columns here. A token whose column keeps its
    //   title stays; one whose title names no column of the list names none
    //   and shows "Colonne inconnue", for the user to point it at a column.
    // - Unbound: only tokens that name no column yet (those of the
    //   built-in designs), when a column has their title, or else one of
    //   the usual names of the running language for it ("Ville",
    //   "Localité", "Commune"; "Label_Field_Usual_Names" of the default
    //   string table), or else the title another language's built-in
    //   designs give that field ("Ort" finds a list's "Ville";
    //   "Label_Field_Titles").
    enum class TokenBinding
    {
        Foreign,
        Unbound
    };
    static bool bindColumnTokensByTitle(const QList<QVLabelGraphicPtr> &graphics, const QVList &list,
                                        TokenBinding binding = TokenBinding::Foreign);
    static bool bindColumnTokensByTitle(const QVDesign &design, const QVList &list,
                                        TokenBinding binding = TokenBinding::Foreign);

    // The titles of the column fields of a design's texts (in groups too),
    // in order and once each, and whether any of them names a column of the
    // list: a design none of whose fields does prints blank labels. The
    // titles of the fields that name no column of the list, in order and
    // once each: those print nothing.
    struct ColumnFields
    {
        QStringList titles;
        bool anyNamesAColumn = false;
        QStringList unmatched;
    };
    static ColumnFields columnFieldsOf(const QVDesign &design, const QVList &list);
    // Points the fields of the texts (in groups too) that name no column of
    // the list at the column the person chose for their title (title →
    // column identifier; an empty or unknown identifier leaves the field).
    // No undo: the caller works on copies. True when a field changed.
    static bool pointFieldsAtColumns(const QList<QVLabelGraphicPtr> &graphics, const QVList &list,
                                     const QHash<QString, QString> &columnOfTitle);

    // A copy of a text whose tokens are new cells.
    static QVAttributedString contentsMutableCopy(const QVAttributedString &contents);

    QString archiveClassName() const override { return QStringLiteral("QVLabelText"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

protected:
    QVLabelGraphicPtr newGraphic() const override { return std::make_shared<QVLabelText>(); }
    void copyInto(QVLabelGraphic &copy, bool mutableCopy) const override;

private:
    bool isEditedIn(const QVGraphicView *view) const;
    QVLabelTextView *makeEditor(QVGraphicView *view) const;
    // The editor's container and frame from the bounds, while editing.
    void placeEditor(QVLabelTextView *editor) const;
    void commitEditor(QVLabelTextView *editor);
    std::optional<QVAttributedString> finishEditingInView(QVGraphicView *view, bool keepRedo);

    QVAttributedString mContents;
    // The editor's text as editing began or was last saved: what ending
    // compares with, to store nothing when the text came back to it.
    QVAttributedString mEditingStart;
    QPointer<QVLabelTextView> mEditor;
    bool mEditorInUse = false;
    bool mEditorDidChange = false;
    bool mEditorCompletionColumn = false;
    bool mEditorCompletionFunction = false;
};
