// The HTML page's style sheet: the list's current style turned into one
// paragraph rule and one cell rule per column and run of rows, the table's
// contour, and the reliefs laid under the header and the row kinds.
#include "io/QVHTMLExport.h"

#include "model/QVList.h"
#include "model/QVStyleAttributes.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

using A = QVStyleAttributes;

// The two overloads differ only in the key's type: the style's constants come as Latin-1 views,
// while computedKind() puts its keys together as QString.
QVariant attribute(const QVList &list, QLatin1StringView key)
{
    return list.currentStyleAttribute(QString(key));
}

QVariant attribute(const QVList &list, const QString &key)
{
    return list.currentStyleAttribute(key);
}

bool isOn(const QVList &list, QLatin1StringView key)
{
    return A::isOn(attribute(list, key));
}

// "#" and six hexadecimal digits, as the program writes colours for HTML:
// each component taken to 16 bits, then to 8 without rounding up. A
// component that is no number reads as 0.
QString hex(const QVColorValue &color)
{
    const auto channel = [](double v) {
        // The test for a finite number comes before lround(), whose result for one that is not
        // finite is unspecified. For 0.5 the 16-bit value is 32768, and 32768 * 255 / 65535 cuts
        // down to 127, written 7F. The largest product, 65535 * 255, still fits an unsigned 32-bit
        // integer.
        const uint wide = std::isfinite(v) ? uint(std::lround(std::clamp(v, 0.0, 1.0) * 65535)) : 0u;
        return wide * 255u / 65535u;
    };
    // A white-space colour holds its value in one component, so that one is written three times.
    // The colour's alpha is not written.
    const bool white = color.isWhiteSpace();
    return QStringLiteral("#%1%2%3")
        .arg(channel(white ? color.white : color.red), 2, 16, QLatin1Char('0'))
        .arg(channel(white ? color.white : color.green), 2, 16, QLatin1Char('0'))
        .arg(channel(white ? color.white : color.blue), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Brings a grey to three equal components, so that blended() can mix it with any colour component
// by component.
QVColorValue rgbOf(const QVColorValue &color)
{
    return color.isWhiteSpace() ? QVColorValue::rgb(color.white, color.white, color.white, color.alpha) : color;
}

// `from` blended towards `to` by the fraction.
QVColorValue blended(const QVColorValue &from, const QVColorValue &to, double fraction)
{
    const QVColorValue a = rgbOf(from), b = rgbOf(to);
    // Kept between 0 and 1, so a percentage out of range ends at one of the two colours instead of
    // passing beyond it.
    const double f = std::clamp(fraction, 0.0, 1.0);
    // From white (1) towards black (0) by 0.25, each component is 1 + (0 - 1) * 0.25 = 0.75. The
    // result is opaque whatever the alphas of the two colours.
    return QVColorValue::rgb(a.red + (b.red - a.red) * f, a.green + (b.green - a.green) * f,
                             a.blue + (b.blue - a.blue) * f, 1.0);
}

// A length of the style sheet; one that is no number is written 0.
QString number(double value)
{
    // QString::number() writes a dot for the decimals whatever the locale, as CSS needs; it would
    // write "nan" or "inf" for the values replaced by 0 here.
    return QString::number(std::isfinite(value) ? value : 0.0, 'f', 1);
}

// The weight a face's name says, by the words it holds; the first that
// matches counts ("SemiBold" is not "Bold", "ExtraLight" not "Light").
struct FaceWord
{
    QLatin1StringView word;
    int weight; // 0: the word says nothing of the weight
    bool italic;
};
// The words are lower case because PageFont::of() lowers the face before it looks. A new word must
// stand before any shorter word it contains, as "semibold" stands before "bold". Words of weight
// 400 leave the default as it is, so a later match can still set the weight.
constexpr FaceWord kFaceWords[] = {
    {QLatin1StringView("italic"), 0, true},        {QLatin1StringView("oblique"), 0, true},
    {QLatin1StringView("thin"), 100, false},       {QLatin1StringView("hairline"), 100, false},
    {QLatin1StringView("extralight"), 200, false}, {QLatin1StringView("ultralight"), 200, false},
    {QLatin1StringView("light"), 300, false},      {QLatin1StringView("book"), 400, false},
    {QLatin1StringView("regular"), 400, false},    {QLatin1StringView("roman"), 400, false},
    {QLatin1StringView("medium"), 500, false},     {QLatin1StringView("semibold"), 600, false},
    {QLatin1StringView("demibold"), 600, false},   {QLatin1StringView("extrabold"), 800, false},
    {QLatin1StringView("ultrabold"), 800, false},  {QLatin1StringView("bold"), 700, false},
    {QLatin1StringView("black"), 900, false},      {QLatin1StringView("heavy"), 900, false},
};

// What a family's name may hold in the style sheet: letters, digits and the
// marks that go with them, spaces, "-", "_" and ".", at most this many
// characters. Nothing else of a stored name reaches the page: a name that
// a document from elsewhere carries could otherwise end its string, its
// rule or the style element itself.
constexpr qsizetype kMostFamilyCharacters = 100;

QString familyForPage(const QString &name)
{
    QString family;
    family.reserve(std::min(name.size(), kMostFamilyCharacters));
    for (const QChar ch : name) {
        // Other characters are dropped, not replaced: "Foo (Bar)" becomes "Foo Bar". The walk goes
        // by UTF-16 unit, and a surrogate half is no letter, so characters stored as two units are
        // dropped as well.
        if (ch.isLetterOrNumber() || ch.isMark() || ch == u'-' || ch == u'_' || ch == u'.')
            family += ch;
        else if (ch.isSpace())
            family += u' ';
        // The limit counts the spaces too, before simplified() folds them, so the returned name
        // can be shorter than the limit but not longer.
        if (family.size() >= kMostFamilyCharacters)
            break;
    }
    // Trims the ends and folds runs of spaces into one. A name of which nothing is left comes back
    // empty, and PageFont::of() takes that as no font.
    return family.simplified();
}

// A font as a page names it: the family the system knows it by, its size,
// and the weight and slant its face says. A stored font is named as its
// PostScript name ("Helvetica-BoldOblique": Helvetica, bold and slanted;
// "DejaVuSans-Bold": the family "DejaVu Sans" where the system has it).
struct PageFont
{
    // Has passed through familyForPage(), so it holds no quotation mark and declaration() can set
    // it between quotes as it is.
    QString family;
    double size = 12;
    int weight = 400;
    bool italic = false;
    // Semibold, at 600, already counts as bold for the flags of the page; declaration() still
    // writes the exact weight.
    bool bold() const { return weight >= 600; }

    // Gives nothing for a missing font, an empty name or a name with nothing that may be written.
    // The callers then fall back to the list's text font, and after that to kDefaultFont.
    static std::optional<PageFont> of(const std::optional<QVFontValue> &font,
                                      const QVHTMLExport::FamilyFinder &systemFamily)
    {
        if (!font || font->name.isEmpty())
            return std::nullopt;
        PageFont page;
        // A size that is zero, negative, above 1000 or no number becomes 12, so the line heights
        // worked out from it stay usable.
        page.size = std::isfinite(font->size) && font->size > 0 && font->size <= 1000 ? font->size : 12.0;
        QString family = font->name;
        const qsizetype dash = family.lastIndexOf(u'-');
        // The last dash parts family from face. A dash in first place does not count, since
        // cutting there would leave an empty family.
        if (dash > 0) {
            const QString face = family.mid(dash + 1).toLower();
            bool named = false;
            // The loop goes through all the words, because a face can hold both a slant and a
            // weight: "boldoblique" matches "oblique" and then "bold", giving italic and 700. For
            // "semibold" the weight is already 600 when "bold" matches too, so it stays 600.
            for (const FaceWord &word : kFaceWords) {
                if (!face.contains(word.word))
                    continue;
                named = true;
                page.italic = page.italic || word.italic;
                if (word.weight > 0 && page.weight == 400)
                    page.weight = word.weight;
            }
            // The part after the dash is cut only if some word was recognised; otherwise the dash
            // may belong to the family, and the whole name is kept.
            if (named)
                family.truncate(dash);
        }
        // The finder may be unset. It is asked for the name without its face, and an empty answer
        // keeps the stored name.
        if (systemFamily) {
            const QString known = systemFamily(family);
            if (!known.isEmpty())
                family = known;
        }
        // Done after the finder's answer, so that a family the system returns goes through the
        // same filter as a stored one.
        page.family = familyForPage(family);
        if (page.family.isEmpty())
            return std::nullopt;
        return page;
    }
    // The family, then the weight and slant as properties of their own.
    QString declaration() const
    {
        QString text = QStringLiteral(" font: %1px \"%2\";").arg(number(size), family);
        // The font shorthand sets weight and style back to normal, so these properties must follow
        // it. For the same reason a weight of 400 and an upright face need no declaration.
        if (weight == 700)
            text += QStringLiteral(" font-weight: bold;");
        else if (weight != 400)
            text += QStringLiteral(" font-weight: %1;").arg(weight);
        if (italic)
            text += QStringLiteral(" font-style: italic;");
        return text;
    }
    // The line a font's text takes, and what lies below its base line.
    double lineHeight() const { return std::ceil(size * 1.25); }
    // A 12 pixel font gives a line of 15 and a descender of 3; at 13 pixels 16.25 and 3.25 are
    // rounded up to 17 and 4.
    double descender() const { return std::ceil(size * 0.25); }
};

// Used where neither the row kind nor the list yields a font. It begins with a space, as the text
// of PageFont::declaration() does, so either can be set into the same place of a rule.
const QString kDefaultFont = QStringLiteral(" font: 12.0px \"Lucida Grande\";");

// A line under or over a row: its thickness (0: none) and colour.
struct Line
{
    double thickness = 0;
    // The cell rules draw a border only when the thickness is above 0 and this is set.
    std::optional<QVColorValue> color;
};

// What a row kind shows (the header, the total, running sums, subtotals,
// empty lines).
struct Kind
{
    // Unset means that kDefaultFont is written and that margins count 3 pixels for the descender.
    std::optional<PageFont> font;
    // Unset lets the column's or the list's colour through when the paragraphs are written.
    std::optional<QVColorValue> text;
    QVColorValue background;
    // In per cent: how much of the kind's background covers a column's own colour. At 100 the
    // column's colour does not show.
    double alpha = 100;
    quint32 relief = 0;
    Line line;
    std::optional<double> ease;
    std::optional<double> textHeight;
    // The geometry worked out: paragraph margins and heights.
    double top = 0, bottom = 0, height = 0, imageHeight = 0;
};

// The values of one of the three computed kinds and the total ("Total",
// "Cumul", "SousTotal").
Kind computedKind(const QVList &list, const QString &name, const std::optional<PageFont> &textFont,
                  const QVColorValue &background, const QVHTMLExport::FamilyFinder &systemFamily)
{
    // With the name "Cumul" and the suffix "TextFont" the key is
    // "kQVListPatternAttributeCumulTextFont". The name must therefore be spelt as in the stored
    // attributes.
    const auto key = [&name](const char *suffix) {
        return QStringLiteral("kQVListPatternAttribute") + name + QLatin1String(suffix);
    };
    Kind kind;
    // A font stored for the kind counts only while its switch is on. Switched off, or without a
    // usable name, it gives way to the list's text font, which may be unset too.
    kind.font = A::isOn(attribute(list, key("Text")))
                    ? PageFont::of(A::fontOf(attribute(list, key("TextFont"))), systemFamily)
                    : std::nullopt;
    if (!kind.font)
        kind.font = textFont;
    if (A::isOn(attribute(list, key("Foreground"))))
        kind.text = A::colorOf(attribute(list, key("ForegroundColor")));
    kind.background = background;
    // The list's background stands in both when the switch is off and when no colour can be read.
    if (A::isOn(attribute(list, key("Background"))))
        kind.background = A::colorOf(attribute(list, key("BackgroundColor"))).value_or(background);
    kind.alpha = A::numberOf(attribute(list, key("BackgroundAlpha"))).value_or(100);
    kind.relief = A::unsignedOf(attribute(list, key("Relief")));
    if (A::isOn(attribute(list, key("Line")))) {
        // The grid draws the line one point thicker than it says.
        kind.line.thickness = A::numberOf(attribute(list, key("LineThickness"))).value_or(0) + 1;
        // Black stands in for a missing colour, so that a line switched on has a colour as well as
        // a thickness.
        kind.line.color = A::colorOf(attribute(list, key("LineColor"))).value_or(QVColorValue::grey(0));
    }
    // Ease and text height stay unset when they are absent; kindGeometry() looks at the ease first
    // and at the text height only without one.
    kind.ease = A::numberOf(attribute(list, key("TextEase")));
    kind.textHeight = A::numberOf(attribute(list, key("TextHeight")));
    return kind;
}

// The colour of a header or kind cell: the kind's, a column's own blended
// in by the alpha.
QVColorValue cellColor(const QVColorValue &background, double alpha, const std::optional<QVColorValue> &column)
{
    // The blend starts from the column's colour: at alpha 25 it is three quarters the column's and
    // one quarter the kind's, at 0 the column's alone. Without a column colour the kind's is used
    // whole, whatever the alpha.
    return column && alpha < 100 ? blended(*column, background, alpha / 100) : background;
}

// The declaration of a header or kind cell's background: its relief's image
// in a site (`image`, the file's name), else its colour.
QString backgroundDeclaration(const Kind &kind, const std::optional<QVColorValue> &column, const QString &image)
{
    // Worked out for both forms, because with an image the colour still lies beneath it.
    const QVColorValue cell = cellColor(kind.background, kind.alpha, column);
    // The image is repeated across the cell and stretched to its height. The size must come after
    // the background shorthand, which would reset it.
    if (!image.isEmpty())
        return QStringLiteral(" background: %1 url(Images/%2) repeat-x; background-size: auto 100%;")
            .arg(hex(cell), image);
    return QStringLiteral(" background-color: %1;").arg(hex(cell));
}

// The visible columns written, in order.
QList<quint32> columnsOf(const QVList &list, const QList<quint32> &asked)
{
    QList<quint32> columns = asked;
    // An empty choice means all the visible columns. A filled one is taken as it stands, so its
    // order is the order of the columns on the page.
    if (columns.isEmpty())
        for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c)
            columns.append(c);
    return columns;
}

// A column's own background colour; in a site, only a colour of its own.
std::optional<QVColorValue> ownBackground(const QVList &list, quint32 c, bool site)
{
    // Nothing returned means that the column leaves the choice to the caller, which takes the row
    // kind's, the alternate or the list's background.
    if (!list.paintsBackgroundOfColumn(list.columnPatternAtIndex(c).get()))
        return std::nullopt;
    return list.backgroundDrawingColorOfColumnAtIndexInDefault(c, !site);
}

// The two-pixel side a paragraph keeps from its cell's edge, and its alignment.
struct Alignment
{
    double left = 0, right = 0;
    QString declaration;
    explicit Alignment(quint32 alignment)
    {
        // 1 is right and 2 is centred. Every other value is set to the left, with the two pixels
        // on that side and no text-align written.
        if (alignment == 1) {
            right = 2;
            declaration = QStringLiteral(" text-align: right;");
        } else if (alignment == 2) {
            declaration = QStringLiteral(" text-align: center;");
        } else {
            left = 2;
        }
    }
};

} // namespace

