#pragma once
// The field in which a date format is edited: each date part is a rounded
// token offering the menu of its kind (day, month, year), everything else
// is plain text typed between them. Tokens are dragged in from a palette
// (another field, read only, whose tokens offer no menu) or moved inside
// the field, and copied and pasted under the type "QVDateTokenField".
//
// The content is kept as atoms: a token is one atom, each character of
// text is one; the caret and the selection sit between atoms.

#include "values/QVDateFormatTokens.h"

#include <QWidget>

#include <functional>

class QMenu;
class QMimeData;

class QVDateTokenField : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kPasteboardType = "QVDateTokenField";

    explicit QVDateTokenField(QWidget *parent = nullptr);

    // The elements, adjacent text joined.
    QList<QVDateFormatToken> objectValue() const;
    void setObjectValue(const QList<QVDateFormatToken> &elements);
    bool isEmpty() const { return mAtoms.isEmpty(); }

    // A palette: no typing, drags copy its tokens out.
    bool isReadOnly() const { return mReadOnly; }
    void setReadOnly(bool readOnly);

    // The menu a token offers; null for none. The field remembers which
    // token it opened for (activeTokenIndex, an index into objectValue()).
    std::function<QMenu *(const QVDateFormatToken &)> menuForRepresentedObject;
    // What to add of the elements dropped or pasted at element index; the
    // default adds them unchanged.
    std::function<QList<QVDateFormatToken>(const QList<QVDateFormatToken> &, int)> shouldAddObjects;
    int activeTokenIndex() const { return mActiveToken; }
    // Replaces the element at `index` of objectValue() when it is a token.
    void setTokenAt(int index, const QVDateFormatToken &token);

    int caretPosition() const { return mCaret; }
    void setCaretPosition(int atom);
    // The rectangle of the element at `index` of objectValue() (tests, menus).
    QRect elementRect(int index) const;
    // The atom boundary nearest to x.
    int atomIndexAt(const QPoint &point) const;

    static QMimeData *mimeDataForElements(const QList<QVDateFormatToken> &elements);
    static QList<QVDateFormatToken> elementsFromMimeData(const QMimeData *data);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void copy();
    void cut();
    void paste();
    void selectAll();

signals:
    // The content changed by the user (typing, a drop, a paste, a cut).
    void textDidChange();
    void objectsAdded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    struct AtomBox
    {
        QRectF rect;
    };
    static QList<QVDateFormatToken> atomsOf(const QList<QVDateFormatToken> &elements);
    static QList<QVDateFormatToken> elementsOf(const QList<QVDateFormatToken> &atoms);
    QList<QRectF> layoutAtoms() const;
    int elementIndexOfAtom(int atom) const;
    int firstAtomOfElement(int element) const;
    bool hasSelection() const { return mAnchor != mCaret; }
    void removeSelection();
    void insertAtoms(int at, const QList<QVDateFormatToken> &atoms);
    void insertElementsAtCaret(const QList<QVDateFormatToken> &elements);
    int tokenAtomAt(const QPoint &point) const;
    void showMenuForAtom(int atom);

    QList<QVDateFormatToken> mAtoms;
    int mCaret = 0;
    int mAnchor = 0;
    bool mReadOnly = false;
    int mActiveToken = -1;
    int mPressedAtom = -1;
    QPoint mPressPosition;
    int mDropCaret = -1;
};
