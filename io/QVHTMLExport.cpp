#include "io/QVHTMLExport.h"

#include "io/QVColumnTextSource.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVParallel.h"
#include "platform/QVProgress.h"
#include "values/QVNumberFormatter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace {

using A = QVStyleAttributes;

QString cssColor(const std::optional<QVColorValue> &color, const QString &fallback)
{
    if (!color)
        return fallback;
    const auto channel = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    const double r = color->isWhiteSpace() ? color->white : color->red;
    const double g = color->isWhiteSpace() ? color->white : color->green;
    const double b = color->isWhiteSpace() ? color->white : color->blue;
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(channel(r))
        .arg(channel(g))
        .arg(channel(b))
        .arg(std::clamp(color->alpha, 0.0, 1.0));
}

std::optional<QVColorValue> styleColor(const QVList &list, QLatin1StringView key)
{
    return A::colorOf(list.currentStyleAttribute(QString(key)));
}

// Cells of a score column: the stars of the score, which the text of the
// number would not tell in a page.
bool isScoreColumn(const QVList &list, quint32 c)
{
    const auto formatter = std::dynamic_pointer_cast<QVNumberFormatter>(list.formatterOfColumnAtIndex(c));
    return formatter && (formatter->type() & QVNumberFormatter::Score);
}

QString stars(const QVariant &value)
{
    bool ok = false;
    const double score = value.toDouble(&ok);
    if (!ok || std::isnan(score))
        return QString();
    return QString(qsizetype(std::clamp(std::lround(score), 0L, 5L)), QChar(0x2605));
}

void appendEscaped(QString &out, QStringView text)
{
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        case '\n':
            out += QLatin1String("<br>");
            break;
        default:
            out += ch;
        }
    }
}

void appendCell(QString &out, const char *tag, const char *cssClass, QStringView text)
{
    out += u'<';
    out += QLatin1String(tag);
    if (cssClass) {
        out += QLatin1String(" class=\"");
        out += QLatin1String(cssClass);
        out += u'"';
    }
    out += u'>';
    appendEscaped(out, text);
    out += QLatin1String("</");
    out += QLatin1String(tag);
    out += u'>';
}

QList<quint32> writtenColumns(const QVList &list, const QList<quint32> &asked)
{
    if (!asked.isEmpty())
        return asked;
    QList<quint32> columns;
    for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c)
        columns.append(c);
    return columns;
}

