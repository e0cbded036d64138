/*
 * Turns attributed strings, a text plus runs of attributes, into a QTextDocument and back, and
 * uses its layout to measure, draw and shrink them. setDocumentText and textOfDocument are the two
 * directions; usedSize, fits, drawText and the cutting of paragraphs lay their text out in one
 * shared document. Each of them first replaces that document's content and then sets its text
 * width, since lines can be read only after both. What one call leaves there is overwritten by the
 * next, so results go out as values. fittedText combines measuring, scaling and cutting and hands
 * back a new attributed string for drawing.
 */
#include "graphics/QVLabelTextLayout.h"
#include "graphics/QVLabelTextTokenHandler.h"

#include "graphics/QVLabelTextTokenCell.h"
#include "graphics/QVPicture.h"
#include "values/gui/QVFontAdditions.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace {

// Sizes no text is set in are taken for the default size.
constexpr double kDefaultSize = 12;
constexpr double kMaxFontSize = 1000;
// A text that overflows its box is set no smaller than this before its
// paragraphs lose their ends.
constexpr qreal kSmallestScale = 2.0 / 3.0;

// The fonts of texts, made once per name and size: every label of a
// viewer sets the same few.
QFont fontOfValue(QVFontValue value)
{
    // A size out of range is replaced, not clamped: 0, -3 and 1001 all become 12. This comes
    // before the key is made, because a NaN equals nothing, itself included, and such an entry
    // would not be found again.
    if (!std::isfinite(value.size) || value.size <= 0 || value.size > kMaxFontSize)
        value.size = kDefaultSize;
    static QHash<QPair<QString, double>, QFont> fonts;
    const QPair<QString, double> key(value.name, value.size);
    if (const auto found = fonts.constFind(key); found != fonts.constEnd())
        return *found;
    // The table is emptied as a whole once it holds 257 fonts. Fonts are handed out by value, so
    // those already in use survive this.
    if (fonts.size() > 256)
        fonts.clear();
    return *fonts.insert(key, QVFontAdditions::qvFontFromValue(value));
}

// The platform's underline styles: the line in the low byte (1 single,
// 2 thick, 9 double), its pattern in the next (0x100 dots, 0x200 dashes,
// 0x300 dash and dot, 0x400 dash and two dots).
QTextCharFormat::UnderlineStyle underlineStyleOf(int style)
{
    // The pattern is looked at first and wins over the line: 0x102 gives plain dots, its thickness
    // lost. Without a known pattern a nonzero low byte gives one single line, so 2 and 9 look like
    // 1.
    switch (style & 0xf00) {
    case 0x100:
        return QTextCharFormat::DotLine;
    case 0x200:
        return QTextCharFormat::DashUnderline;
    case 0x300:
        return QTextCharFormat::DashDotLine;
    case 0x400:
        return QTextCharFormat::DashDotDotLine;
    default:
        return (style & 0xff) != 0 ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
    }
}

// The way back from underlineStyleOf. Qt's styles do not tell single from thick or double, so the
// low byte comes back as 1: 0x102 becomes a dotted line and returns as 0x101.
int platformUnderlineOf(QTextCharFormat::UnderlineStyle style)
{
    switch (style) {
    case QTextCharFormat::NoUnderline:
    case QTextCharFormat::SpellCheckUnderline: // the spell checker's, not the text's
        return 0;
    case QTextCharFormat::DotLine:
        return 0x101;
    case QTextCharFormat::DashUnderline:
        return 0x201;
    case QTextCharFormat::DashDotLine:
        return 0x301;
    case QTextCharFormat::DashDotDotLine:
        return 0x401;
    default:
        return 1;
    }
}

