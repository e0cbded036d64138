#pragma once
// The title cell of a column of the list's tables, and the cell that paints
// the corner beside them. It draws a title of several lines ("\n" between
// them) centred on a line height shared by every title of the pair, the
// sort arrow and the sort rank, the header relief over the column's colour,
// the separators, the right side of the contour on the last title, the tint
// of selected and unselected columns, and a white box while titles are
// editable.
//
// The header view sets the shared ascender and descender; the table's
// layout sets title, font, colours, lines and sort marks. Rectangles are in
// the header's coordinates, y growing downward.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

class QImage;
class QPainter;
class QVTableView;

class QVTableHeaderCell
{
public:
    // Kinds of cell.
    static constexpr quint32 kTypeUnset = 0;           // new or copied: a grey relief without title
    static constexpr quint32 kTypeTitle = 0x10000;     // an ordinary column title
    static constexpr quint32 kTypeLastTitle = 0x10001; // the last title of the main table
    static constexpr quint32 kTypeCorner = 0x20000;
    // What an empty title measures its line height with.
    static constexpr const char *kEmptyTitleSample = "Titres";

    QVTableHeaderCell();
    // A copy that keeps every setting but its kind (a cell copied for
    // another use draws as an unset cell until its kind is given).
    QVTableHeaderCell copy() const;

    const QString &stringValue() const { return mStringValue; }
    // The number of lines follows the "\n"-separated parts of the title.
    void setStringValue(const QString &title);
    const QFont &font() const { return mFont; }
    void setFont(const QFont &font) { mFont = font; }
    const QColor &textColor() const { return mTextColor; }
    void setTextColor(const QColor &color) { mTextColor = color; }
    // The colour the title is drawn in: its own, except that while titles
    // are editable (white boxes) a colour too light to read on white gives
    // way to black.
    QColor drawnTextColor() const;
    // 0 left, 1 right, 2 centred (the design's text alignments).
    quint32 alignment() const { return mAlignment; }
    void setAlignment(quint32 alignment) { mAlignment = alignment; }
    const QColor &backgroundColor() const { return mBackgroundColor; }
    void setBackgroundColor(const QColor &color) { mBackgroundColor = color; }
    bool isHighlighted() const { return mHighlighted; }
    void setHighlighted(bool highlighted) { mHighlighted = highlighted; }

    qreal maxAscender() const { return mMaxAscender; }
    void setMaxAscender(qreal ascender) { mMaxAscender = ascender; }
    qreal maxDescender() const { return mMaxDescender; } // negative
    void setMaxDescender(qreal descender) { mMaxDescender = descender; }
    qint32 numberOfLines() const { return mNumberOfLines; }
    void setNumberOfLines(qint32 lines) { mNumberOfLines = lines; }
    bool isEdited() const { return mEdited; }
    void setEdited(bool edited) { mEdited = edited; }
    quint32 type() const { return mType; }
    void setType(quint32 type) { mType = type; }
    qint32 sortOrder() const { return mSortOrder; } // -1 ascending, 1 descending, 0 none
    void setSortOrder(qint32 order) { mSortOrder = order; }
    quint32 sortRank() const { return mSortRank; }
    void setSortRank(quint32 rank) { mSortRank = rank; }
    const std::optional<QColor> &columnHeaderColor() const { return mColumnHeaderColor; }
    void setColumnHeaderColor(std::optional<QColor> color) { mColumnHeaderColor = std::move(color); }
    qreal columnHeaderColorAlpha() const { return mColumnHeaderColorAlpha; }
    void setColumnHeaderColorAlpha(qreal alpha) { mColumnHeaderColorAlpha = alpha; }
    const std::optional<QColor> &columnColor() const { return mColumnColor; }
    void setColumnColor(std::optional<QColor> color) { mColumnColor = std::move(color); }
    const std::optional<QColor> &horizontalLineColor() const { return mHorizontalLineColor; }
    void setHorizontalLineColor(std::optional<QColor> color) { mHorizontalLineColor = std::move(color); }
    quint32 horizontalLineThickness() const { return mHorizontalLineThickness; }
    void setHorizontalLineThickness(quint32 thickness) { mHorizontalLineThickness = thickness; }
    const std::optional<QColor> &verticalLineColor() const { return mVerticalLineColor; }
    void setVerticalLineColor(std::optional<QColor> color) { mVerticalLineColor = std::move(color); }
    quint32 verticalLineThickness() const { return mVerticalLineThickness; }
    void setVerticalLineThickness(quint32 thickness) { mVerticalLineThickness = thickness; }
    const std::optional<QColor> &contourColor() const { return mContourColor; }
    void setContourColor(std::optional<QColor> color) { mContourColor = std::move(color); }
    quint32 contourThickness() const { return mContourThickness; }
    void setContourThickness(quint32 thickness) { mContourThickness = thickness; }
    quint32 relief() const { return mRelief; }
    void setRelief(quint32 relief) { mRelief = relief; }
    bool columnsTitleEditable() const { return mColumnsTitleEditable; }
    void setColumnsTitleEditable(bool editable) { mColumnsTitleEditable = editable; }
    QVTableView *tableView() const { return mTableView; }
    void setTableView(QVTableView *table) { mTableView = table; }

