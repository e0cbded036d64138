#include "io/QVHTMLExport.h"

#include "io/QVColumnTextSource.h"
#include "io/QVExportFile.h"
#include "io/QVOrderedPieces.h"
#include "model/QVBreakLine.h"
#include "model/QVBreaks.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVParallel.h"
#include "platform/QVProgress.h"
#include "platform/QVSaveFile.h"
#include "values/QVNumberFormatter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

// Cells of a score column: the stars of the score, which the text of the
// number would not tell in a page.
bool isScoreColumn(const QVList &list, quint32 c)
{
    const auto formatter = std::dynamic_pointer_cast<QVNumberFormatter>(list.formatterOfColumnAtIndex(c));
    return formatter && (formatter->type() & QVNumberFormatter::Score);
}

// Cells of a check-box column: the check sign where the box is checked
// (the stored value is 1), a space elsewhere, rather than the number.
bool isCheckBoxColumn(const QVList &list, quint32 c)
{
    const auto formatter = std::dynamic_pointer_cast<QVNumberFormatter>(list.formatterOfColumnAtIndex(c));
    return formatter && (formatter->type() & QVNumberFormatter::CheckBox);
}

QString checkSign()
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(
        QStringLiteral("QVTableCheckCell_Check_Value_1"), QStringLiteral("#"),
        QStringLiteral("Unlocalizable"));
}

QString checkText(const QVariant &value, const QString &checked)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && number == 1 ? checked : QStringLiteral(" ");
}

QString stars(const QVariant &value)
{
    bool ok = false;
    const double score = value.toDouble(&ok);
    if (!ok || std::isnan(score))
        return QString();
    return QString(qsizetype(std::clamp(std::lround(score), 0L, 5L)), QChar(0x2605));
}

// The control characters a page cannot hold as they are (all but the tab,
// the line feed and the carriage return) are written as character
// references, a NUL as the others: a browser shows the replacement
// character for it, and a reader of the page still finds the NUL the list
// held rather than a replacement character the list may hold as well.
bool isWrittenAsReference(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F;
}

QLatin1StringView referenceOf(char16_t c, char (&room)[12])
{
    const int length = std::snprintf(room, sizeof room, "&#%d;", int(c));
    return QLatin1StringView(room, length);
}

QString referenceOf(char16_t c)
{
    char room[12];
    return referenceOf(c, room);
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
            if (isWrittenAsReference(ch.unicode()))
                out += referenceOf(ch.unicode());
            else
                out += ch;
        }
    }
}

// What opens and closes a cell's text: bold, italic, or both.
struct Emphasis
{
    QLatin1StringView open, close;
    static Emphasis of(bool bold, bool italic = false)
    {
        if (bold && italic)
            return {QLatin1StringView("<b><i>"), QLatin1StringView("</i></b>")};
        if (bold)
            return {QLatin1StringView("<b>"), QLatin1StringView("</b>")};
        if (italic)
            return {QLatin1StringView("<i>"), QLatin1StringView("</i>")};
        return {};
    }
};

// A cell of class k: its opening ("<td class=\"td12\"><p class=\"p12\">"),
// made once for every cell of its column and run.
QString cellOpening(int k)
{
    return QStringLiteral("<td class=\"td%1\"><p class=\"p%1\">").arg(k);
}

const QLatin1StringView kCellClosing("</p></td>");

void appendCell(QString &out, const QString &opening, const Emphasis &emphasis, QStringView text)
{
    out += opening;
    out += emphasis.open;
    appendEscaped(out, text);
    out += emphasis.close;
    out += kCellClosing;
}

// The rows are written straight as UTF-8 (half the bytes of a text, and no
// conversion of the whole at the end): a page of a million rows is mostly
// markup and short values.
class Utf8Rows
{
public:
    explicit Utf8Rows(size_t reserve) { mBytes.reserve(qsizetype(reserve)); }