// Properties are set only for attributes the run has, the font excepted, because runOfCharFormat
// takes the presence of several of them as the sign that a run has the attribute. The opacity is a
// percentage; without one, or at 100, the colours keep their own alpha.
QTextCharFormat charFormatOf(const QVAttributedRun &run, std::optional<float> opacity)
{
    QTextCharFormat format;
    QFont font;
    if (run.hasFont) {
        font = fontOfValue(run.font);
    } else {
        font = QVLabelTextLayout::defaultFont();
    }
    // The font has to come first: with FontPropertiesAll it also writes underline and strikeout,
    // and would undo those set below. As it is written for runs without a font too, such runs read
    // back from the document with the default font as their own.
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    // Black matters only when an opacity has to be applied to a run without colour: at 40 it
    // becomes black with alpha 0.4. At full opacity such a run gets no foreground, and so reads
    // back without a colour.
    QColor colour = run.hasColor ? QVPicture::colorFromValue(run.color) : QColor(Qt::black);
    // The text graphic's opacity replaces the colours' own alpha.
    if (opacity && *opacity != 100)
        colour.setAlphaF(std::clamp(*opacity / 100.0f, 0.0f, 1.0f));
    if (run.hasColor || (opacity && *opacity != 100))
        format.setForeground(colour);
    if (!run.link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(run.link);
    }
    if (run.underline != 0)
        format.setUnderlineStyle(underlineStyleOf(run.underline));
    if (run.strikethrough != 0)
        format.setFontStrikeOut(true);
    if (run.hasBackgroundColor)
        format.setBackground(QVPicture::colorFromValue(run.backgroundColor));
    if (run.superscript != 0)
        format.setVerticalAlignment(run.superscript > 0 ? QTextCharFormat::AlignSuperScript
                                                        : QTextCharFormat::AlignSubScript);
    return format;
}

// No run, or a run without paragraph style, gives an empty format, which styleOfBlockFormat turns
// back into no style.
QTextBlockFormat blockFormatOf(const QVAttributedRun *run)
{
    QTextBlockFormat format;
    if (!run || !run->hasParagraphStyle)
        return format;
    const QVParagraphStyleValue &style = run->paragraphStyle;
    // Keeps layout arithmetic within bounds: NaN and infinities count as 0, the rest is held
    // between -100000 and 100000.
    const auto length = [](double value) {
        return std::isfinite(value) ? std::clamp(value, -1e5, 1e5) : 0.0;
    };
    // AlignAbsolute pins left and right to the sides of the page, also in right-to-left
    // paragraphs. AlignLeading has the same bit as AlignLeft, so this flag is what tells Left from
    // Natural when the format is read back.
    switch (style.alignment) {
    case QVParagraphStyleValue::Left:
        format.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        break;
    case QVParagraphStyleValue::Right:
        format.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        break;
    case QVParagraphStyleValue::Centre:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case QVParagraphStyleValue::Justified:
        format.setAlignment(Qt::AlignJustify);
        break;
    default:
        format.setAlignment(Qt::AlignLeading);
        break;
    }
    format.setLeftMargin(length(style.headIndent));
    format.setTextIndent(length(style.firstLineHeadIndent) - length(style.headIndent));
    // A tail indent of 0 or less counts from the trailing edge.
    if (style.tailIndent < 0)
        format.setRightMargin(-length(style.tailIndent));
    format.setTopMargin(length(style.paragraphSpacingBefore));
    format.setBottomMargin(length(style.paragraphSpacing));
    // A block format holds one line height rule, so the first that is set wins: multiple, then
    // minimum, then spacing. A multiple of 1.5 becomes 150 percent.
    if (style.lineHeightMultiple > 0)
        format.setLineHeight(length(style.lineHeightMultiple) * 100, QTextBlockFormat::ProportionalHeight);
    else if (style.minimumLineHeight > 0)
        format.setLineHeight(length(style.minimumLineHeight), QTextBlockFormat::MinimumHeight);
    else if (style.lineSpacing > 0)
        format.setLineHeight(length(style.lineSpacing), QTextBlockFormat::LineDistanceHeight);
    if (!style.tabStops.isEmpty()) {
        QList<QTextOption::Tab> tabs;
        for (const QVTextTabValue &tab : style.tabStops) {
            const QTextOption::TabType type =
                tab.alignment == QVParagraphStyleValue::Right    ? QTextOption::RightTab
                : tab.alignment == QVParagraphStyleValue::Centre ? QTextOption::CenterTab
                                                                 : QTextOption::LeftTab;
            tabs.append(QTextOption::Tab(length(tab.location), type));
        }
        format.setTabPositions(tabs);
    }
    return format;
}

