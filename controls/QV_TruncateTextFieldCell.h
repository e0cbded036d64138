#pragma once
// The text cell of the source lists: an optional icon on the left, then the
// text on one line, truncated to the cell by a line-break mode (the tail, by
// default). Outline views install it as the delegate of their name column;
// the icon comes from the row's decoration, else from the one the owner set
// just before the row is drawn (kept by reference: the owner keeps it alive).
//
// A selected row draws its text white only while the view it draws in has
// the keyboard focus; otherwise in the cell's text colour.

#include "values/gui/QVTruncateAdditions.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QStyledItemDelegate>

class QV_TruncateTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The icon's place: 2 points in from the left, 20 by 14; the text then
    // starts 23 points further right (plus the drawing's 2-point inset).
    static constexpr int kIconInset = 2;
    static constexpr int kIconWidth = 20;
    static constexpr int kIconHeight = 14;
    static constexpr int kTextShift = 23;

    explicit QV_TruncateTextFieldCell(QObject *parent = nullptr);

    void setLineBreakMode(int mode) { mLineBreak = mode; }
    int lineBreakMode() const { return mLineBreak; }
    // Not owned; null for none.
    void setQVImage(const QPixmap *image) { mQVImage = image; }
    const QPixmap *qvImage() const { return mQVImage; }

    // What one row's cell shows and how.
    struct Look
    {
        QString text;
        QFont font;
        QColor textColor = Qt::black;
        QColor backgroundColor;       // filled first when the cell draws its background
        bool drawsBackground = false; // (never while highlighted)
        bool highlighted = false;
        bool viewIsFirstResponder = false;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    // The colour the text takes for a look.
    static QColor drawingTextColor(const Look &look);
    // Draws the cell's interior in `frame` with `icon` (none when null).
    void drawInteriorWithFrame(QPainter &painter, const QRectF &frame, const Look &look,
                               const QPixmap *icon) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The look of a row of an item view: its text, font, colours, selection
    // and whether the view has the focus.
    static Look lookOfIndex(const QStyleOptionViewItem &option, const QModelIndex &index);

private:
    int mLineBreak = QVStringAdditions::LineBreakByTruncatingTail;
    const QPixmap *mQVImage = nullptr;
};
