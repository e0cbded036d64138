#pragma once
// What the two kinds of tokens of label and sheet texts share: a token is
// one attachment character (U+FFFC) of the text whose attachment holds a
// token cell. The cell carries the name it shows, the font and colour in
// which its value is set when a row is merged, and the opacity with which it
// draws itself as a small rounded pill. The column token
// (QVLabelTextAttachmentCell) names a column of the list, the function
// token (QVLabelTextFunctionAttachmentCell) a label-text function.
//
// The tokens' menus and hovering belong to the token text view of the
// label editor; the flag and the drawing of the hovered state are here.

#include "platform/QVCoding.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QVLabelTextView;
class QVLabelTextTokenCell;
using QVLabelTextTokenCellPtr = std::shared_ptr<QVLabelTextTokenCell>;

class QVLabelTextTokenCell : public QVCoding
{
public:
    // Archive keys both kinds write.
    static constexpr QLatin1StringView kTitleContentsKey{"NSContents"};
    static constexpr QLatin1StringView kFontKey{"QVLabelText_Font"};
    static constexpr QLatin1StringView kColorKey{"QVLabelText_Color"};

    ~QVLabelTextTokenCell() override;

    // The font of new tokens: the system font at the small system size.
    static QFont defaultTextFont();

    QString title() const { return mTitle; }
    void setTitle(const QString &title) { mTitle = title; }
    // Font and colour of the shown name and of the merged value; either may
    // be none.
    std::optional<QFont> textFont() const { return mTextFont; }
    void setTextFont(const std::optional<QFont> &font) { mTextFont = font; }
    QColor textColor() const { return mTextColor; }
    void setTextColor(const QColor &color) { mTextColor = color; }
    // 0 to 100; the text graphic draws its tokens with its own opacity.
    float opacity() const { return mOpacity; }
    void setOpacity(float opacity) { mOpacity = opacity; }
    // The pointer is over the token (the token text view sets it).
    bool mouseEntered() const { return mMouseEntered; }
    void setMouseEntered(bool entered) { mMouseEntered = entered; }
    // The view the token was last bound to.
    QVLabelTextView *textView() const;
    virtual void setTextView(QVLabelTextView *view);

    // The pill's size: the name's size in the text font, 30 wider and 4
    // higher. In a line it sits 6 points below the baseline.
    QSizeF cellSize() const;
    static constexpr qreal kBelowBaseline = 6;
    // Draws the pill and its name in `frame`, at the opacity given (the
    // token's own when none is given).
    void drawWithFrame(QPainter &painter, const QRectF &frame,
                       std::optional<float> opacity = std::nullopt) const;

    // A new token of the same kind and values, opacity 100, no view.
    virtual QVLabelTextTokenCellPtr copyCell() const = 0;
    // The same, bound to the view of the token it copies.
    virtual QVLabelTextTokenCellPtr mutableCopyCell() const = 0;

    QStringList archiveClassChain() const override;

protected:
    QVLabelTextTokenCell();
    void encodeCommonWithCoder(QVKeyedArchiver &coder) const;
    // Font and colour, with their defaults when the archive has none.
    void initCommonWithCoder(QVKeyedUnarchiver &coder);
    void copyCommonInto(QVLabelTextTokenCell &copy) const;

    QString mTitle;
    std::optional<QFont> mTextFont;
    QColor mTextColor;
    float mOpacity = 100;
    bool mMouseEntered = false;
    QPointer<QVLabelTextView> mTextView;
};