// The way back from blockFormatOf. Any one of these properties makes a style; blockFormatOf sets
// the alignment for each style it is given, so even a style of zeros is found again.
std::optional<QVParagraphStyleValue> styleOfBlockFormat(const QTextBlockFormat &format)
{
    if (!format.hasProperty(QTextFormat::BlockAlignment) &&
        !format.hasProperty(QTextFormat::BlockLeftMargin) &&
        !format.hasProperty(QTextFormat::BlockRightMargin) && !format.hasProperty(QTextFormat::TextIndent) &&
        !format.hasProperty(QTextFormat::BlockTopMargin) &&
        !format.hasProperty(QTextFormat::BlockBottomMargin) && !format.hasProperty(QTextFormat::LineHeight) &&
        !format.hasProperty(QTextFormat::TabPositions))
        return std::nullopt;
    QVParagraphStyleValue style;
    // Absolute left and right are tested before the trailing side, and a plain AlignLeft falls
    // through to Natural, since without the flag it means the leading side.
    const Qt::Alignment alignment = format.alignment();
    if (alignment & Qt::AlignHCenter)
        style.alignment = QVParagraphStyleValue::Centre;
    else if (alignment & Qt::AlignJustify)
        style.alignment = QVParagraphStyleValue::Justified;
    else if ((alignment & Qt::AlignRight) && (alignment & Qt::AlignAbsolute))
        style.alignment = QVParagraphStyleValue::Right;
    else if ((alignment & Qt::AlignLeft) && (alignment & Qt::AlignAbsolute))
        style.alignment = QVParagraphStyleValue::Left;
    else if (alignment & Qt::AlignTrailing)
        style.alignment = QVParagraphStyleValue::Right;
    else
        style.alignment = QVParagraphStyleValue::Natural;
    // Undoes the split of the indents: margin 20 and text indent 15 give a head indent of 20 and a
    // first line at 35. A right margin of 30 becomes a tail indent of -30.
    style.headIndent = format.leftMargin();
    style.firstLineHeadIndent = format.leftMargin() + format.textIndent();
    style.tailIndent = format.rightMargin() > 0 ? -format.rightMargin() : 0;
    style.paragraphSpacingBefore = format.topMargin();
    style.paragraphSpacing = format.bottomMargin();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        style.lineHeightMultiple = format.lineHeight() / 100;
        break;
    case QTextBlockFormat::MinimumHeight:
        style.minimumLineHeight = format.lineHeight();
        break;
    case QTextBlockFormat::LineDistanceHeight:
        style.lineSpacing = format.lineHeight();
        break;
    default:
        break;
    }
    for (const QTextOption::Tab &tab : format.tabPositions())
        style.tabStops.append(
            {tab.position, tab.type == QTextOption::RightTab    ? int(QVParagraphStyleValue::Right)
                           : tab.type == QTextOption::CenterTab ? int(QVParagraphStyleValue::Centre)
                                                                : int(QVParagraphStyleValue::Left)});
    return style;
}

// Gives the attributes of a stretch of one format; the length is left to appendRun, and an
// attachment to textOfDocument. `base` fills in the font properties the format does not set
// itself.
QVAttributedRun runOfCharFormat(const QTextCharFormat &format, const std::optional<QVParagraphStyleValue> &style,
                                const QFont &base)
{
    QVAttributedRun run;
    // A run set only bold or italic (as pasted rich text often is) keeps
    // that too, in the document's own family and size.
    if (format.hasProperty(QTextFormat::FontFamilies) || format.hasProperty(QTextFormat::FontPointSize) ||
        format.hasProperty(QTextFormat::FontWeight) || format.hasProperty(QTextFormat::FontItalic)) {
        run.hasFont = true;
        run.font = QVFontAdditions::qvFontValueFromFont(format.font().resolve(base));
    }
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        run.hasColor = true;
        run.color = QVPicture::valueFromColor(format.foreground().color());
    }
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        run.link = format.anchorHref();
    // An underline style, even that of no underline, settles the matter; the older on-or-off
    // property counts only when no style is set.
    if (format.hasProperty(QTextFormat::TextUnderlineStyle))
        run.underline = platformUnderlineOf(format.underlineStyle());
    else if (format.hasProperty(QTextFormat::FontUnderline) && format.fontUnderline())
        run.underline = 1;
    if (format.hasProperty(QTextFormat::FontStrikeOut) && format.fontStrikeOut())
        run.strikethrough = 1;
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush) {
        run.hasBackgroundColor = true;
        run.backgroundColor = QVPicture::valueFromColor(format.background().color());
    }
    // Only the direction of a shift passes through the document: a superscript of 2 comes back as
    // 1, a subscript of -3 as -1.
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        run.superscript = 1;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        run.superscript = -1;
    if (style) {
        run.hasParagraphStyle = true;
        run.paragraphStyle = *style;
    }
    return run;
}