    void append(std::string_view bytes) { mBytes.append(bytes.data(), qsizetype(bytes.size())); }
    void appendEscaped(QStringView text)
    {
        const qsizetype n = text.size();
        const char16_t *units = text.utf16();
        // Plain ASCII, the most of a list's values, is copied in one go.
        qsizetype plain = 0;
        while (plain < n && units[plain] < 0x80 && units[plain] != u'<' && units[plain] != u'>' &&
               units[plain] != u'&' && units[plain] != u'"' && units[plain] != u'\'' &&
               units[plain] != u'\n' && !isWrittenAsReference(units[plain]))
            ++plain;
        if (plain > 0) {
            const qsizetype at = mBytes.size();
            mBytes.resize(at + plain);
            char *to = mBytes.data() + at;
            for (qsizetype i = 0; i < plain; ++i)
                to[i] = char(units[i]);
        }
        for (qsizetype i = plain; i < n; ++i) {
            const char16_t c = units[i];
            if (c < 0x80) {
                switch (c) {
                case u'<':
                    mBytes.append("&lt;");
                    break;
                case u'>':
                    mBytes.append("&gt;");
                    break;
                case u'&':
                    mBytes.append("&amp;");
                    break;
                case u'"':
                    mBytes.append("&quot;");
                    break;
                case u'\'':
                    mBytes.append("&#39;");
                    break;
                case u'\n':
                    mBytes.append("<br>");
                    break;
                default:
                    if (isWrittenAsReference(c)) {
                        char room[12];
                        const QLatin1StringView reference = referenceOf(c, room);
                        mBytes.append(reference.data(), reference.size());
                    } else {
                        mBytes.append(char(c));
                    }
                }
            } else if (c < 0x800) {
                mBytes.append(char(0xC0 | (c >> 6)));
                mBytes.append(char(0x80 | (c & 0x3F)));
            } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
                const char32_t u = QChar::surrogateToUcs4(c, units[++i]);
                mBytes.append(char(0xF0 | (u >> 18)));
                mBytes.append(char(0x80 | ((u >> 12) & 0x3F)));
                mBytes.append(char(0x80 | ((u >> 6) & 0x3F)));
                mBytes.append(char(0x80 | (u & 0x3F)));
            } else {
                // A lone surrogate is written as the replacement character,
                // as the conversion of a whole text would.
                const char16_t unit = QChar::isSurrogate(c) ? char16_t(0xFFFD) : c;
                mBytes.append(char(0xE0 | (unit >> 12)));
                mBytes.append(char(0x80 | ((unit >> 6) & 0x3F)));
                mBytes.append(char(0x80 | (unit & 0x3F)));
            }
        }
    }
    QByteArray take() { return std::move(mBytes); }

private:
    QByteArray mBytes;
};

QList<quint32> writtenColumns(const QVList &list, const QList<quint32> &asked)
{
    if (!asked.isEmpty())
        return asked;
    QList<quint32> columns;
    for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c)
        columns.append(c);
    return columns;
}

bool fail(QVError *error, const QVError &failure)
{
    if (error)
        *error = failure;
    return false;
}

// A site is put only where nothing stands, or over a site the export made:
// a folder with the ".site" extension that holds its page, named after the
// folder, and nothing else but the "Images" of its reliefs, none of them a
// link (a site made before the page held its style sheet also kept a
// "style.css" beside its page). A folder of another name, or holding a page
// of another name or only a style sheet, is the person's own. A link is
// never followed, and a folder or file of the person's never removed.
// The export names itself in the head of every page it writes; a page
// that a person wrote and named after its folder does not.
constexpr char kGeneratorMeta[] = "<meta name=\"Generator\" content=\"Quirel\">";

bool isExportedPage(const QString &path)
{
    QFile page(path);
    if (!page.open(QIODevice::ReadOnly))
        return false;
    // The mark stands among the head's first lines.
    return page.read(4096).contains(kGeneratorMeta);
}