// Gives one relief per written column for each row kind whose relief code is not 0. Its cell
// number is the number of the td class it lies under, by which pageOfList() finds the image again.
// Both calls must therefore be given the same columns.
QList<QVHTMLExport::Relief> QVHTMLExport::reliefsOfList(const QVList &list, const Options &options)
{
    const Heights &heights = options.heights;
    struct Named
    {
        const char *kind;
        Run run;
        // Keys of the style's attributes, not their values; the loop below reads the values from
        // the list.
        QLatin1StringView relief, on, color, alpha;
        double height;
    };
    const double row = heights.row > 0 ? heights.row : 17;
    const Named kinds[] = {
        {"tete", HeaderRun, A::kColumnHeaderRelief, A::kColumnHeaderBackground, A::kColumnHeaderBackgroundColor,
         A::kColumnHeaderBackgroundAlpha, heights.header > 0 ? heights.header : row + 6},
        {"total", TotalRun, A::kTotalRelief, A::kTotalBackground, A::kTotalBackgroundColor,
         A::kTotalBackgroundAlpha, heights.total > 0 ? heights.total : row},
        {"cumul", RunningSumRun, A::kCumulRelief, A::kCumulBackground, A::kCumulBackgroundColor,
         A::kCumulBackgroundAlpha, heights.runningSum > 0 ? heights.runningSum : row},
        {"sous_total", SubtotalRun, A::kSousTotalRelief, A::kSousTotalBackground, A::kSousTotalBackgroundColor,
         A::kSousTotalBackgroundAlpha, heights.subtotal > 0 ? heights.subtotal : row},
        {"ligne_vide", EmptyLineRun, A::kLigneVideRelief, A::kLigneVideBackground, A::kLigneVideBackgroundColor,
         A::kLigneVideBackgroundAlpha, heights.emptyLine > 0 ? heights.emptyLine : row / 2},
    };
    // White when the list's background is off or has no colour. pageOfList() chooses in the same
    // way, and the two must stay alike, or the images would not match the colours of the cells.
    const QVColorValue background = isOn(list, A::kBackground)
                                        ? A::colorOf(attribute(list, A::kBackgroundColor)).value_or(QVColorValue::grey(1))
                                        : QVColorValue::grey(1);
    const QList<quint32> columns = columnsOf(list, options.columns);
    const int h = int(columns.size());
    QList<Relief> reliefs;
    for (const Named &kind : kinds) {
        const quint32 code = A::unsignedOf(attribute(list, kind.relief));
        if (code == 0)
            continue;
        const QVColorValue color = A::isOn(attribute(list, kind.on))
                                       ? A::colorOf(attribute(list, kind.color)).value_or(background)
                                       : background;
        // Kept within 0 to 100, so that alpha / 100 is a valid opacity for the relief.
        const double alpha = std::clamp(A::numberOf(attribute(list, kind.alpha)).value_or(100), 0.0, 100.0);
        for (int i = 0; i < h; ++i) {
            const std::optional<QVColorValue> own = ownBackground(list, columns[i], true);
            Relief relief;
            relief.kind = QLatin1String(kind.kind);
            relief.run = kind.run;
            // The place i among the written columns counts here, not the list's index: with the
            // columns 4 and 7 written, column 7 has i = 1. The width below is asked for by the
            // list's index.
            relief.cell = runStart(kind.run, h) + i;
            relief.code = code;
            relief.width = list.widthOfColumnAtIndex(columns[i]);
            relief.height = kind.height;
            // The three branches differ in where the column's own colour comes in: blended into
            // the colour beforehand, taken as the colour itself, or laid beneath as a background.
            if (code == 0x30001 || code == 0x30002) {
                // The cell's own colour, shaded over its width.
                relief.color = cellColor(color, alpha, own);
            } else if (code == 0xA0004) {
                // The column's colour, shaded at the kind's opacity.
                relief.color = own.value_or(color);
                // The opacity counts only where the column has a colour of its own: an alpha of 40
                // then gives 0.4. Without one the kind's colour is used at full strength.
                relief.alpha = own ? alpha / 100 : 1.0;
            } else {
                // A strip of the kind's colour over the column's own.
                relief.color = color;
                relief.alpha = own ? alpha / 100 : 1.0;
                // Left unset for a column without a colour; the strip is opaque then, so nothing
                // has to show through it.
                relief.background = own;
            }
            reliefs.append(relief);
        }
    }
    return reliefs;
}