// Appends a run, joined to the last one when their attributes agree.
void appendRun(QVAttributedString &text, const QString &string, QVAttributedRun run)
{
    // An empty string would make a run of length 0, which holds no character and would only keep
    // its neighbours from joining.
    if (string.isEmpty())
        return;
    text.string += string;
    run.length = int(string.size());
    // Attachments stay apart even when they agree, one run for each object. For the others the
    // length is made equal before comparing, so that only attributes decide: runs of 3 and 4 alike
    // characters become one of 7.
    if (!text.runs.isEmpty() && !run.hasAttachment && !text.runs.last().hasAttachment) {
        QVAttributedRun &last = text.runs.last();
        QVAttributedRun same = run;
        same.length = last.length;
        if (same == last) {
            last.length += run.length;
            return;
        }
    }
    text.runs.append(run);
}

// The line separator is left out on purpose of the text: it breaks a line within a paragraph and
// must stay in the piece rather than open a new block.
bool isBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

// The height of the lines of the laid-out document that fit wholly in
// `height`; `cut` tells whether a line did not.
qreal fittingHeight(QTextDocument &document, qreal height, bool *cut)
{
    // Adds up nothing but takes the lowest bottom edge that fits, measured from the document's
    // top. Three lines of 14 in a height of 30 end at 14, 28 and 42: the result is 28 with `cut`
    // set. When the first line is too high, the result is 0. The document must have its text width
    // by now.
    qreal fitting = 0;
    *cut = false;
    for (QTextBlock block = document.begin(); block.isValid() && !*cut; block = block.next()) {
        const QTextLayout *layout = block.layout();
        const qreal top = layout->position().y();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal bottom = top + line.y() + line.height();
            // The small allowance keeps rounding in the layout from rejecting a line that fills
            // the height exactly.
            if (bottom > height + 0.001) {
                *cut = true;
                break;
            }
            fitting = std::max(fitting, bottom);
        }
    }
    return fitting;
}

// Made and prepared at the first call, then used again and again, which spares a new document for
// each label. A function holding this reference must not call another that lays out text and then
// go on reading lines.
QTextDocument &sharedDocument()
{
    // Parented to the application, so that it goes before the fonts do.
    static QTextDocument *document = [] {
        auto *made = new QTextDocument(QCoreApplication::instance());
        QVLabelTextLayout::prepareDocument(*made);
        return made;
    }();
    return *document;
}

} // namespace

namespace QVLabelTextLayout {

QFont defaultFont()
{
    static const QFont font =
        QVFontAdditions::qvFontFromValue(QVFontValue{QStringLiteral("Helvetica"), 12, 0});
    return font;
}

// To be called once for a document before setDocumentText puts tokens into it: the handler gives
// the object characters their size and drawing. Without the margin of 0, measured sizes would
// include a border, and without the wrap mode a long word would run past the width instead of
// breaking.
void prepareDocument(QTextDocument &document)
{
    document.setDocumentMargin(0);
    document.setUndoRedoEnabled(false);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setDefaultFont(defaultFont());
    document.documentLayout()->registerHandler(kTokenObjectType, new QVLabelTextTokenHandler(&document));
}

// Replaces the whole content. Run lengths count UTF-16 units from the start of the string, and
// only characters that a run covers are inserted; a text without runs gets one run over all of it,
// without attributes.
void setDocumentText(QTextDocument &document, const QVAttributedString &text, std::optional<float> opacity)
{
    document.clear();
    QTextCursor cursor(&document);
    QList<QVAttributedRun> runs = text.runs;
    if (runs.isEmpty() && !text.string.isEmpty())
        runs.append(QVAttributedRun{.length = int(text.string.size())});
    cursor.beginEditBlock();
    // The document starts with one block already, so the first paragraph's style is set on it; the
    // later ones bring theirs with insertBlock.
    cursor.setBlockFormat(blockFormatOf(runs.isEmpty() ? nullptr : &runs.first()));
    int position = 0;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QVAttributedRun &run = runs[r];
        const QString piece = text.string.mid(position, run.length);
        QTextCharFormat format = charFormatOf(run, opacity);
        if (run.hasAttachment) {
            // Every character of an attachment run stands for its object.
            QTextCharFormat object = format;
            object.setObjectType(kTokenObjectType);
            object.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            object.setProperty(kTokenCellProperty, QVariant::fromValue(run.attachment.cell));
            if (opacity)
                object.setProperty(kTokenOpacityProperty, double(*opacity));
            // One object character goes in for each character of the run, whatever the string
            // holds there, so positions keep matching the run's length.
            for (qsizetype i = 0; i < piece.size(); ++i)
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
        } else {
            // Cuts the piece at its breaks. For "a\r\nb\n" it inserts "a", takes both characters
            // of the pair as one break, inserts "b" and opens a third, empty paragraph.
            qsizetype start = 0;
            for (qsizetype i = 0; i < piece.size(); ++i) {
                if (!isBreak(piece[i]))
                    continue;
                cursor.insertText(piece.mid(start, i - start), format);
                if (piece[i] == QLatin1Char('\r') && i + 1 < piece.size() &&
                    piece[i + 1] == QLatin1Char('\n'))
                    ++i;
                // The next paragraph takes the style of its first character.
                const QVAttributedRun *next =
                    i + 1 < piece.size() || r + 1 >= runs.size() ? &run : &runs[r + 1];
                // The character format goes to the block as well, so that an empty paragraph keeps
                // a font, which textOfDocument reads from there.
                cursor.insertBlock(blockFormatOf(next), format);
                start = i + 1;
            }
            cursor.insertText(piece.mid(start), format);
        }
        position += run.length;
    }
    cursor.endEditBlock();
}

