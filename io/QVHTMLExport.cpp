#include "io/QVHTMLExport.h"

#include "model/QVList.h"
#include "model/QVStyleAttributes.h"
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
    return QStringLiteral("body, p { font-family: \"%1\", sans-serif; font-size: %2pt; color: %3; "
                          "background-color: %4; }\n"
                          "table { border-collapse: collapse; }\n"
                          "th, td { padding: 2px 6px; border: 1px solid #c8c8c8; text-align: left; "
                          "vertical-align: top; }\n"
                          "th { background-color: %5; font-weight: bold; }\n"
                          "tr:nth-child(even) td { background-color: %6; }\n"
                          "td.number { text-align: right; }\n"
                          "td.score { color: #d4a000; }\n"
                          "tr.break td { background-color: %7; font-weight: bold; }\n"
                          "tr.total td { background-color: %8; font-weight: bold; }\n")
        .arg(family)
        .arg(size)
        .arg(text, background, header, alternate, subtotal, total);
}

QString QVHTMLExport::htmlOfList(const QVList &list, const Options &options,
                                 const QVDelimitedTextExport::RowTexts *rowTexts, QVProgress *progress)
{
    const QList<quint32> columns = writtenColumns(list, options.columns);
    const QVIntegerArray &rows = list.currentRows();
    const quint32 count = rows.numberOfItems();
    if (progress)
        progress->setTotal(count);
    std::vector<const char *> classes;
    std::vector<bool> scores;
    for (const quint32 c : columns) {
        scores.push_back(isScoreColumn(list, c));
        classes.push_back(scores.back()                                     ? "score"
                          : list.typeOfColumnAtIndex(c) == QVColumn::Number ? "number"
                                                                            : nullptr);
    }

    QString html;
    html.reserve(qsizetype(count) * columns.size() * 24 + 4096);
    html += QLatin1String("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    appendEscaped(html, options.title);
    html += QLatin1String("</title>\n");
    if (options.site) {
        html += QLatin1String("<link rel=\"stylesheet\" href=\"style.css\">\n");
    } else {
        html += QLatin1String("<style>\n");
        html += styleSheetOfList(list);
        html += QLatin1String("</style>\n");
    }
    html += QLatin1String("</head>\n<body>\n<h1>");
    appendEscaped(html, options.title);
    html += QLatin1String("</h1>\n<table>\n");
    if (options.header) {
        html += QLatin1String("<tr>");
        for (const quint32 c : columns)
            appendCell(html, "th", nullptr, list.titleOfColumnAtIndex(c));
        html += QLatin1String("</tr>\n");
    }
    QVProgressSteps steps(progress, std::max<qint64>(1, count / 100));
    for (quint32 p = 0; p < count; ++p) {
        if (!steps.step())
            return QString();
        const qint32 entry = rows.intAtLocation(p);
        if (entry < 0 && !options.breaks)
            continue;
        html += entry < 0 ? QLatin1String("<tr class=\"break\">") : QLatin1String("<tr>");
        for (qsizetype k = 0; k < columns.size(); ++k) {
            const quint32 c = columns[k];
            if (entry < 0) {
                appendCell(html, "td", nullptr, rowTexts ? rowTexts->textOfBreakRow(p, entry, c) : QString());
            } else if (scores[size_t(k)]) {
                const QVColumnPtr column = list.columnAtIndex(c);
                appendCell(html, "td", "score",
                           column ? stars(column->objectValueAtLocation(quint32(entry))) : QString());
            } else {
                appendCell(html, "td", classes[size_t(k)], list.stringForRowColumn(p, c));
            }
        }
        html += QLatin1String("</tr>\n");
    }
    if (options.total && rowTexts) {
        html += QLatin1String("<tr class=\"total\">");
        for (const quint32 c : columns)
            appendCell(html, "td", nullptr, rowTexts->textOfTotalRow(c));
        html += QLatin1String("</tr>\n");
    }
    html += QLatin1String("</table>\n</body>\n</html>\n");
    return html;
}

bool QVHTMLExport::writeList(const QVList &list, const QString &path, const Options &asked,
                             const QVDelimitedTextExport::RowTexts *rowTexts, QVError *error,
                             QVProgress *progress)
{
    Options options = asked;
    if (options.title.isEmpty())
        options.title = QFileInfo(path).completeBaseName();
    const QString html = htmlOfList(list, options, rowTexts, progress);
    if (QVProgress::isCancelled(progress))
        return false;
    if (!options.site) {
        if (!writeFile(path, html.toUtf8()))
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
    if (!writeFile(site.filePath(QStringLiteral("index.html")), html.toUtf8()) ||
        !writeFile(site.filePath(QStringLiteral("style.css")), styleSheetOfList(list).toUtf8())) {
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
