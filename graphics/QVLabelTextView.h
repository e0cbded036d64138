#pragma once
// The token text view: the editor a text graphic lays over itself to edit
// its text in place on a label or sheet canvas. It edits the graphic's
// private copy of the text, tokens included (one attachment character
// each), and reports to its owner after every change and when the user
// ends editing from the keyboard (Ctrl+Return). Token menus and completion
// come with the label editor.

#include "platform/QVCoding.h"

#include <QPointer>
#include <QTextEdit>

#include <memory>

class QVList;
class QVLabelTextView;

// What the owner of a token text view hears.
class QVLabelTextViewOwner
{
public:
    virtual ~QVLabelTextViewOwner() = default;
    virtual void qvLabelTextDidChange(QVLabelTextView *view) = 0;
    virtual void qvLabelTextEndEditing(QVLabelTextView *view) = 0;
};

class QVLabelTextView : public QTextEdit
{
    Q_OBJECT
public:
    // No frame, no background, no margin, no scroll bars; text wrapped at
    // the width of its container (setContainerWidth).
    explicit QVLabelTextView(QWidget *parent = nullptr);
    ~QVLabelTextView() override;

    // The owner (not owned); null stops the reports.
    void setOwnDelegate(QVLabelTextViewOwner *owner) { mOwnDelegate = owner; }
    QVLabelTextViewOwner *ownDelegate() const { return mOwnDelegate; }
    // The list whose columns column tokens name.
    void setList(std::shared_ptr<const QVList> list) { mList = std::move(list); }
    const std::shared_ptr<const QVList> &list() const { return mList; }
    // What completion offers: the list's columns, the label-text functions.
    void setCompletionColumn(bool offered) { mCompletionColumn = offered; }
    bool completionColumn() const { return mCompletionColumn; }
    void setCompletionFunction(bool offered) { mCompletionFunction = offered; }
    bool completionFunction() const { return mCompletionFunction; }
    // Nothing is tracked over tokens yet.
    void removeCursorRects() {}

    // The width lines wrap at, in points.
    void setContainerWidth(qreal width);
    qreal containerWidth() const { return mContainerWidth; }
    // The rectangle the text uses in its container: the widest line and
    // the height.
    QSizeF usedSize() const;

    // Puts a column or function token in place of the characters of the
    // range; the owner hears of it as of any change.
    void addColumnTokenInRange(const QString &identifier, const QString &title, int position, int length);
    void addFunctionTokenInRange(const QString &name, quint32 code, int position, int length);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void insertToken(const QVCodingPtr &cell, int position, int length);
    void textDidChange();

    QVLabelTextViewOwner *mOwnDelegate = nullptr;
    std::shared_ptr<const QVList> mList;
    bool mCompletionColumn = false;
    bool mCompletionFunction = false;
    qreal mContainerWidth = 1000000;
};