// The way back from setDocumentText. Paragraph breaks all become "\n", and each run of a paragraph
// carries that paragraph's style.
QVAttributedString textOfDocument(const QTextDocument &document)
{
    QVAttributedString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const std::optional<QVParagraphStyleValue> style = styleOfBlockFormat(block.blockFormat());
        // Holds the format for the paragraph's end: that of its last fragment or, in an empty
        // paragraph, that of the block itself.
        QTextCharFormat last = block.charFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            last = format;
            QVAttributedRun run = runOfCharFormat(format, style, document.defaultFont());
            if (format.objectType() == kTokenObjectType) {
                run.hasAttachment = true;
                run.attachment.cell = qvariant_cast<QVCodingPtr>(format.property(kTokenCellProperty));
                // Neighbouring objects of one format can come as a single fragment; taken one by
                // one, each gets its own run of length 1.
                for (qsizetype i = 0; i < fragment.length(); ++i)
                    appendRun(text, QString(QChar::ObjectReplacementCharacter), run);
            } else {
                appendRun(text, fragment.text(), run);
            }
        }
        // The last block ends the text without a break, so "a\nb", two blocks, comes back with one
        // "\n" and not two.
        if (block.next().isValid()) {
            // A paragraph's end leads nowhere.
            QVAttributedRun end = runOfCharFormat(last, style, document.defaultFont());
            end.link.clear();
            appendRun(text, QStringLiteral("\n"), end);
        }
    }
    return text;
}

// The width returned is what the lines need, which can be less than `width`. An empty text gives a
// default QSizeF, which is -1 by -1 and thus invalid, not 0 by 0.
QSizeF usedSize(const QVAttributedString &text, qreal width)
{
    if (text.string.isEmpty())
        return {};
    QTextDocument &document = sharedDocument();
    setDocumentText(document, text);
    document.setTextWidth(width);
    return QSizeF(document.idealWidth(), document.size().height());
}