bool isExportedSite(const QString &path)
{
    const QFileInfo folder(path);
    if (folder.isSymLink() || !folder.isDir() || !folder.isReadable() ||
        !folder.fileName().endsWith(QLatin1String(".site"), Qt::CaseInsensitive))
        return false;
    const auto entriesOf = [](const QString &at) {
        return QDir(at).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QString page = QVHTMLExport::pageNameOfSite(path);
    bool hasPage = false;
    for (const QFileInfo &entry : entriesOf(path)) {
        if (entry.isSymLink())
            return false;
        if (entry.isDir()) {
            if (entry.fileName() != QLatin1String("Images") || !entry.isReadable())
                return false;
            for (const QFileInfo &image : entriesOf(entry.filePath())) {
                static const QRegularExpression named(
                    QStringLiteral("^(tete|total|cumul|sous_total|ligne_vide)_[0-9]+\\.png$"));
                if (image.isSymLink() || !image.isFile() || !named.match(image.fileName()).hasMatch())
                    return false;
            }
        } else if (!entry.isFile()) {
            return false;
        } else if (entry.fileName() == page) {
            hasPage = isExportedPage(entry.filePath());
        } else if (entry.fileName() != QLatin1String("style.css")) {
            return false;
        }
    }
    return hasPage;
}

// What stands at a site's target when the export may not replace it.
QVError refusedSite(const QString &path, const char *reasonKey)
{
    return QVError(QVError::FolderUnwritableError,
                   {{gQVFolderPathKey, path}, {gQVReasonKey, QVLocalizedString(QString::fromLatin1(reasonKey))}});
}

} // namespace

QString QVHTMLExport::escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