bool fail(QVError *error, const QString &path)
{
    if (error)
        *error = QVError::withFilePath(QVError::FileUnwritableError, path);
    return false;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

QString QVHTMLExport::escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

QString QVHTMLExport::styleSheetOfList(const QVList &list)
{
    const std::optional<QVFontValue> font = A::fontOf(list.currentStyleAttribute(QString(A::kTextFont)));
    QString family = font && !font->name.isEmpty() ? font->name : QStringLiteral("sans-serif");
    family.remove(u'"').remove(u';').remove(u'}').remove(u'{');
    const double size = font && font->size > 0 ? font->size : 12.0;
    const QString text = cssColor(styleColor(list, A::kForegroundColor), QStringLiteral("black"));
    const QString background = cssColor(styleColor(list, A::kBackgroundColor), QStringLiteral("white"));
    const QString alternate = cssColor(styleColor(list, A::kAlternateBackgroundColor), background);
    const QString header =
        cssColor(styleColor(list, A::kColumnHeaderBackgroundColor), QStringLiteral("#e8e8e8"));
    const QString total = cssColor(styleColor(list, A::kTotalBackgroundColor), QStringLiteral("#dcdcdc"));
    const QString subtotal =
        cssColor(styleColor(list, A::kSousTotalBackgroundColor), QStringLiteral("#eeeeee"));
    // Header, break and total rows have backgrounds of their own, often
    // dark: they take the style's text colours of their own with them, else
    // the list's text colour.
    const std::optional<QVColorValue> listText = styleColor(list, A::kForegroundColor);
    const auto textOf = [&](QLatin1StringView key) {
        const std::optional<QVColorValue> own = styleColor(list, key);
        return cssColor(own ? own : listText, QStringLiteral("black"));
    };
    const QString headerText = textOf(A::kColumnHeaderForegroundColor);
    const QString subtotalText = textOf(A::kSousTotalForegroundColor);
    const QString totalText = textOf(A::kTotalForegroundColor);
    return QStringLiteral("body, p { font-family: \"%1\", sans-serif; font-size: %2pt; color: %3; "
                          "background-color: %4; }\n"
                          "table { border-collapse: collapse; }\n"
                          "th, td { padding: 2px 6px; border: 1px solid #c8c8c8; text-align: left; "
                          "vertical-align: top; }\n"
                          "th { background-color: %5; color: %9; font-weight: bold; }\n"
                          "tr:nth-child(even) td { background-color: %6; }\n"
                          "td.number { text-align: right; }\n"
                          "td.score { color: #d4a000; }\n"
                          "tr.break td { background-color: %7; color: %10; font-weight: bold; }\n"
                          "tr.total td { background-color: %8; color: %11; font-weight: bold; }\n")
        .arg(family)
        .arg(size)
        .arg(text, background, header, alternate, subtotal, total, headerText, subtotalText, totalText);
}

QList<QVHTMLExport::Relief> QVHTMLExport::reliefsOfList(const QVList &list)
{
    struct Kind
    {
        const char *name;
        const char *selector;
        QLatin1StringView relief, color, alpha;
    };
    const Kind kinds[] = {
        {"tete", "th", A::kColumnHeaderRelief, A::kColumnHeaderBackgroundColor,
         A::kColumnHeaderBackgroundAlpha},
        {"sous_total", "tr.break td", A::kSousTotalRelief, A::kSousTotalBackgroundColor,
         A::kSousTotalBackgroundAlpha},
        {"total", "tr.total td", A::kTotalRelief, A::kTotalBackgroundColor, A::kTotalBackgroundAlpha},
    };
    const std::optional<QVColorValue> background = styleColor(list, A::kBackgroundColor);
    QList<Relief> reliefs;
    for (const Kind &kind : kinds) {
        const quint32 code = A::unsignedOf(list.currentStyleAttribute(QString(kind.relief)));
        if (code == 0)
            continue;
        Relief relief;
        relief.kind = QLatin1String(kind.name);
        relief.selector = QLatin1String(kind.selector);
        relief.code = code;
        relief.color = styleColor(list, kind.color).value_or(background.value_or(QVColorValue::grey(1)));
        const std::optional<double> alpha = A::numberOf(list.currentStyleAttribute(QString(kind.alpha)));
        relief.alpha = alpha ? std::clamp(*alpha / 100, 0.0, 1.0) : 1.0;
        reliefs.append(relief);
    }
    return reliefs;
}

QString QVHTMLExport::reliefRules(const QList<Relief> &reliefs)
{
    QString rules;
    for (const Relief &relief : reliefs) {
        // A strip is stretched to the cell's height and repeated across it.
        rules += QStringLiteral("%1 { background: %2 url(Images/%3_1.png) %4; background-size: %5; }\n")
                     .arg(relief.selector, cssColor(relief.color, QStringLiteral("white")), relief.kind,
                          relief.acrossTheCell() ? QStringLiteral("no-repeat") : QStringLiteral("repeat-x"),
                          relief.acrossTheCell() ? QStringLiteral("100% 100%") : QStringLiteral("auto 100%"));
    }
    return rules;
}

namespace {

// What a written column's data cells need, looked up once rather than per
// cell as stringForRowColumn would: the stored values, their texts and the
// cell's class.
struct HTMLColumn
{
    quint32 c = 0;
    const QVColumn *column = nullptr;
    bool score = false;
    const char *cssClass = nullptr;
    QVColumnTextSource texts;
};

std::vector<HTMLColumn> htmlColumns(const QVList &list, const QList<quint32> &columns)
{
    std::vector<HTMLColumn> sources;
    for (const quint32 c : columns) {
        HTMLColumn source;
        source.c = c;
        const QVColumnPatternPtr pattern = list.columnPatternAtIndex(c);
        const QVColumnPtr column = pattern ? list.columnWithIdentifier(pattern->identifier()) : nullptr;
        source.column = column.get();
        source.score = isScoreColumn(list, c);
        if (!source.score)
            source.texts = QVColumnTextSource::of(list, c);
        source.cssClass = source.score                                      ? "score"
                          : list.typeOfColumnAtIndex(c) == QVColumn::Number ? "number"
                                                                            : nullptr;
        sources.push_back(source);
    }
    return sources;
}

// The rows of displayed positions [first, end), as UTF-8; empty when the
// job is cancelled.
QByteArray htmlOfRows(const QVList &list, const std::vector<HTMLColumn> &sources,
                      const QVHTMLExport::Options &options, const QVDelimitedTextExport::RowTexts *rowTexts,
                      quint32 first, quint32 end, QVProgressSteps &steps)
{
    const QVIntegerArray &rows = list.currentRows();
    QString html;
    QString scratch;
    html.reserve(qsizetype(end - first) * qsizetype(sources.size()) * 24 + 64);
    for (quint32 p = first; p < end; ++p) {
        if (!steps.step())
            return QByteArray();
        const qint32 entry = rows.intAtLocation(p);
        if (entry < 0 && !options.breaks)
            continue;
        html += entry < 0 ? QLatin1String("<tr class=\"break\">") : QLatin1String("<tr>");
        for (const HTMLColumn &source : sources) {
            if (entry < 0)
                appendCell(html, "td", nullptr,
                           rowTexts ? rowTexts->textOfBreakRow(p, entry, source.c) : QString());
            else if (source.score)
                appendCell(html, "td", "score",
                           source.column ? stars(source.column->objectValueAtLocation(quint32(entry)))
                                         : QString());
            else
                appendCell(html, "td", source.cssClass, source.texts.textAt(quint32(entry), scratch));
        }
        html += QLatin1String("</tr>\n");
    }
    return html.toUtf8();
}

// The page in pieces of UTF-8, in order; none when the job is cancelled.
// The rows are written in slices side by side, each slice encoded where it
// was written: reading the list and formatting values change nothing in it.
std::vector<QByteArray> htmlPieces(const QVList &list, const QVHTMLExport::Options &options,
                                   const QVDelimitedTextExport::RowTexts *rowTexts, QVProgress *progress)
{
    const QList<quint32> columns = writtenColumns(list, options.columns);
    const std::vector<HTMLColumn> sources = htmlColumns(list, columns);
    const quint32 count = list.currentRows().numberOfItems();
    if (progress)
        progress->setTotal(count);

    QString head;
    head += QLatin1String("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    appendEscaped(head, options.title);
    head += QLatin1String("</title>\n");
    if (options.site) {
        head += QLatin1String("<link rel=\"stylesheet\" href=\"style.css\">\n");
    } else {
        head += QLatin1String("<style>\n");
        head += QVHTMLExport::styleSheetOfList(list);
        head += QLatin1String("</style>\n");
    }
    head += QLatin1String("</head>\n<body>\n<h1>");
    appendEscaped(head, options.title);
    head += QLatin1String("</h1>\n<table>\n");
    if (options.header) {
        head += QLatin1String("<tr>");
        for (const quint32 c : columns)
            appendCell(head, "th", nullptr, list.titleOfColumnAtIndex(c));
        head += QLatin1String("</tr>\n");
    }

    const int slices =
        QVParallel::piecesFor(quint64(count) * quint64(std::max<qsizetype>(1, columns.size())), 50000, 16);
    std::vector<QByteArray> pieces(size_t(slices) + 2);
    pieces.front() = head.toUtf8();
    const quint32 per = (count + quint32(slices) - 1) / quint32(slices);
    QVParallel::forEach(slices, [&](int t) {
        const quint32 first = std::min(count, per * quint32(t));
        const quint32 end = std::min(count, first + per);
        QVProgressSteps steps(progress, std::max<qint64>(1, (end - first) / 100));
        pieces[size_t(t) + 1] = htmlOfRows(list, sources, options, rowTexts, first, end, steps);
    });
    if (QVProgress::isCancelled(progress))
        return {};

    QString tail;
    if (options.total && rowTexts) {
        tail += QLatin1String("<tr class=\"total\">");
        for (const quint32 c : columns)
            appendCell(tail, "td", nullptr, rowTexts->textOfTotalRow(c));
        tail += QLatin1String("</tr>\n");
    }
    tail += QLatin1String("</table>\n</body>\n</html>\n");
    pieces.back() = tail.toUtf8();
    return pieces;
}

QByteArray joined(const std::vector<QByteArray> &pieces)
{
    qsizetype size = 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    QByteArray bytes;
    bytes.reserve(size);
    for (const QByteArray &piece : pieces)
        bytes += piece;
    return bytes;
}

bool writePieces(const QString &path, const std::vector<QByteArray> &pieces)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray &piece : pieces)
        if (file.write(piece) != piece.size())
            return false;
    return file.commit();
}

} // namespace