namespace {

Qt::PenStyle underlinePenOf(QTextCharFormat::UnderlineStyle style)
{
    switch (style) {
    case QTextCharFormat::DotLine:
        return Qt::DotLine;
    case QTextCharFormat::DashUnderline:
        return Qt::DashLine;
    case QTextCharFormat::DashDotLine:
        return Qt::DashDotLine;
    case QTextCharFormat::DashDotDotLine:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

// Characters [from, to) of a line, of one format, that the clip cuts: their
// background and lines are drawn whole (the clip hides what lies outside),
// their glyphs only where they meet the clip. A printer writes every glyph
// it is given into the page's text, whether the clip shows it or not.
void drawSeenGlyphs(QPainter &painter, const QTextLine &line, const QPointF &origin, int from, int to,
                    const QTextCharFormat &format, const QPainterPath &clip)
{
    // In right-to-left text the end lies left of the start, hence the smaller of the two as the
    // left edge and the absolute difference as the width.
    const qreal left = origin.x() + line.cursorToX(from), right = origin.x() + line.cursorToX(to);
    const QRectF band(std::min(left, right), origin.y() + line.y(), std::abs(right - left), line.height());
    if (format.background().style() != Qt::NoBrush)
        painter.fillRect(band, format.background());
    const QColor colour =
        format.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : format.foreground().color();
    for (QGlyphRun run : line.glyphRuns(from, to - from)) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        QList<quint32> seenIndexes;
        QList<QPointF> seenPositions;
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            // A glyph's bounds are relative to its own place on the baseline, so they are moved by
            // its position and the block's origin before meeting the clip. Glyphs without ink,
            // such as spaces, are dropped here.
            const QRectF glyph = run.rawFont().boundingRect(indexes[i]).translated(origin + positions[i]);
            if (!glyph.isEmpty() && clip.intersects(glyph)) {
                seenIndexes.append(indexes[i]);
                seenPositions.append(positions[i]);
            }
        }
        if (seenIndexes.isEmpty())
            continue;
        run.setGlyphIndexes(seenIndexes);
        run.setPositions(seenPositions);
        // The run would otherwise draw its own lines along the glyphs that are left; they are
        // drawn once below, over the whole stretch.
        run.setUnderline(false);
        run.setOverline(false);
        run.setStrikeOut(false);
        painter.setPen(colour);
        painter.drawGlyphRun(origin, run);
    }
    const QFontMetricsF metrics(format.font());
    // The font's distances count from the baseline: the underline lies below it and is added,
    // strikeout and overline lie above it and are subtracted.
    const qreal baseline = origin.y() + line.y() + line.ascent();
    QPen pen(colour, std::max<qreal>(metrics.lineWidth(), 0.5));
    const auto rule = [&](qreal y) { painter.drawLine(QPointF(band.left(), y), QPointF(band.right(), y)); };
    painter.save();
    if (format.underlineStyle() != QTextCharFormat::NoUnderline || format.fontUnderline()) {
        pen.setStyle(underlinePenOf(format.underlineStyle()));
        painter.setPen(pen);
        rule(baseline + metrics.underlinePos());
    }
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    if (format.fontStrikeOut())
        rule(baseline - metrics.strikeOutPos());
    if (format.fontOverline())
        rule(baseline - metrics.overlinePos());
    painter.restore();
}

// The laid-out document within `area`, when the painter's clip does not hold
// it all: a line the clip leaves out is not drawn, a line it cuts has only
// the glyphs it meets drawn, so that a page printed to a file holds as text
// what its reader sees and nothing else.
void drawSeenLines(QPainter &painter, const QTextDocument &document, const QRectF &area,
                   const QPainterPath &clip)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        const QPointF origin = layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF box = line.rect().translated(origin);
            // Leaves out lines below the fitting height: they start at or under the lower edge of
            // `area`, and rectangles that only touch do not intersect.
            if (!box.intersects(area))
                continue;
            // The text's own extent decides, not the full line box, so a short line whose empty
            // end alone meets the clip is skipped. An empty line has no extent and uses its box.
            const QRectF inked = line.naturalTextRect().translated(origin);
            if (!clip.intersects(inked.isEmpty() ? box : inked))
                continue;
            const int start = line.textStart(), end = start + line.textLength();
            // The stretches of one format this line holds.
            QList<std::pair<std::pair<int, int>, QTextCharFormat>> stretches;
            bool holdsObject = false;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid())
                    continue;
                // Fragments count from the start of the document, lines from the start of their
                // block. In a block at 100, a fragment at 104 of length 10 covers 4 to 14; on a
                // line from 8 to 20 that leaves 8 to 14.
                const int from = std::max(fragment.position() - block.position(), start);
                const int to = std::min(fragment.position() - block.position() + fragment.length(), end);
                if (from >= to)
                    continue;
                holdsObject = holdsObject || fragment.charFormat().isImageFormat() ||
                              fragment.charFormat().objectType() != QTextFormat::NoObject;
                stretches.append({{from, to}, fragment.charFormat()});
            }
            if (holdsObject || clip.contains(inked.isEmpty() ? box : inked)) {
                // Wholly seen (or holding a field, which only the editors
                // show): as the document draws it.
                painter.setPen(Qt::black);
                // Text without a colour is drawn with the painter's pen, which drawSeenGlyphs may
                // have left in another colour; hence the black set just before.
                line.draw(&painter, origin);
                continue;
            }
            for (const auto &[range, format] : stretches)
                drawSeenGlyphs(painter, line, origin, range.first, range.second, format, clip);
        }
    }
}

} // namespace