namespace {

// What a written column's cells need, looked up once rather than per cell
// as stringForRowColumn would: the stored values, their texts, and the
// openings of its cells in each run.
struct HTMLColumn
{
    quint32 c = 0;
    const QVColumn *column = nullptr;
    bool score = false;
    bool checkBox = false;
    QString checked; // a check-box column's sign of a checked box
    // The formatter of the texts, a duration's showing long ones as days,
    // as the grid does; kept here, the texts pointing at it.
    std::shared_ptr<QVFormatter> formatter;
    QVColumnTextSource texts;
    std::array<QString, 9> openings;         // by run
    std::array<std::string, 9> byteOpenings; // the same, as UTF-8
};

std::vector<HTMLColumn> htmlColumns(const QVList &list, const QList<quint32> &columns)
{
    std::vector<HTMLColumn> sources;
    const int h = int(columns.size());
    for (int i = 0; i < h; ++i) {
        const quint32 c = columns[i];
        HTMLColumn source;
        source.c = c;
        const QVColumnPatternPtr pattern = list.columnPatternAtIndex(c);
        const QVColumnPtr column = pattern ? list.columnWithIdentifier(pattern->identifier()) : nullptr;
        source.column = column.get();
        source.score = isScoreColumn(list, c);
        source.checkBox = !source.score && isCheckBoxColumn(list, c);
        if (source.checkBox)
            source.checked = checkSign();
        if (!source.score && !source.checkBox && column) {
            source.formatter = QVNumberFormatter::withDurationFractionDay(pattern->formatter(), true);
            source.texts = QVColumnTextSource::of(*column, source.formatter.get());
        }
        for (int run = 0; run < 9; ++run) {
            source.openings[size_t(run)] = cellOpening(QVHTMLExport::runStart(QVHTMLExport::Run(run), h) + i);
            source.byteOpenings[size_t(run)] = source.openings[size_t(run)].toStdString();
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

// The kind of a break row, as the page's runs tell them apart.
QVHTMLExport::Run runOfBreak(const QVList &list, qint32 entry, bool *pageBreak)
{
    const QVBreaksPtr &breaks = list.currentBreaks();
    const QVBreakLinePtr line = breaks ? breaks->breakLineAtPosition(quint32(-qint64(entry))) : nullptr;
    const quint32 mask = line ? line->breakMask() : 0;
    *pageBreak = mask == QVBreakLine::PageBreak;
    switch (mask) {
    case QVBreakLine::Subtotal:
        return QVHTMLExport::SubtotalRun;
    case QVBreakLine::RunningSum:
        return QVHTMLExport::RunningSumRun;
    case QVBreakLine::EmptyLine:
        return QVHTMLExport::EmptyLineRun;
    default:
        return QVHTMLExport::DataRun;
    }
}

// Where the alternate rows' count stands after displayed positions
// [first, end) from `count`: each data row counts one, every n-th takes the
// alternate run and starts again; a break row written starts again, and so
// does any break row when breaks are not written.
int alternateCountAfter(const QVList &list, const QVHTMLExport::Options &options, int every, quint32 first,
                        quint32 end, int count)
{
    if (every <= 0)
        return 0;
    const QVIntegerArray &rows = list.currentRows();
    for (quint32 p = first; p < end; ++p) {
        const qint32 entry = rows.intAtLocation(p);
        if (entry >= 0) {
            if (++count == every)
                count = 0;
            continue;
        }
        bool pageBreak = false;
        if (options.breaks)
            runOfBreak(list, entry, &pageBreak);
        if (!options.breaks || !pageBreak)
            count = 0;
    }
    return count;
}

// The rows of displayed positions [first, end), as UTF-8, the alternate
// rows counted from `count`, in room for `reserve` bytes (0: guessed from
// the cells); empty when the job is cancelled.
QByteArray htmlOfRows(const QVList &list, const std::vector<HTMLColumn> &sources,
                      const QVHTMLExport::Options &options, const QVHTMLExport::Page &page,
                      const QVDelimitedTextExport::RowTexts *rowTexts, quint32 first, quint32 end, int count,
                      qsizetype reserve, QVProgressSteps &steps)
{
    const QVIntegerArray &rows = list.currentRows();
    const Emphasis data = Emphasis::of(page.dataBold, page.dataItalic);
    const Emphasis subtotal = Emphasis::of(page.subtotalBold);
    const Emphasis runningSum = Emphasis::of(page.runningSumBold);
    const auto bytesOf = [](QLatin1StringView text) {
        return std::string_view(text.data(), size_t(text.size()));
    };
    Utf8Rows html(reserve > 0 ? size_t(reserve) : size_t(end - first) * sources.size() * 40 + 64);
    QString scratch;
    const auto cell = [&](const HTMLColumn &source, QVHTMLExport::Run run, const Emphasis &emphasis,
                          QStringView text) {
        html.append(source.byteOpenings[size_t(run)]);
        html.append(bytesOf(emphasis.open));
        html.appendEscaped(text);
        html.append(bytesOf(emphasis.close));
        html.append("</p></td>");
    };
    for (quint32 p = first; p < end; ++p) {
        if (!steps.step())
            return QByteArray();
        const qint32 entry = rows.intAtLocation(p);
        if (entry >= 0) {
            QVHTMLExport::Run run = QVHTMLExport::DataRun;
            if (page.alternateEvery > 0 && ++count == page.alternateEvery) {
                count = 0;
                run = QVHTMLExport::AlternateRun;
            }
            html.append("<tr>");
            for (const HTMLColumn &source : sources) {
                if (source.score)
                    cell(source, run, data,
                         source.column ? stars(source.column->objectValueAtLocation(quint32(entry)))
                                       : QString());
                else if (source.checkBox)
                    cell(source, run, data,
                         checkText(source.column ? source.column->objectValueAtLocation(quint32(entry))
                                                 : QVariant(),
                                   source.checked));
                else
                    cell(source, run, data, source.texts.textAt(quint32(entry), scratch));
            }
            html.append("</tr>\n");
            continue;
        }
        if (!options.breaks) {
            count = 0;
            continue;
        }
        bool pageBreak = false;
        const QVHTMLExport::Run run = runOfBreak(list, entry, &pageBreak);
        if (pageBreak)
            continue;
        count = 0;
        const Emphasis &emphasis = run == QVHTMLExport::SubtotalRun     ? subtotal
                                   : run == QVHTMLExport::RunningSumRun ? runningSum
                                                                        : data;
        html.append("<tr>");
        for (const HTMLColumn &source : sources)
            cell(source, run, emphasis,
                 run == QVHTMLExport::EmptyLineRun || !rowTexts
                     ? QString()
                     : rowTexts->textOfBreakRow(p, entry, source.c));
        html.append("</tr>\n");
    }
    return html.take();
}

// The page's head with its style sheet, the table's opening and the title
// row, as UTF-8.
QByteArray headOfPage(const QVList &list, const QVHTMLExport::Options &options,
                      const QVHTMLExport::Page &page, const std::vector<HTMLColumn> &sources)
{
    QString head;
    head += QLatin1String("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
                          "\"http://www.w3.org/TR/html4/strict.dtd\">\n<html>\n<head>\n"
                          "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"
                          "  <meta http-equiv=\"Content-Style-Type\" content=\"text/css\">\n"
                          "  <title></title>\n"
                          // The mark by which a site is known as the export's.
                          "  <meta name=\"Generator\" content=\"Quirel\">\n"
                          "  <meta name=\"QuirelVersion\" content=\"" QUIREL_VERSION "\">\n");
    // The style sheet lives in the page, a site's too: the page shows
    // itself whole wherever it is opened or copied.
    head += QLatin1String("  <style type=\"text/css\">\n");
    head += page.rules;
    head += QLatin1String("</style>\n");
    head += QLatin1String("</head>\n<body>\n");
    // Without the title row, a spacer paragraph stands above the table, as
    // the closing one stands under it; the table then rules its groups, and
    // its first row is empty.
    if (!options.header)
        head += QLatin1String("<p class=\"p1\"><br></p>\n");
    head += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\" border=\"%1\" bordercolor=\"%2\" "
                           "rules=\"%3\">\n<tbody>\n")
                .arg(page.borderWidth)
                .arg(page.borderColor)
                .arg(options.header ? QLatin1String("none") : QLatin1String("groups"));
    if (options.header) {
        const Emphasis bold = Emphasis::of(page.headerBold);
        head += QLatin1String("<tr>");
        for (const HTMLColumn &source : sources)
            appendCell(head, source.openings[QVHTMLExport::HeaderRun], bold,
                       list.titleOfColumnAtIndex(source.c));
        head += QLatin1String("</tr>\n");
    } else {
        head += QLatin1String("<tr></tr>\n");
    }
    return head.toUtf8();
}

// The total row, if written, and the page's end, as UTF-8.
QByteArray tailOfPage(const QVHTMLExport::Options &options, const QVHTMLExport::Page &page,
                      const std::vector<HTMLColumn> &sources, const QVDelimitedTextExport::RowTexts *rowTexts)
{
    QString tail;
    if (options.total && rowTexts) {
        const Emphasis bold = Emphasis::of(page.totalBold);
        tail += QLatin1String("<tr>");
        for (const HTMLColumn &source : sources)
            appendCell(tail, source.openings[QVHTMLExport::TotalRun], bold,
                       rowTexts->textOfTotalRow(source.c));
        tail += QLatin1String("</tr>\n");
    }
    // The closing spacer paragraph keeps a line's room under the table.
    tail += QLatin1String("</tbody>\n</table>\n<p class=\"p1\"><br></p>\n</body>\n</html>\n");
    return tail.toUtf8();
}

// The rows cut into pieces of about `pieceBytes` each, written in turn while
// the next ones are made side by side: only the pieces between the two are
// held, whatever the page's size.
struct RowPieces
{
    quint32 rows = 0;
    quint32 per = 1;             // displayed rows a piece
    int count = 0;               // pieces
    double bytesPerRow = 0;      // as a sample of the rows reads
    std::vector<int> alternates; // where the alternate rows' count stands at each piece's start

    quint32 first(int k) const { return std::min(rows, per * quint32(k)); }
    quint32 end(int k) const { return std::min(rows, first(k) + per); }
};

RowPieces rowPieces(const QVList &list, const std::vector<HTMLColumn> &sources,
                    const QVHTMLExport::Options &options, const QVHTMLExport::Page &page,
                    const QVDelimitedTextExport::RowTexts *rowTexts)
{
    RowPieces pieces;
    pieces.rows = list.currentRows().numberOfItems();
    if (pieces.rows == 0)
        return pieces;
    // The bytes of a row, from rows spread over the whole list.
    const quint32 samples = std::min<quint32>(pieces.rows, 256);
    qint64 sampled = 0;
    for (quint32 i = 0; i < samples; ++i) {
        const quint32 p = quint32(quint64(i) * pieces.rows / samples);
        QVProgressSteps none(nullptr, 1);
        sampled += htmlOfRows(list, sources, options, page, rowTexts, p, p + 1, 0, 0, none).size();
    }
    pieces.bytesPerRow = std::max(1.0, double(sampled) / samples);
    const double bytes =
        options.pieceBytes > 0 ? double(options.pieceBytes) : double(QVHTMLExport::kPieceBytes);
    pieces.per = quint32(std::clamp(bytes / pieces.bytesPerRow, 1.0, double(pieces.rows)));
    pieces.count = int((quint64(pieces.rows) + pieces.per - 1) / pieces.per);
    pieces.alternates.assign(size_t(pieces.count), 0);
    for (int k = 1; k < pieces.count; ++k)
        pieces.alternates[size_t(k)] =
            alternateCountAfter(list, options, page.alternateEvery, pieces.first(k - 1), pieces.end(k - 1),
                                pieces.alternates[size_t(k) - 1]);
    return pieces;
}

// Writes the page to `file` as it is made, a step of the progress per row
// (its total the caller's); false when a write fails or the job is
// cancelled.
bool streamPage(QIODevice &file, const QVList &list, const QVHTMLExport::Options &options,
                const QVHTMLExport::Page &page, const QVDelimitedTextExport::RowTexts *rowTexts,
                QVProgress *progress)
{
    const std::vector<HTMLColumn> sources = htmlColumns(list, writtenColumns(list, options.columns));
    const QByteArray head = headOfPage(list, options, page, sources);
    if (file.write(head) != head.size())
        return false;
    const RowPieces pieces = rowPieces(list, sources, options, page, rowTexts);
    const int threads =
        QVParallel::piecesFor(quint64(pieces.rows) * quint64(std::max<size_t>(1, sources.size())), 50000, 16);
    const auto make = [&](int k, QByteArray &bytes) {
        const quint32 first = pieces.first(k), end = pieces.end(k);
        QVProgressSteps steps(progress, std::max<qint64>(1, (end - first) / 100));
        bytes = htmlOfRows(list, sources, options, page, rowTexts, first, end, pieces.alternates[size_t(k)],
                           qsizetype(double(end - first) * pieces.bytesPerRow * 1.25), steps);
        return !QVProgress::isCancelled(progress);
    };
    const auto use = [&](int, QByteArray &bytes) { return file.write(bytes) == bytes.size(); };
    if (!QVOrderedPieces::run(pieces.count, threads, 2 * threads, make, use))
        return false;
    const QByteArray tail = tailOfPage(options, page, sources, rowTexts);
    return file.write(tail) == tail.size();
}

} // namespace

QByteArray QVHTMLExport::htmlBytesOfList(const QVList &list, const Options &options,
                                         const QVDelimitedTextExport::RowTexts *rowTexts)
{
    // The whole page in one pass, rows after rows.
    const Page page = pageOfList(list, options);
    const std::vector<HTMLColumn> sources = htmlColumns(list, writtenColumns(list, options.columns));
    QVProgressSteps none(nullptr, 1);
    QByteArray bytes = headOfPage(list, options, page, sources);
    bytes +=
        htmlOfRows(list, sources, options, page, rowTexts, 0, list.currentRows().numberOfItems(), 0, 0, none);
    bytes += tailOfPage(options, page, sources, rowTexts);
    return bytes;
}

bool QVHTMLExport::writePage(QIODevice &device, const QVList &list, const Options &options,
                             const QVDelimitedTextExport::RowTexts *rowTexts, QVProgress *progress)
{
    if (progress)
        progress->setTotal(list.currentRows().numberOfItems());
    return streamPage(device, list, options, pageOfList(list, options), rowTexts, progress);
}

QString QVHTMLExport::htmlOfList(const QVList &list, const Options &options,
                                 const QVDelimitedTextExport::RowTexts *rowTexts)
{
    return QString::fromUtf8(htmlBytesOfList(list, options, rowTexts));
}

QString QVHTMLExport::pageNameOfSite(const QString &folder)
{
    // The folder's name without the ".site" a person may have given it:
    // elsewhere the folder has no extension of its own, and a dot in its
    // name is part of the name.
    QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    const QLatin1StringView site(".site");
    if (name.size() > site.size() && name.endsWith(site, Qt::CaseInsensitive))
        name.chop(site.size());
    return name + QStringLiteral(".html");
}

bool QVHTMLExport::writeList(const QVList &list, const QString &path, const Options &options,
                             const QVDelimitedTextExport::RowTexts *rowTexts, QVError *error,
                             QVProgress *progress)
{
    if (!options.site) {
        // What stood at the path stays as it was unless the page is
        // written whole.
        QVExportFile file(path, progress, list.currentRows().numberOfItems());
        if (!file.open(error))
            return false;
        const bool streamed =
            streamPage(file.device(), list, options, pageOfList(list, options), rowTexts, progress);
        bool cancelled = false;
        QVError failure;
        if (file.finish(streamed, &cancelled, &failure))
            return true;
        return cancelled ? false : fail(error, failure);
    }

    // The site: built whole in a new folder beside the target, which may
    // replace only a site of its own.
    const QFileInfo target(path);
    if (target.isSymLink())
        return fail(error, refusedSite(path, "Export_Site_Lien"));
    if (target.exists() && !isExportedSite(path))
        return fail(error, refusedSite(path, "Export_Site_Etranger"));
    QDir parent = target.dir();
    QString building;
    for (int n = 0; building.isEmpty() || QFileInfo::exists(building); ++n)
        building = parent.filePath(QStringLiteral(".%1.building-%2").arg(target.fileName()).arg(n));
    std::error_code made;
    std::filesystem::create_directory(QFile::encodeName(building).toStdString(), made);
    if (made)
        return fail(error, QVError(QVError::FolderCreationError,
                                   {{gQVFolderPathKey, path},
                                    {gQVReasonKey, QVSaveFile::systemReasonOf(made.value())}}));
    const QDir site(building);
    const auto discard = [&] { QDir(building).removeRecursively(); };
    // A file of the site that could not be written is told by its place
    // in the site, not in the folder it is built in.
    const auto failed = [&](const QVError &failure) {
        discard();
        return fail(error,
                    QVSaveFile::unwritable(QDir(path).filePath(site.relativeFilePath(failure.filePath())),
                                           failure.userInfo().value(gQVReasonKey).toString()));
    };
    // The reliefs drawn, each into its image; the cells of a kind whose
    // image could not be drawn show its colour.
    QList<Relief> drawn;
    if (options.drawRelief) {
        for (const Relief &relief : reliefsOfList(list, options)) {
            const QByteArray png = options.drawRelief(relief);
            if (png.isEmpty())
                continue;
            const QString images = site.filePath(QStringLiteral("Images"));
            if (!QDir().mkpath(images)) {
                discard();
                return fail(error, QVError::withFolderPath(QVError::FolderCreationError,
                                                           QDir(path).filePath(QStringLiteral("Images"))));
            }
            QVError failure;
            if (!QVSaveFile::writeFile(QDir(images).filePath(relief.fileName()), png, &failure))
                return failed(failure);
            drawn.append(relief);
        }
    }
    const Page page = pageOfList(list, options, drawn);
    {
        QVExportFile file(site.filePath(pageNameOfSite(path)), progress, list.currentRows().numberOfItems());
        QVError failure;
        bool cancelled = false;
        const bool written = file.open(&failure) &&
                             file.finish(streamPage(file.device(), list, options, page, rowTexts, progress),
                                         &cancelled, &failure);
        // The site is not yet in place: a cancel heard until now still
        // leaves what stood there.
        if (cancelled || QVProgress::isCancelled(progress)) {
            discard();
            return false;
        }
        if (!written)
            return failed(failure);
    }
    // What stood at the target goes aside, and away only once the new site
    // is in place.
    QString aside;
    if (target.exists()) {
        for (int n = 0; aside.isEmpty() || QFileInfo::exists(aside); ++n)
            aside = parent.filePath(QStringLiteral(".%1.previous-%2").arg(target.fileName()).arg(n));
        if (!QFile::rename(path, aside)) {
            discard();
            return fail(error, QVError::withFolderPath(QVError::FolderCreationError, path));
        }
    }
    if (!QFile::rename(building, path)) {
        if (!aside.isEmpty())
            QFile::rename(aside, path);
        discard();
        return fail(error, QVError::withFolderPath(QVError::FolderCreationError, path));
    }
    if (!aside.isEmpty()) {
        // The site of the export's own that stood there (never a link).
        const QFileInfo former(aside);
        if (former.isDir() && !former.isSymLink())
            QDir(aside).removeRecursively();
        else
            QFile::remove(aside);
    }
    return true;
}