    // --- measures
    qreal maxLineHeight() const { return mMaxAscender - mMaxDescender; }
    // The height of the title's first line in the cell's font ("Titres" for
    // an empty one).
    qreal defaultLineHeight() const;
    // 0 for an empty title, else its width plus 8.
    qreal defaultLineWidth() const;
    qreal needsFrameHeight() const { return mNumberOfLines * maxLineHeight() + 4; }
    // The font's descender, negative, as the shared metrics count it.
    static qreal fontDescender(const QFont &font);
    static QRectF contentRectForFrameRect(const QRectF &frame);
    static QSizeF frameSizeForContentSize(const QSizeF &size)
    {
        return {size.width() + 8, size.height() + 4};
    }
    static QSizeF contentSizeForFrameSize(const QSizeF &size)
    {
        return {size.width() - 8, size.height() - 4};
    }
    // The offset of the first line's top from the text rectangle's top, and
    // the line height.
    struct LineMetrics
    {
        qreal offsetToFirstLine = 0;
        qreal lineHeight = 0;
    };
    LineMetrics calcWithTextFrame(const QRectF &textFrame) const;
    LineMetrics calcWithTextFrame(const QRectF &textFrame, const QFont &font, qint32 lines) const;
    // The sort mark's rectangle (empty without sort order) and the title's.
    struct DrawingRects
    {
        QRectF image;
        QRectF text;
    };
    DrawingRects rectsForDrawingInFrame(const QRectF &frame) const;
    void setScaleFactor(qreal factor);

    // --- drawing
    void drawInteriorWithFrame(QPainter &painter, const QRectF &frame) const;
    void drawBackgroundWithFrame(QPainter &painter, const QRectF &frame, bool highlight) const;
    void drawTextAndImageWithFrame(QPainter &painter, const QRectF &frame) const;
    void drawStringInRect(QPainter &painter, const QRectF &textRect) const;
    // The image recoloured so that black, grey and white all become `color`;
    // the image itself without a colour.
    static QImage colorizedImage(const QImage &image, const std::optional<QColor> &color);

    QString description() const;

private:
    QString mStringValue;
    QFont mFont;
    QColor mTextColor = Qt::black;
    quint32 mAlignment = 2;
    QColor mBackgroundColor = QColor(0xe8, 0xe8, 0xe8);
    bool mHighlighted = false;

    qreal mMaxAscender = 0;
    qreal mMaxDescender = 0;
    qint32 mNumberOfLines = 0;
    bool mEdited = false;
    QVTableView *mTableView = nullptr;
    quint32 mType = kTypeUnset;
    std::optional<QColor> mColumnHeaderColor;
    qreal mColumnHeaderColorAlpha = 1;
    std::optional<QColor> mColumnColor;
    bool mColumnsTitleEditable = false;
    qint32 mSortOrder = 0;
    quint32 mSortRank = 0;
    std::optional<QColor> mHorizontalLineColor;
    quint32 mHorizontalLineThickness = 0;
    std::optional<QColor> mVerticalLineColor;
    quint32 mVerticalLineThickness = 0;
    std::optional<QColor> mContourColor;
    quint32 mContourThickness = 0;
    quint32 mRelief = 0;
};