void drawText(QPainter &painter, const QVAttributedString &text, const QRectF &rect, quint32 verticalAlign,
              float opacity)
{
    // Written as a negated comparison so that a NaN width or height also ends here.
    if (text.string.isEmpty() || !(rect.width() > 0) || !(rect.height() > 0))
        return;
    QTextDocument &document = sharedDocument();
    setDocumentText(document, text, opacity);
    document.setTextWidth(rect.width());
    // Only whole lines that fit the height are shown, as a text container
    // of that height would lay them out.
    bool cut = false;
    const qreal fitting = fittingHeight(document, rect.height(), &cut);
    if (fitting <= 0)
        return;
    qreal y = rect.y();
    // With a height of 50 and lines filling 28, 22 are left: 1 moves the text down by 22 to the
    // bottom, 2 by 11 to the middle, other values leave it at the top. Rounding down keeps the
    // shift a whole number.
    const qreal room = rect.height() - fitting;
    if (room > 0) {
        if (verticalAlign == 1)
            y += room;
        else if (verticalAlign == 2)
            y += std::floor(room / 2);
    }
    painter.save();
    painter.translate(rect.x(), y);
    // The clip hides the first line that does not fit. It reaches one width further on either
    // side, so that glyphs leaning out of the box sideways are not shaved off.
    if (cut)
        painter.setClipRect(QRectF(-rect.width(), 0, 3 * rect.width(), fitting), Qt::IntersectClip);
    const QRectF area(0, 0, rect.width(), fitting);
    if (painter.hasClipping()) {
        // A text the clip cuts (a label's edge): only what shows is drawn.
        if (!painter.transform().isInvertible()) {
            // The clip path is given in the painter's own coordinates, which needs the inverse of
            // the transform. One that flattens the text to nothing has none, and nothing would
            // show.
            painter.restore();
            return;
        }
        const QPainterPath clip = painter.clipPath();
        if (!clip.contains(area)) {
            drawSeenLines(painter, document, area, clip);
            painter.restore();
            return;
        }
    }
    // The context starts with the application's palette, whose text colour may be light; black is
    // set so that uncoloured text looks the same under each theme.
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = QRectF(0, 0, rect.width(), fitting);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

// Only the height can fail, as lines wrap to the width even inside a word. An empty text fits any
// room.
bool fits(const QVAttributedString &text, const QSizeF &room)
{
    if (text.string.isEmpty())
        return true;
    QTextDocument &document = sharedDocument();
    setDocumentText(document, text);
    document.setTextWidth(room.width());
    bool cut = false;
    fittingHeight(document, room.height(), &cut);
    return !cut;
}

// Scales font sizes only; indents, paragraph spacing and tab stops stay as they are. Each run
// leaves with a font of its own, as a run without one would be set in the default size again.
QVAttributedString scaledText(const QVAttributedString &text, qreal scale)
{
    QVAttributedString scaled = text;
    QList<QVAttributedRun> &runs = scaled.runs;
    if (runs.isEmpty() && !scaled.string.isEmpty())
        runs.append(QVAttributedRun{.length = int(scaled.string.size())});
    for (QVAttributedRun &run : runs) {
        // The font a run shows: its own, or the default one.
        QVFontValue font = run.hasFont ? run.font : QVFontValue{defaultFont().family(), kDefaultSize, 0};
        // The same replacement as in fontOfValue, needed before scaling: a size of 1200 is shown
        // as 12, but two thirds of it, 800, would pass the check there and make the text grow.
        if (!std::isfinite(font.size) || font.size <= 0 || font.size > kMaxFontSize)
            font.size = kDefaultSize;
        font.size *= scale;
        run.hasFont = true;
        run.font = font;
        // A token's value set in a font of its own: a new cell of that
        // font made smaller, the text's own cell staying as it is.
        if (run.hasAttachment)
            if (const auto token = std::dynamic_pointer_cast<QVLabelTextTokenCell>(run.attachment.cell))
                if (const std::optional<QFont> own = token->textFont()) {
                    QFont smaller = *own;
                    smaller.setPointSizeF(own->pointSizeF() * scale);
                    const QVLabelTextTokenCellPtr copy = token->mutableCopyCell();
                    copy->setTextFont(smaller);
                    run.attachment.cell = copy;
                }
    }
    return scaled;
}

namespace {

// The text with every paragraph that takes more than one line in `width`
// cut to its first line, ended by "…".
QVAttributedString textOnOneLineAParagraph(const QVAttributedString &text, qreal width)
{
    QTextDocument &document = sharedDocument();
    setDocumentText(document, text);
    document.setTextWidth(width);
    const QString ellipsis(QChar(0x2026));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Asking for the block's rectangle makes the layout catch up to this block; without it the
        // line count could date from before the last change.
        document.documentLayout()->blockBoundingRect(block);
        if (block.layout()->lineCount() <= 1)
            continue;
        // Starts with what the first line held and gives up a character at a time until the
        // ellipsis fits as well. "Long title here", broken after "Long title ", has keep at 11;
        // the space goes, and "Long title…" is tried. If that still wraps, the next pass cuts from
        // 9, taking the old ellipsis along. The loop ends at the latest when nothing is left to
        // keep.
        int keep = block.layout()->lineAt(0).textLength();
        while (keep > 0) {
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + keep);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            // Read before the removal, while the paragraph's last character is still there to give
            // the ellipsis its format.
            const QTextCharFormat format = cursor.charFormat();
            cursor.removeSelectedText();
            // No space hangs before the ellipsis.
            while (keep > 0 && block.text().at(keep - 1).isSpace()) {
                cursor.deletePreviousChar();
                --keep;
            }
            cursor.insertText(ellipsis, format);
            document.documentLayout()->blockBoundingRect(block);
            if (block.layout()->lineCount() <= 1)
                break;
            --keep;
        }
    }
    return textOfDocument(document);
}

