#pragma once
// How the texts of designs are laid out and drawn: one shared QTextDocument
// measures and draws every text graphic, so that the editor canvas, the
// viewers, printing and images set a text the same way. A text is the
// archived rich-text value (QVAttributedString: runs of font, colour and
// paragraph style, tokens as attachment characters), put into a document
// just before it is measured or drawn.
//
// Tokens are inline objects of the document (QTextObjectInterface): a
// column or function token draws as a rounded pill with its name.
// Attachments that are not tokens keep their place with no size.

#include "platform/QVFoundationValues.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QTextFormat>

#include <memory>
#include <optional>

class QPainter;
class QTextDocument;

namespace QVLabelTextLayout {

inline constexpr int kTokenObjectType = QTextFormat::UserObject + 1;
inline constexpr int kTokenCellProperty = QTextFormat::UserProperty + 1;
inline constexpr int kTokenOpacityProperty = QTextFormat::UserProperty + 2;

// The font of runs that name none.
QFont defaultFont();

// A document ready for texts: no margin, words wrapped (long words broken
// anywhere), tokens drawn.
void prepareDocument(QTextDocument &document);
// Puts a text into a prepared document; tokens and coloured runs take the
// opacity when one is given.
void setDocumentText(QTextDocument &document, const QVAttributedString &text,
                     std::optional<float> opacity = std::nullopt);
// The text a document holds, tokens included.
QVAttributedString textOfDocument(const QTextDocument &document);

// The text laid out in a width: the width of its widest line and its
// height, in points; the empty size for an empty text.
QSizeF usedSize(const QVAttributedString &text, qreal width);
// Draws the text in a rectangle: laid out in its width, only the lines that
// fit its height wholly, moved down by the vertical alignment (0 top, 1
// bottom, 2 centred, the latter to a whole point).
void drawText(QPainter &painter, const QVAttributedString &text, const QRectF &rect, quint32 verticalAlign,
              float opacity);

// Whether every line of the text laid out in the room's width fits its
// height.
bool fits(const QVAttributedString &text, const QSizeF &room);
// A copy of the text set `scale` times its size, the fonts of its tokens'
// values too.
QVAttributedString scaledText(const QVAttributedString &text, qreal scale);
// The text made to show every line in the room, with the fonts it is
// really set in: unchanged when it fits; else set smaller, down to two
// thirds of its size; else, at that size, each paragraph that still wraps
// cut to its first line and ended by "…"; else smaller still. A line is
// shortened or made small, never lost.
QVAttributedString fittedText(const QVAttributedString &text, const QSizeF &room);

// Helpers on texts.
bool isBlank(const QVAttributedString &text);
// A plain text in the default font and black.
QVAttributedString plainText(const QString &string);

} // namespace QVLabelTextLayout