QString QVHTMLExport::htmlOfList(const QVList &list, const Options &options,
                                 const QVDelimitedTextExport::RowTexts *rowTexts, QVProgress *progress)
{
    return QString::fromUtf8(joined(htmlPieces(list, options, rowTexts, progress)));
}

bool QVHTMLExport::writeList(const QVList &list, const QString &path, const Options &asked,
                             const QVDelimitedTextExport::RowTexts *rowTexts, QVError *error,
                             QVProgress *progress)
{
    Options options = asked;
    if (options.title.isEmpty())
        options.title = QFileInfo(path).completeBaseName();
    const std::vector<QByteArray> html = htmlPieces(list, options, rowTexts, progress);
    if (QVProgress::isCancelled(progress))
        return false;
    if (!options.site) {
        if (!writePieces(path, html))
            return fail(error, path);
        return true;
    }

    // The site: built whole in a new folder beside the target.
    const QFileInfo target(path);
    QDir parent = target.dir();
    QString building;
    for (int n = 0; building.isEmpty() || QFileInfo::exists(building); ++n)
        building = parent.filePath(QStringLiteral(".%1.building-%2").arg(target.fileName()).arg(n));
    if (!parent.mkdir(QFileInfo(building).fileName()))
        return fail(error, building);
    const QDir site(building);
    const auto discard = [&] { QDir(building).removeRecursively(); };
    // The reliefs drawn, each into its image.
    QList<Relief> drawn;
    if (options.drawRelief) {
        for (const Relief &relief : reliefsOfList(list)) {
            const QByteArray png = options.drawRelief(relief);
            if (png.isEmpty())
                continue;
            const QString images = site.filePath(QStringLiteral("Images"));
            if (!QDir().mkpath(images) ||
                !writeFile(QDir(images).filePath(relief.kind + QStringLiteral("_1.png")), png)) {
                discard();
                return fail(error, path);
            }
            drawn.append(relief);
        }
    }
    if (!writePieces(site.filePath(QStringLiteral("index.html")), html) ||
        !writeFile(site.filePath(QStringLiteral("style.css")),
                   (styleSheetOfList(list) + reliefRules(drawn)).toUtf8())) {
        discard();
        return fail(error, path);
    }
    // What stood at the target goes aside, and away only once the new site
    // is in place.
    QString aside;
    if (target.exists()) {
        for (int n = 0; aside.isEmpty() || QFileInfo::exists(aside); ++n)
            aside = parent.filePath(QStringLiteral(".%1.previous-%2").arg(target.fileName()).arg(n));
        if (!QFile::rename(path, aside)) {
            discard();
            return fail(error, path);
        }
    }
    if (!QFile::rename(building, path)) {
        if (!aside.isEmpty())
            QFile::rename(aside, path);
        discard();
        return fail(error, path);
    }
    if (!aside.isEmpty()) {
        if (QFileInfo(aside).isDir())
            QDir(aside).removeRecursively();
        else
            QFile::remove(aside);
    }
    return true;
}