// The largest scale in [low, high] at which the text fits, by halving the
// interval; `low` when none does.
qreal largestFittingScale(const QVAttributedString &text, const QSizeF &room, qreal low, qreal high)
{
    // `low` is taken as given and not tested; it moves up only to scales that fitted. Ten halvings
    // narrow the span from two thirds to 1 down to about 0.0003, at the cost of one layout each.
    for (int step = 0; step < 10; ++step) {
        const qreal middle = (low + high) / 2;
        if (fits(scaledText(text, middle), room))
            low = middle;
        else
            high = middle;
    }
    return low;
}

} // namespace

// Three steps, each tried only when the one before fails: smaller fonts, one line for each
// paragraph, then smaller still. Text that fits, or a room without area, returns unchanged.
QVAttributedString fittedText(const QVAttributedString &text, const QSizeF &room)
{
    if (text.string.isEmpty() || !(room.width() > 0) || !(room.height() > 0) || fits(text, room))
        return text;
    // Smaller first, down to two thirds of the size.
    if (fits(scaledText(text, kSmallestScale), room))
        return scaledText(text, largestFittingScale(text, room, kSmallestScale, 1));
    // Then the paragraphs that still wrap keep one line each.
    const QVAttributedString smallest = scaledText(text, kSmallestScale);
    // Cut at the smallest scale, where the first lines hold the most characters, so that as little
    // as possible is lost.
    const QVAttributedString cut = textOnOneLineAParagraph(smallest, room.width());
    if (fits(cut, room))
        return cut;
    // More lines than the height holds: smaller still, whatever it takes.
    const qreal scale = largestFittingScale(cut, room, 0.05, 1);
    // This scale applies on top of the two thirds: 12 became 8 and may go down to 0.4. If even
    // that is too high, it is returned all the same, and drawText shows the whole lines that fit.
    return scaledText(cut, scale);
}

// True for an empty text too. A token's object character is not a space, so a text holding only a
// token is not blank.
bool isBlank(const QVAttributedString &text)
{
    for (QChar c : text.string)
        if (!c.isSpace())
            return false;
    return true;
}

// Leaves the runs empty; setDocumentText and scaledText then treat the string as one run in the
// default font.
QVAttributedString plainText(const QString &string)
{
    return QVAttributedString{string, {}};
}

} // namespace QVLabelTextLayout