// First reads the style into plain values and one Kind per row kind, then works out margins and
// heights, and last writes the rules. Paragraph class pN and cell class tdN share a number, the
// start of the run plus the column's place, so the markup must count its classes through
// runStart() with the same number of columns. Without reliefs the cells get plain colours.
QVHTMLExport::Page QVHTMLExport::pageOfList(const QVList &list, const Options &options,
                                            const QList<Relief> &reliefs)
{
    const QList<quint32> columns = columnsOf(list, options.columns);
    const int h = int(columns.size());
    Page page;

    // --- the values of the whole list
    const std::optional<PageFont> textFont =
        PageFont::of(A::fontOf(attribute(list, A::kTextFont)), options.systemFamily);
    const std::optional<QVColorValue> textColor =
        isOn(list, A::kForeground) ? A::colorOf(attribute(list, A::kForegroundColor)) : std::nullopt;
    const QVColorValue background = isOn(list, A::kBackground)
                                        ? A::colorOf(attribute(list, A::kBackgroundColor)).value_or(QVColorValue::grey(1))
                                        : QVColorValue::grey(1);
    const std::optional<double> textEase = A::numberOf(attribute(list, A::kTextEase));
    // A line that is on gets a thickness of 1 and the grid's standard colour where the style has
    // none. So the colour is set whenever the thickness is above 0, and the code below reads it on
    // that condition without another test.
    const auto grid = [&](QLatin1StringView on, QLatin1StringView thickness, QLatin1StringView color) {
        Line line;
        if (isOn(list, on)) {
            line.thickness = A::numberOf(attribute(list, thickness)).value_or(1);
            line.color = A::colorOf(attribute(list, color)).value_or(A::gridColor());
        }
        return line;
    };
    const Line vertical = grid(A::kGridVerticalLine, A::kGridVerticalLineThickness, A::kGridVerticalLineColor);
    const Line horizontal =
        grid(A::kGridHorizontalLine, A::kGridHorizontalLineThickness, A::kGridHorizontalLineColor);
    page.dataBold = textFont && textFont->bold();
    page.dataItalic = textFont && textFont->italic;

    // --- the header
    Kind header;
    header.font =
        isOn(list, A::kColumnHeaderText)
            ? PageFont::of(A::fontOf(attribute(list, A::kColumnHeaderTextFont)), options.systemFamily)
            : std::nullopt;
    if (!header.font)
        header.font = textFont;
    header.text = isOn(list, A::kColumnHeaderForeground) ? A::colorOf(attribute(list, A::kColumnHeaderForegroundColor))
                                                         : std::nullopt;
    // The header falls back to the list's text colour here. A colour that a column has for its own
    // header still goes before it when the paragraphs are written.
    if (!header.text)
        header.text = textColor;
    header.background = isOn(list, A::kColumnHeaderBackground)
                            ? A::colorOf(attribute(list, A::kColumnHeaderBackgroundColor)).value_or(background)
                            : background;
    header.alpha = A::numberOf(attribute(list, A::kColumnHeaderBackgroundAlpha)).value_or(100);
    // Unlike the lines of the other row kinds, the thickness is taken as stored, without an added
    // point; if it is missing, no line is drawn.
    if (isOn(list, A::kColumnHeaderLine)) {
        header.line.thickness = A::numberOf(attribute(list, A::kColumnHeaderLineThickness)).value_or(0);
        header.line.color = A::colorOf(attribute(list, A::kColumnHeaderLineColor));
        // The header's line takes the colour of the horizontal grid lines when they are drawn,
        // else black.
        if (!header.line.color)
            header.line.color = horizontal.thickness > 0 ? horizontal.color : QVColorValue::grey(0);
    }
    header.ease = A::numberOf(attribute(list, A::kColumnHeaderTextEase));
    header.textHeight = A::numberOf(attribute(list, A::kColumnHeaderTextHeight));
    page.headerBold = header.font && header.font->bold();

    // Geometry of the header.
    const int lines = std::max(1, options.heights.headerLines);
    // Without a font the line height is taken from the given header height, less the 6 pixels of a
    // single line's margins, shared among the lines: a height of 30 gives 24 for one line and 12
    // for two.
    double lh = header.font ? header.font->lineHeight()
                            : (options.heights.header > 0 ? (options.heights.header - 6) / lines : 16);
    header.top = header.bottom = lines == 1 ? 3 : 6;
    // The ease is spread half above and half below. Where there is no font it is first taken off
    // the line height. For one line of 24 and an ease of 4, the line becomes 20 and the margins 5
    // each, still 30 in all.
    if (header.ease && *header.ease != 0) {
        if (!header.font)
            lh -= *header.ease;
        header.top += *header.ease / 2;
        header.bottom += *header.ease / 2;
    } else if (header.textHeight && *header.textHeight > lh) {
        // Reached only without an ease. The margins are replaced here, not added to: a 12 pixel
        // font with a text height of 20 gets 10 above and 3 + 10 = 13 below.
        header.top = *header.textHeight / 2;
        header.bottom = std::max(0.0, (header.font ? header.font->descender() : 3) + *header.textHeight / 2);
    }
    header.height = lines * lh + (lines == 1 ? 6 : 5) + header.ease.value_or(0);

    // Geometry of the data rows.
    double ld = textFont ? textFont->lineHeight() : (options.heights.row > 0 ? options.heights.row : 16);
    double dataMargin = 0;
    // The same split as for the header. Without a font, a row of 20 with an ease of 4 becomes a
    // line of 16 between margins of 2. This must be done before the row kinds, which take ld as
    // their height when none is given.
    if (textEase && *textEase != 0) {
        if (!textFont)
            ld -= *textEase;
        dataMargin = *textEase / 2;
    }

    // --- the row kinds
    Kind total = computedKind(list, QStringLiteral("Total"), textFont, background, options.systemFamily);
    Kind runningSum = computedKind(list, QStringLiteral("Cumul"), textFont, background, options.systemFamily);
    Kind subtotal =
        computedKind(list, QStringLiteral("SousTotal"), textFont, background, options.systemFamily);
    // These flags follow the font in use, so a kind without a font of its own is bold when the
    // list's text is.
    page.totalBold = total.font && total.font->bold();
    page.runningSumBold = runningSum.font && runningSum.font->bold();
    page.subtotalBold = subtotal.font && subtotal.font->bold();
    // Sets a kind's height and margins. An ease other than 0 goes before the text height, and the
    // text height counts only if it is more than the row's height.
    const auto kindGeometry = [&](Kind &kind, double given) {
        kind.height = given > 0 ? given : ld;
        kind.imageHeight = kind.height;
        if (kind.ease && *kind.ease != 0) {
            kind.top = *kind.ease / 2 + 1.5;
            // With an ease of 4 and a 12 pixel font the top margin is 3.5 and the bottom one 3 + 2
            // + 1.5 = 6.5. The lower bound matters for a negative ease: -10 would give -0.5 below
            // and is written as 0.
            kind.bottom = std::max(0.0, (kind.font ? kind.font->descender() : 3) + *kind.ease / 2 + 1.5);
            kind.imageHeight = kind.height + *kind.ease;
        } else if (kind.textHeight && *kind.textHeight > kind.height) {
            kind.top = kind.bottom = *kind.textHeight / 2;
        } else {
            kind.top = kind.bottom = 1.5;
        }
    };
    kindGeometry(total, options.heights.total);
    kindGeometry(runningSum, options.heights.runningSum);
    kindGeometry(subtotal, options.heights.subtotal);
    // Filled in by hand and not through computedKind(), since an empty line has no text: only its
    // background, line and height are read.
    Kind emptyLine;
    emptyLine.background = isOn(list, A::kLigneVideBackground)
                               ? A::colorOf(attribute(list, A::kLigneVideBackgroundColor)).value_or(background)
                               : background;
    emptyLine.alpha = A::numberOf(attribute(list, A::kLigneVideBackgroundAlpha)).value_or(100);
    emptyLine.relief = A::unsignedOf(attribute(list, A::kLigneVideRelief));
    if (isOn(list, A::kLigneVideLine)) {
        // One is added as in computedKind(), so a line with no stored thickness comes out at 1.
        emptyLine.line.thickness = A::numberOf(attribute(list, A::kLigneVideLineThickness)).value_or(0) + 1;
        emptyLine.line.color = A::colorOf(attribute(list, A::kLigneVideLineColor)).value_or(QVColorValue::grey(0));
    }
    // The style's own height goes first, then the given one, then half the data line rounded up: 8
    // for a line of 15.
    const std::optional<double> emptyHeight = A::numberOf(attribute(list, A::kLigneVideTextHeight));
    emptyLine.height = emptyHeight && *emptyHeight > 0 ? *emptyHeight
                       : options.heights.emptyLine > 0 ? options.heights.emptyLine
                                                       : std::ceil(ld / 2);

    // The images the site holds, by the class of the cell they lie under.
    QHash<int, QString> images;
    // Keyed by the number of the cell class. A class with no entry yields an empty name, which
    // backgroundDeclaration() takes as no image.
    for (const Relief &relief : reliefs)
        images.insert(relief.cell, relief.fileName());

    // --- alternate rows
    QVColorValue alternate = background;
    // When this is off, the rules of the alternate run are still written, in the list's background
    // colour.
    if (isOn(list, A::kAlternateBackground)) {
        // The step is a whole number: 2 if none is stored, 0 for a negative one, and with its
        // fraction cut off, so 2.9 counts as 2.
        page.alternateEvery =
            int(std::max(0.0, A::numberOf(attribute(list, A::kAlternateBackgroundFrequence)).value_or(2)));
        alternate = A::colorOf(attribute(list, A::kAlternateBackgroundColor)).value_or(QVColorValue::grey(1));
        const double alpha = A::numberOf(attribute(list, A::kAlternateBackgroundAlpha)).value_or(100);
        // Below 100 the alternate colour lets the list's background through: at 25 it is one
        // quarter alternate and three quarters background.
        if (alpha < 100)
            alternate = blended(background, alternate, alpha / 100);
    }

    // --- the table's contour
    const QVColorValue contourColor = isOn(list, A::kContour) && A::colorOf(attribute(list, A::kContourColor))
                                          ? *A::colorOf(attribute(list, A::kContourColor))
                                      : vertical.thickness > 0 ? *vertical.color
                                                               : QVColorValue::grey(0);
    const double contour = A::numberOf(attribute(list, A::kContourThickness)).value_or(0);
    const double shadow = A::numberOf(attribute(list, A::kContourShadow)).value_or(0);
    // The border when no contour applies: one pixel in the colour of the vertical lines, or black
    // without them. The branches below replace width and colour together.
    page.borderColor = hex(vertical.thickness > 0 ? *vertical.color : QVColorValue::grey(0));
    page.borderWidth = 1;
    if (isOn(list, A::kContour) && contour > 0) {
        // The border is a whole number of pixels and a shadow adds one, whatever its size: a
        // contour of 2.5 with a shadow gives 3.5, cut to 3.
        page.borderWidth = int(contour + (shadow > 0 ? 1 : 0));
        page.borderColor = hex(contourColor);
    } else if (isOn(list, A::kContour) && shadow >= 1) {
        // A contour with no thickness of its own but a shadow of at least 1 is shown as a border
        // of two pixels.
        page.borderWidth = 2;
        page.borderColor = hex(contourColor);
    }

    // --- per column, by position
    std::vector<std::optional<QVColorValue>> columnBackgrounds, columnTexts, headerTexts;
    // All these vectors run in step, one entry per written column. They are read by the place i,
    // while the list itself is asked by its index c.
    std::vector<quint32> alignments, headerAlignments;
    std::vector<double> widths;
    for (const quint32 c : std::as_const(columns)) {
        columnBackgrounds.push_back(ownBackground(list, c, options.site));
        // Unset for a column that draws no colour of its own, so that the next choice can take
        // over when the paragraph is written.
        columnTexts.push_back(list.foregroundDrawingOfColumnAtIndex(c)
                                  ? std::optional<QVColorValue>(list.foregroundDrawingColorOfColumnAtIndex(c))
                                  : std::nullopt);
        headerTexts.push_back(list.foregroundDrawingOfColumnHeaderAtIndex(c)
                                  ? std::optional<QVColorValue>(list.foregroundDrawingColorOfColumnHeaderAtIndex(c))
                                  : std::nullopt);
        alignments.push_back(list.alignmentOfColumnAtIndex(c));
        headerAlignments.push_back(list.headerAlignmentOfColumnAtIndex(c));
        widths.push_back(list.widthOfColumnAtIndex(c));
    }

    // A reference into the page, so the rules are gathered in place and returned with it.
    QString &rules = page.rules;
    // An estimate that saves repeated growth, 12512 characters for five columns; it is no limit.
    rules.reserve(h * 2400 + 512);
    rules += QStringLiteral("    body {background-color: %1;}\n").arg(hex(background));
    // With collapsed borders, neighbouring cells share the line between them, so a border given to
    // one side is enough.
    rules += QStringLiteral("    table {border-collapse: collapse; border: %1px solid %2;}\n")
                 .arg(page.borderWidth)
                 .arg(page.borderColor);
    // Without padding in the cells, the space around a text comes from the paragraph margins
    // alone.
    rules += QStringLiteral("    td {padding: 0px; vertical-align: top;}\n");
    const auto colorDeclaration = [](const std::optional<QVColorValue> &color) {
        return color ? QStringLiteral(" color: %1;").arg(hex(*color)) : QString();
    };
    const auto paragraph = [&](int k, quint32 alignment, double top, double bottom, const QString &font,
                               const QString &color, double minHeight) {
        const Alignment side(alignment);
        // The margins go in the order CSS reads them: top, right, bottom, left. The eight texts
        // are put in by one call, so none of them is searched for place marks again.
        rules += QStringLiteral("    p.p%1 {margin: %2px %3px %4px %5px;%6%7%8 min-height: %9px}\n")
                     .arg(k)
                     .arg(number(top), number(side.right), number(bottom), number(side.left), side.declaration,
                          font, color, number(minHeight));
    };
    const QString dataFont = textFont ? textFont->declaration() : kDefaultFont;
    // Paragraphs: the header, the four data runs, the total, running sums,
    // subtotals and empty lines.
    for (int i = 0; i < h; ++i)
        paragraph(runStart(HeaderRun, h) + i, headerAlignments[size_t(i)], header.top, header.bottom,
                  header.font ? header.font->declaration() : kDefaultFont,
                  colorDeclaration(headerTexts[size_t(i)] ? headerTexts[size_t(i)] : header.text), lh);
    // The four data runs get the same paragraph rules under different numbers; what sets them
    // apart is in the cell rules below.
    for (const Run run : {DataRun, SecondDataRun, ThirdDataRun, AlternateRun})
        for (int i = 0; i < h; ++i)
            paragraph(runStart(run, h) + i, alignments[size_t(i)], dataMargin, dataMargin, dataFont,
                      colorDeclaration(columnTexts[size_t(i)] ? columnTexts[size_t(i)] : textColor), ld);
    const std::pair<Run, const Kind *> computed[] = {
        {TotalRun, &total}, {RunningSumRun, &runningSum}, {SubtotalRun, &subtotal}};
    for (const auto &[run, kind] : computed)
        for (int i = 0; i < h; ++i) {
            // The kind's colour goes first, then the column's, then the list's, and black if none
            // is set. In data rows the column's colour goes first.
            const std::optional<QVColorValue> color =
                kind->text ? kind->text : columnTexts[size_t(i)] ? columnTexts[size_t(i)] : textColor;
            paragraph(runStart(run, h) + i, alignments[size_t(i)], kind->top, kind->bottom,
                      kind->font ? kind->font->declaration() : dataFont,
                      colorDeclaration(color.value_or(QVColorValue::grey(0))), kind->height);
        }
    for (int i = 0; i < h; ++i) {
        const Alignment side(alignments[size_t(i)]);
        // Equal minimum and maximum heights fix the height of an empty line, and the 3 pixel font
        // keeps its content from needing more. The height is passed once and fills both places
        // marked %5.
        rules += QStringLiteral("    p.p%1 {margin: 0.0px %2px 0.0px %3px;%4 font: 3.0px \"Lucida Grande\"; "
                                "min-height: %5px; max-height: %5px;}\n")
                     .arg(runStart(EmptyLineRun, h) + i)
                     .arg(number(side.right), number(side.left), side.declaration, number(emptyLine.height));
    }

    // Cells.
    const auto leftBorder = [&](int i) {
        // The first column gets no left border, as the table's own border stands there.
        return i > 0 && vertical.thickness > 0 && vertical.color
                   ? QStringLiteral(" border-left: solid %1px %2;").arg(number(vertical.thickness), hex(*vertical.color))
                   : QString();
    };
    const QString gridBottom =
        horizontal.thickness > 0 && horizontal.color
            ? QStringLiteral(" border-bottom: solid %1px %2;").arg(number(horizontal.thickness), hex(*horizontal.color))
            : QString();
    for (int i = 0; i < h; ++i) {
        rules += QStringLiteral("    td.td%1 {width: %2px; min-width: 40.0px; max-width: 5000.0px; "
                                "vertical-align: middle;")
                     .arg(runStart(HeaderRun, h) + i)
                     .arg(number(widths[size_t(i)]));
        // The header looks up its image by its class number, and the column's colour is blended in
        // by the header's alpha.
        rules += backgroundDeclaration(header, columnBackgrounds[size_t(i)], images.value(runStart(HeaderRun, h) + i));
        rules += leftBorder(i);
        if (header.line.thickness > 0 && header.line.color)
            rules += QStringLiteral(" border-bottom: solid %1px %2;")
                         .arg(number(header.line.thickness), hex(*header.line.color));
        rules += QStringLiteral("}\n");
    }
    // Leaves the rule open so that the caller can add background and borders; the caller must
    // write the closing brace.
    const auto dataCell = [&](int k, int i) {
        return QStringLiteral("    td.td%1 {width: %2px; min-width: 100.0px; max-width: 10000.0px;")
            .arg(k)
            .arg(number(widths[size_t(i)]));
    };
    for (const Run run : {DataRun, SecondDataRun, ThirdDataRun, AlternateRun})
        for (int i = 0; i < h; ++i) {
            rules += dataCell(runStart(run, h) + i, i);
            // A column's own background goes before the alternate colour, so such a column looks
            // the same in every data row.
            const QVColorValue cell = columnBackgrounds[size_t(i)] ? *columnBackgrounds[size_t(i)]
                                      : run == AlternateRun       ? alternate
                                                                  : background;
            rules += QStringLiteral(" background-color: %1;").arg(hex(cell));
            rules += leftBorder(i);
            // Apart from its class number, this line is all that sets the second data run off from
            // the first and the third.
            if (run != SecondDataRun)
                rules += gridBottom;
            rules += QStringLiteral("}\n");
        }
    // The empty lines join here. Their paragraphs were written apart, but their cells follow the
    // same pattern as the computed kinds.
    const std::pair<Run, const Kind *> kinds[] = {
        {TotalRun, &total}, {RunningSumRun, &runningSum}, {SubtotalRun, &subtotal}, {EmptyLineRun, &emptyLine}};
    for (const auto &[run, kind] : kinds)
        for (int i = 0; i < h; ++i) {
            rules += dataCell(runStart(run, h) + i, i);
            rules += backgroundDeclaration(*kind, columnBackgrounds[size_t(i)], images.value(runStart(run, h) + i));
            rules += leftBorder(i);
            // A kind's line lies above its row and takes the place of the grid line below it; a
            // cell gets one or the other, not both.
            if (kind->line.thickness > 0 && kind->line.color)
                rules += QStringLiteral(" border-top: solid %1px %2;")
                             .arg(number(kind->line.thickness), hex(*kind->line.color));
            else
                rules += gridBottom;
            rules += QStringLiteral("}\n");
        }
    return page;
}

QString QVHTMLExport::styleSheetOfList(const QVList &list, const Options &options)
{
    // Hands on the rules alone; the border, the bold flags and the alternate step come only from
    // pageOfList().
    return pageOfList(list, options).rules;
}

QString QVHTMLExport::styleSheetOfList(const QVList &list)
{
    return styleSheetOfList(list, Options());
}

QList<QVHTMLExport::Relief> QVHTMLExport::reliefsOfList(const QVList &list)
{
    return reliefsOfList(list, Options());
}
