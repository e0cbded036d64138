#pragma once
// The summary's text view: read-only rich text whose column buttons are
// capsules drawn inline (QVSortSearchTextAttachmentCell, a text object of
// the document). The mouse is tracked to draw the capsule under it
// highlighted with its cross; a click released on a capsule reports the
// button and whether it fell in the last 18 points.
#include "editors/QVEditor_Task_Sort_Search_Facette_Synthese.h"

#include <QTextEdit>
#include <QTextObjectInterface>

#include <functional>

class QVSortSearchTextAttachmentCell : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static constexpr int kObjectType = QTextFormat::UserObject + 35;
    static constexpr int kButtonProperty = QTextFormat::UserProperty + 35;
    static constexpr int kHeight = 20;
    static constexpr int kCloseZone = 18;

    explicit QVSortSearchTextAttachmentCell(QObject *parent = nullptr);
    // Width: the bold title's + 26 points; height 20.
    static QSizeF cellSize(const QVSortSearchSummary::Button &button, const QFont &font);
    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;
    // The capsule, its title and (hovered) the cross.
    static void drawButton(QPainter &painter, const QRectF &frame, const QVSortSearchSummary::Button &button,
                           const QFont &font, bool hovered);
    void setHoveredPosition(int position) { mHovered = position; }

private:
    int mHovered = -1;
};

class QVSortSearch_TextView : public QTextEdit
{
    Q_OBJECT
public:
    explicit QVSortSearch_TextView(QWidget *parent = nullptr);

    void setSummary(const QVSortSearchSummary &summary);
    // The buttons laid out, with their rectangles in the viewport.
    struct Placed
    {
        QVSortSearchSummary::Button button;
        QRectF rect;
        int position = 0;
    };
    QList<Placed> placedButtons() const;
    int hoveredButton() const { return mHovered; }

    std::function<void(const QVSortSearchSummary::Button &, bool inCloseButton)> onClick;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int buttonAt(const QPoint &point) const;
    QVSortSearchTextAttachmentCell *mCell = nullptr;
    int mHovered = -1;
    int mPressed = -1;
};
