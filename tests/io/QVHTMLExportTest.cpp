// The HTML writer: escaping, stars of a score, every cell's class pair by
// its column and its row kind, the style sheet each class resolves to, and
// a site folder put in place by renames.
#include "io/QVHTMLExport.h"

#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVBundle.h"
#include "support/HTMLPage.h"
#include "values/QVNumberFormatter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

namespace {

using A = QVStyleAttributes;

// A list of visible columns of these types and titles, the one at
// `scoreAt` showing scores.
std::pair<std::unique_ptr<QVList>, std::vector<QVColumnPtr>>
listOfColumns(const QList<quint32> &types, const QStringList &titles, quint32 scoreAt)
{
    auto list = std::make_unique<QVList>();
    std::vector<QVColumnPtr> columns = list->addColumnsOfDataTypes(types, titles);
    for (const auto &column : columns)
        list->insertColumnPatternAtIndex(
            QVColumnPattern::patternOfDataType(column->type(), column->identifier()),
            list->numberOfVisibleColumns());
    auto score = std::make_shared<QVNumberFormatter>();
    score->setFormat(QStringLiteral("Score, 5"));
    list->setFormatterOfColumnAtIndex(score, scoreAt);
    return {std::move(list), std::move(columns)};
}

std::unique_ptr<QVList> sampleList()
{
    auto [list, columns] = listOfColumns({QVColumn::Text, QVColumn::Number}, {"Nom <1>", "Note"}, 1);
    list->addRow(0);
    list->addRow(1);
    columns[0]->setObjectValueAtLocation(QStringLiteral("Zoé & \"Cie\" <i>"), 0);
    columns[1]->setObjectValueAtLocation(5.0, 0);
    columns[0]->setObjectValueAtLocation(QStringLiteral("Émile"), 1);
    columns[1]->setObjectValueAtLocation(2.0, 1);
    return std::move(list);
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void setColor(QVList &list, QLatin1StringView key, double r, double g, double b)
{
    list.setCurrentStyleAttribute(QString(key), QVariant::fromValue(QVColorValue::rgb(r, g, b)));
}

void setValue(QVList &list, QLatin1StringView key, const QVariant &value)
{
    list.setCurrentStyleAttribute(QString(key), value);
}

// A style of its own, alternate rows off unless a test turns them on.
void ownStyle(QVList &list)
{
    list.setCurrentStyle(std::make_shared<QVStyle>());
    setValue(list, A::kAlternateBackground, false);
}

} // namespace

TEST(HTMLExport, EscapesTitlesAndValuesAndShowsScoresAsStars)
{
    const auto list = sampleList();
    ownStyle(*list);
    QVHTMLExport::Options options;
    const QString html = QVHTMLExport::htmlOfList(*list, options);
    // The page's own title is empty; the program's version, as About tells
    // it, follows the generator.
    EXPECT_TRUE(
        html.contains(QStringLiteral("  <title></title>\n  <meta name=\"Generator\" content=\"Quirel\">\n"
                                     "  <meta name=\"QuirelVersion\" content=\"" QUIREL_VERSION "\">\n")))
        << html.toStdString();
    // Two columns: the titles are classes 1 and 2, ordinary rows 3 and 4.
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"td1\"><p class=\"p1\">Nom &lt;1&gt;</p></td>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(
        QStringLiteral("<td class=\"td3\"><p class=\"p3\">Zoé &amp; &quot;Cie&quot; &lt;i&gt;</p></td>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"td4\"><p class=\"p4\">★★★★★</p></td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"td4\"><p class=\"p4\">★★</p></td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<style type=\"text/css\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("charset=UTF-8")));
    EXPECT_EQ(QVHTMLExport::escaped(u"<&>\"'"), QStringLiteral("&lt;&amp;&gt;&quot;&#39;"));
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), html.count(QStringLiteral("</tr>")));
}

// With its title row, the table opens the body, its rows ruled by none,
// and the titles are its first row. Without it, the body opens with a
// spacer paragraph of class p1, then a table with "rules=groups" whose first
// row is empty; the rows follow it alike, and so does the page's end.
TEST(HTMLExport, APageWithoutItsTitleRowOpensWithASpacerAndAnEmptyFirstRow)
{
    const auto list = sampleList();
    ownStyle(*list);
    for (const bool header : {true, false}) {
        SCOPED_TRACE(header ? "titles" : "no titles");
        QVHTMLExport::Options options;
        options.header = header;
        const QString html = QVHTMLExport::htmlOfList(*list, options);
        const QVHTMLExport::Page page = QVHTMLExport::pageOfList(*list, options);
        const QString table = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\" border=\"%1\" "
                                             "bordercolor=\"%2\" rules=\"%3\">\n<tbody>\n")
                                  .arg(page.borderWidth)
                                  .arg(page.borderColor)
                                  .arg(header ? QStringLiteral("none") : QStringLiteral("groups"));
        const QString firstRow =
            header ? QStringLiteral("<tr><td class=\"td1\"><p class=\"p1\">Nom &lt;1&gt;</p></td>"
                                    "<td class=\"td2\"><p class=\"p2\">Note</p></td></tr>\n")
                   : QStringLiteral("<tr></tr>\n");
        const QString body = QStringLiteral("</head>\n<body>\n") +
                             (header ? QString() : QStringLiteral("<p class=\"p1\"><br></p>\n")) + table +
                             firstRow + QStringLiteral("<tr><td class=\"td3\">");
        EXPECT_TRUE(html.contains(body)) << html.toStdString();
        EXPECT_EQ(html.count(QStringLiteral("<p class=\"p1\"><br></p>")), header ? 1 : 2);
        EXPECT_EQ(html.count(QStringLiteral("<table")), 1);
        EXPECT_TRUE(html.endsWith(
            QStringLiteral("</tbody>\n</table>\n<p class=\"p1\"><br></p>\n</body>\n</html>\n")));
        // The two data rows follow, whatever the first row is.
        const QList<HTMLPage::Row> rows = HTMLPage::rowsOf(html);
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0].size(), header ? 2 : 0);
        EXPECT_EQ(rows[1].value(0).cls, 3);
        EXPECT_EQ(rows[2].value(1).cls, 4);
    }
}

namespace {

// Every file and link under a folder, with what the files hold; links are
// not followed.
QMap<QString, QByteArray> contentsUnder(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString name = QDir(folder).relativeFilePath(entry.filePath());
        if (entry.isSymLink())
            contents.insert(name, "-> " + QFile::encodeName(entry.symLinkTarget()));
        else if (entry.isFile())
            contents.insert(name, readAll(entry.filePath()).toUtf8());
        else
            contents.insert(name, "folder");
    }
    return contents;
}

} // namespace

// A page, alone or in its site, carries its style sheet in a style element
// at the end of its head, so that it shows itself whole wherever it is
// opened or copied: a site holds nothing but the page and its images.
TEST(HTMLExport, APageAloneOrInItsSiteHoldsItsStyleSheetInItsHead)
{
    const auto list = sampleList();
    QTemporaryDir folder;
    for (const bool site : {false, true}) {
        SCOPED_TRACE(site ? "site" : "page");
        QVHTMLExport::Options options;
        options.site = site;
        options.drawRelief = [](const QVHTMLExport::Relief &) { return QByteArray("PNG"); };
        const QString path =
            folder.filePath(site ? QStringLiteral("Membres.site") : QStringLiteral("m.html"));
        ASSERT_TRUE(QVHTMLExport::writeList(*list, path, options));
        const QString page = readAll(site ? path + QStringLiteral("/Membres.html") : path);
        const QList<QVHTMLExport::Relief> reliefs =
            site ? QVHTMLExport::reliefsOfList(*list, options) : QList<QVHTMLExport::Relief>();
        const QString head = QStringLiteral("  <meta name=\"QuirelVersion\" content=\"" QUIREL_VERSION "\">\n"
                                            "  <style type=\"text/css\">\n") +
                             QVHTMLExport::pageOfList(*list, options, reliefs).rules +
                             QStringLiteral("</style>\n</head>\n<body>\n");
        EXPECT_TRUE(page.contains(head)) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("<link")));
        if (site) {
            EXPECT_EQ(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      (QStringList{"Images", "Membres.html"}));
        }
    }
}

// A site is built beside its target and renamed into place. It replaces
// only a site the export made, entirely: its ".site" folder holding its
// page, named after the folder, and the images of its reliefs (and the
// "style.css" that sites kept beside their page before the page held its
// style sheet). A folder or a file of the person's, a ".site" folder
// holding a page of another name, only a style sheet, nothing, or anything
// else, and a link (whatever it points to) are left as they are, with what
// they hold or point to, and the export says why.
TEST(HTMLExport, ASiteReplacesOnlyASiteOfItsOwn)
{
    QTemporaryDir folder;
    const QDir at(folder.path());
    const auto list = sampleList();
    QVHTMLExport::Options options;
    options.site = true;
    const QString target = at.filePath(QStringLiteral("Site.site"));
    QVError error;
    ASSERT_TRUE(QVHTMLExport::writeList(*list, target, options, nullptr, &error));
    // Again over it, an image and the style sheet of an earlier site in it:
    // replaced whole.
    ASSERT_TRUE(at.mkpath(QStringLiteral("Site.site/Images")));
    for (const char *name : {"Images/tete_9.png", "style.css"}) {
        QFile former(target + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(former.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QVHTMLExport::writeList(*list, target, options, nullptr, &error));
    EXPECT_EQ(contentsUnder(target).keys(), QStringList{"Site.html"});
    const QString page = readAll(target + QStringLiteral("/Site.html"));
    const HTMLPage::Rules rules = HTMLPage::rulesOf(page);
    EXPECT_TRUE(rules.contains(QStringLiteral("td.td4")));
    EXPECT_TRUE(rules.contains(QStringLiteral("p.p18")));
    EXPECT_FALSE(page.contains(QStringLiteral("<link")));
    // Nothing of the building is left beside it.
    EXPECT_EQ(at.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Site.site"});

    // What the person keeps elsewhere, and what a link may point to.
    ASSERT_TRUE(at.mkpath(QStringLiteral("ailleurs/www/Images")));
    for (const char *name : {"ailleurs/www/index.html", "ailleurs/www/Images/photo.png", "ailleurs/texte.txt"}) {
        QFile file(at.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    const auto put = [&](const char *name, const QByteArray &bytes) {
        ASSERT_TRUE(at.mkpath(QFileInfo(at.filePath(QString::fromUtf8(name))).path()));
        QFile file(at.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto link = [&](const char *name, const char *to) {
        ASSERT_TRUE(QFile::link(at.filePath(QString::fromLatin1(to)), at.filePath(QString::fromUtf8(name))));
    };
    struct Case
    {
        const char *label;
        const char *target;
        std::function<void()> make;
        const char *reason;
    };
    const Case cases[] = {
        {"a folder of the person's", "Documents", [&] { put("Documents/notes.txt", "mes notes"); },
         "Export_Site_Etranger"},
        {"a site's folder holding a file of the person's", "Ancien.site",
         [&] {
             put("Ancien.site/Ancien.html", "<html></html>");
             put("Ancien.site/notes.txt", "mes notes");
         },
         "Export_Site_Etranger"},
        {"a folder of the person's named as a site, holding a page of its own", "perso.site",
         [&] { put("perso.site/index.html", "<p>ma page</p>"); }, "Export_Site_Etranger"},
        {"a page of the person's named after its folder", "Journal.site",
         [&] { put("Journal.site/Journal.html", "<html><head><title>Mon journal</title></head></html>"); },
         "Export_Site_Etranger"},
        {"a site's folder holding a page named after another", "Renomme.site",
         [&] {
             put("Renomme.site/Ancien.html", "<html></html>");
             put("Renomme.site/Images/tete_1.png", "PNG");
         },
         "Export_Site_Etranger"},
        {"a site's folder holding only a style sheet", "Style.site",
         [&] { put("Style.site/style.css", "p {}"); }, "Export_Site_Etranger"},
        {"an empty site's folder", "Vide.site", [&] { ASSERT_TRUE(at.mkpath(QStringLiteral("Vide.site"))); },
         "Export_Site_Etranger"},
        {"a file", "Fichier.site", [&] { put("Fichier.site", "un fichier"); }, "Export_Site_Etranger"},
        {"a link to a folder", "Lien.site", [&] { link("Lien.site", "ailleurs/www"); }, "Export_Site_Lien"},
        {"a link to a file", "Texte.site", [&] { link("Texte.site", "ailleurs/texte.txt"); },
         "Export_Site_Lien"},
        {"a dangling link", "Perdu.site", [&] { link("Perdu.site", "ailleurs/absent"); }, "Export_Site_Lien"},
        {"a site whose images are a link", "Relie.site",
         [&] {
             put("Relie.site/Relie.html", "<html></html>");
             link("Relie.site/Images", "ailleurs/www/Images");
         },
         "Export_Site_Etranger"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        c.make();
        const QMap<QString, QByteArray> before = contentsUnder(folder.path());
        const QString path = at.filePath(QString::fromUtf8(c.target));
        error = QVError();
        EXPECT_FALSE(QVHTMLExport::writeList(*list, path, options, nullptr, &error));
        EXPECT_EQ(error.code(), int(QVError::FolderUnwritableError));
        EXPECT_EQ(error.folderPath(), path);
        EXPECT_EQ(error.userInfo().value(gQVReasonKey).toString(),
                  QVLocalizedString(QString::fromLatin1(c.reason)));
        EXPECT_EQ(contentsUnder(folder.path()), before);
    }

    // A target that cannot be written is reported.
    EXPECT_FALSE(QVHTMLExport::writeList(*list, at.filePath(QStringLiteral("absent/page.html")), {}, nullptr,
                                         &error));
    EXPECT_EQ(error.code(), int(QVError::FileUnwritableError));
}

// Rows written in slices side by side read as one writer reads them, the
// alternate rows counted across the slices: every third row takes the
// alternate run.
TEST(HTMLExport, ALargeListWrittenInSlicesReadsAsWrittenRowByRow)
{
    // Enough cells for the writer to split the rows among threads.
    constexpr quint32 kRows = 13000;
    auto [list, columns] = listOfColumns({QVColumn::Text, QVColumn::Number, QVColumn::Date, QVColumn::Number},
                                         {"Nom", "Prix", "Jour", "Note"}, 3);
    for (quint32 r = 0; r < kRows; ++r) {
        list->addRow(r);
        columns[0]->setObjectValueAtLocation(QStringLiteral("<%1> & é\n\"x\"").arg(r), r);
        if (r % 7 != 0)
            columns[1]->setObjectValueAtLocation(r * 1.25 - 300, r);
        columns[2]->setObjectValueAtLocation(QDateTime(QDate(2020, 1, 1).addDays(r % 900), QTime(10, 0)), r);
        columns[3]->setObjectValueAtLocation(double(r % 6), r);
    }
    ASSERT_EQ(list->numberOfDisplayedRows(), kRows);
    ownStyle(*list);
    setValue(*list, A::kAlternateBackground, true);
    setValue(*list, A::kAlternateBackgroundFrequence, 3);

    QVHTMLExport::Options options;
    const QString html = QVHTMLExport::htmlOfList(*list, options);
    QString rows;
    for (quint32 p = 0; p < kRows; ++p) {
        // Ordinary rows are classes 5 to 8, alternate rows 17 to 20.
        const int first = p % 3 == 2 ? 17 : 5;
        const auto cell = [first](int i, const QString &text) {
            return QStringLiteral("<td class=\"td%1\"><p class=\"p%1\">%2</p></td>").arg(first + i).arg(text);
        };
        rows += QStringLiteral("<tr>") + cell(0, QVHTMLExport::escaped(list->stringForRowColumn(p, 0))) +
                cell(1, QVHTMLExport::escaped(list->stringForRowColumn(p, 1))) +
                cell(2, QVHTMLExport::escaped(list->stringForRowColumn(p, 2))) +
                cell(3, QString(qsizetype(p % 6), QChar(0x2605))) + QStringLiteral("</tr>\n");
    }
    const qsizetype start = html.indexOf(QStringLiteral("</tr>\n")) + 6; // after the titles
    const qsizetype end = html.indexOf(QStringLiteral("</tbody>"));
    ASSERT_GT(start, 6);
    EXPECT_TRUE(QStringView(html).mid(start, end - start) == rows);
    // The closing spacer paragraph ends the page.
    EXPECT_TRUE(html.endsWith(QStringLiteral("</tbody>\n</table>\n<p class=\"p1\"><br></p>\n</body>\n</html>\n")));

    // The file holds the same bytes.
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("page.html"));
    ASSERT_TRUE(QVHTMLExport::writeList(*list, target, options));
    EXPECT_EQ(readAll(target), html);
}

// Each cell's class takes what its column and its row kind show: the
// header's colours over its own background, a column's own text and
// background colours, its alignment, the total row's colours.
TEST(HTMLExport, EachCellClassTakesItsColumnsAndItsRowKindsColours)
{
    const auto list = sampleList();
    ownStyle(*list);
    setColor(*list, A::kForegroundColor, 0.2, 0.2, 0.2);
    setValue(*list, A::kForeground, true);
    setColor(*list, A::kBackgroundColor, 1, 1, 1);
    setValue(*list, A::kBackground, true);
    setColor(*list, A::kColumnHeaderBackgroundColor, 0.1, 0.1, 0.4);
    setValue(*list, A::kColumnHeaderBackground, true);
    setColor(*list, A::kColumnHeaderForegroundColor, 1, 1, 1);
    setValue(*list, A::kColumnHeaderForeground, true);
    setColor(*list, A::kTotalBackgroundColor, 0.2, 0, 0);
    setValue(*list, A::kTotalBackground, true);
    setColor(*list, A::kTotalForegroundColor, 1, 1, 0);
    setValue(*list, A::kTotalForeground, true);
    // The second column: green text on pale yellow, centred.
    list->setForegroundColorOfColumnAtIndex(QVColorValue::rgb(0, 0.5, 0), 1);
    list->setForegroundOfColumnAtIndex(true, 1);
    list->setBackgroundColorOfColumnAtIndex(QVColorValue::rgb(1, 1, 0.8), 1);
    list->setBackgroundOfColumnAtIndex(true, 1);
    list->columnPatternAtIndex(1)->setAlignment(QVColumnPattern::AlignCenter);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.html"));
    ASSERT_TRUE(QVHTMLExport::writeList(*list, path, {}));
    const QString page = readAll(path);
    const HTMLPage::Rules rules = HTMLPage::rulesOf(page);
    const auto td = [&](int k, const char *property) {
        return rules.value(QStringLiteral("td.td%1").arg(k))
            .value(QString::fromLatin1(property))
            .toStdString();
    };
    const auto p = [&](int k, const char *property) {
        return rules.value(QStringLiteral("p.p%1").arg(k)).value(QString::fromLatin1(property)).toStdString();
    };
    // Titles (1, 2): light on dark blue.
    EXPECT_EQ(td(1, "background-color"), "#191966");
    EXPECT_EQ(p(1, "color"), "#FFFFFF");
    // Ordinary rows (3, 4): the list's grey on white; the second column its own.
    EXPECT_EQ(td(3, "background-color"), "#FFFFFF");
    EXPECT_EQ(p(3, "color"), "#333333");
    EXPECT_EQ(p(3, "text-align"), "");
    EXPECT_EQ(td(4, "background-color"), "#FFFFCC");
    EXPECT_EQ(p(4, "color"), "#007F00");
    EXPECT_EQ(p(4, "text-align"), "center");
    EXPECT_EQ(p(4, "margin"), "0.0px 0.0px 0.0px 0.0px");
    EXPECT_EQ(p(3, "margin"), "0.0px 0.0px 0.0px 2.0px");
    // The total (11, 12): yellow on dark red, whatever the column's colour.
    EXPECT_EQ(td(11, "background-color"), "#330000");
    EXPECT_EQ(p(12, "color"), "#FFFF00");
    // Every class of the nine runs has its two rules.
    for (int k = 1; k <= 18; ++k) {
        EXPECT_TRUE(rules.contains(QStringLiteral("td.td%1").arg(k))) << k;
        EXPECT_TRUE(rules.contains(QStringLiteral("p.p%1").arg(k))) << k;
    }
    // The rows carry those classes.
    const QList<HTMLPage::Row> rows = HTMLPage::rowsOf(page);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][1].cls, 2);
    EXPECT_EQ(rows[1][1].cls, 4);
    EXPECT_EQ(rows[2][0].cls, 3);
}

// The grid's lines, the header's line, the table's contour, the fonts and
// their emphasis, the text ease and the alternate colour's opacity and
// frequency, as the style says them.
TEST(HTMLExport, TheStyleSheetReadsTheGridTheContourTheFontsAndTheAlternateRows)
{
    auto [list, columns] =
        listOfColumns({QVColumn::Text, QVColumn::Number, QVColumn::Text}, {"A", "B", "C"}, 1);
    for (quint32 r = 0; r < 6; ++r)
        list->addRow(r);
    ownStyle(*list);
    setValue(*list, A::kGridVerticalLine, true);
    setValue(*list, A::kGridVerticalLineThickness, 2.0);
    setColor(*list, A::kGridVerticalLineColor, 1, 0, 0);
    setValue(*list, A::kGridHorizontalLine, true);
    setValue(*list, A::kGridHorizontalLineThickness, 1.0);
    setColor(*list, A::kGridHorizontalLineColor, 0, 0, 1);
    setValue(*list, A::kColumnHeaderLine, true);
    setValue(*list, A::kColumnHeaderLineThickness, 3.0);
    setColor(*list, A::kColumnHeaderLineColor, 0, 1, 0);
    setValue(*list, A::kContour, true);
    setValue(*list, A::kContourThickness, 4.0);
    setValue(*list, A::kContourShadow, 1);
    setColor(*list, A::kContourColor, 0.5, 0.5, 0.5);
    setValue(*list, A::kTextFont,
             QVariant::fromValue(QVFontValue{QStringLiteral("Helvetica-BoldOblique"), 14, 0}));
    setValue(*list, A::kTextEase, 4.0);
    setValue(*list, A::kTotalText, true);
    setValue(*list, A::kTotalTextFont, QVariant::fromValue(QVFontValue{QStringLiteral("Times-Bold"), 11, 0}));
    setValue(*list, A::kTotalLine, true);
    setValue(*list, A::kTotalLineThickness, 1.0);
    setColor(*list, A::kTotalLineColor, 0, 0, 0);
    setColor(*list, A::kBackgroundColor, 1, 1, 1);
    setValue(*list, A::kBackground, true);
    setValue(*list, A::kAlternateBackground, true);
    setColor(*list, A::kAlternateBackgroundColor, 0, 0, 0);
    setValue(*list, A::kAlternateBackgroundAlpha, 50);
    setValue(*list, A::kAlternateBackgroundFrequence, 2);

    const QVHTMLExport::Page page = QVHTMLExport::pageOfList(*list, {});
    const HTMLPage::Rules rules = HTMLPage::rulesOf(page.rules);
    const auto value = [&](const QString &selector, const char *property) {
        return rules.value(selector).value(QString::fromLatin1(property)).toStdString();
    };
    // Three columns: data 4-6, alternate 13-15, total 16-18.
    EXPECT_EQ(value("td.td4", "border-left"), "");
    EXPECT_EQ(value("td.td5", "border-left"), "solid 2.0px #FF0000");
    EXPECT_EQ(value("td.td5", "border-bottom"), "solid 1.0px #0000FF");
    EXPECT_EQ(value("td.td2", "border-bottom"), "solid 3.0px #00FF00");
    EXPECT_EQ(value("td.td17", "border-top"), "solid 2.0px #000000");
    EXPECT_EQ(page.borderWidth, 5);
    EXPECT_EQ(page.borderColor, QStringLiteral("#7F7F7F"));
    EXPECT_EQ(value("table", "border"), "5px solid #7F7F7F");
    EXPECT_EQ(value("p.p4", "font"), "14.0px \"Helvetica\"");
    EXPECT_EQ(value("p.p16", "font"), "11.0px \"Times\"");
    EXPECT_EQ(value("p.p4", "margin"), "2.0px 0.0px 2.0px 2.0px");
    EXPECT_TRUE(page.dataBold && page.dataItalic && page.totalBold && page.headerBold);
    EXPECT_EQ(page.alternateEvery, 2);
    EXPECT_EQ(value("td.td13", "background-color"), "#7F7F7F");
    EXPECT_EQ(value("td.td4", "background-color"), "#FFFFFF");

    // The rows: every second data row alternate, texts bold and slanted.
    const QString html = QVHTMLExport::htmlOfList(*list, {});
    const QList<HTMLPage::Row> rows = HTMLPage::rowsOf(html);
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[1][0].cls, 4);
    EXPECT_EQ(rows[2][0].cls, 13);
    EXPECT_EQ(rows[3][0].cls, 4);
    EXPECT_EQ(rows[4][0].cls, 13);
    EXPECT_TRUE(rows[1][0].text.startsWith(QStringLiteral("<b><i>")));
    EXPECT_TRUE(html.contains(QStringLiteral("border=\"5\" bordercolor=\"#7F7F7F\"")));
}

// A check-box column shows the check sign of the "Unlocalizable" table where
// the box is checked and a space elsewhere, not the number it stores.
TEST(HTMLExport, CheckBoxCellsShowTheCheckSign)
{
    auto [list, columns] =
        listOfColumns({QVColumn::Text, QVColumn::Number, QVColumn::Number}, {"Nom", "Payé", "Note"}, 2);
    auto box = std::make_shared<QVNumberFormatter>();
    box->setFormat(QStringLiteral("CheckBox, small"));
    list->setFormatterOfColumnAtIndex(box, 1);
    const QVariant values[] = {1.0, 0.0, QVariant(), 2.0, 0.5};
    for (quint32 r = 0; r < std::size(values); ++r) {
        list->addRow(r);
        columns[0]->setObjectValueAtLocation(QStringLiteral("r%1").arg(r), r);
        if (values[r].isValid())
            columns[1]->setObjectValueAtLocation(values[r], r);
    }
    ownStyle(*list);
    const QString html = QVHTMLExport::htmlOfList(*list, {});
    const QString sign = QVBundle::mainBundle().localizedStringForKeyValueTable(
        QStringLiteral("QVTableCheckCell_Check_Value_1"), QStringLiteral("#"),
        QStringLiteral("Unlocalizable"));
    ASSERT_FALSE(sign.isEmpty());
    // Three columns: ordinary rows are classes 4 to 6; the box is in 5.
    const auto cell = [](const QString &text) {
        return QStringLiteral("<td class=\"td5\"><p class=\"p5\">%1</p></td>").arg(text);
    };
    EXPECT_EQ(html.count(cell(sign)), 1) << html.toStdString();
    EXPECT_EQ(html.count(cell(QStringLiteral(" "))), 4) << html.toStdString();
    EXPECT_FALSE(html.contains(cell(QStringLiteral("1"))));
    EXPECT_FALSE(html.contains(cell(QStringLiteral("0"))));
}

// A NUL and the other control characters a page cannot hold, in a title
// or a value, are written as character references, each of its own
// character (a NUL is not told as the replacement character a list may
// hold too), in the page made whole and in the page written piece by piece.
TEST(HTMLExport, ControlCharactersAreWrittenAsReferences)
{
    auto [list, columns] = listOfColumns({QVColumn::Text, QVColumn::Number}, {"Nom", "Note"}, 1);
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    list->setTitleOfColumnAtIndex(withNul + QChar(0x1F), 0);
    list->addRow(0);
    columns[0]->setObjectValueAtLocation(
        QString(withNul + QChar(0x01) + QChar(0x7F) + u'\t' + QChar(0) + QChar(0xFFFD)), 0);
    ownStyle(*list);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.html"));
    ASSERT_TRUE(QVHTMLExport::writeList(*list, path, {}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, QVHTMLExport::htmlBytesOfList(*list, {}));
    EXPECT_FALSE(bytes.contains('\0'));
    for (char c = 1; c < 0x20; ++c) {
        if (c != '\t' && c != '\n' && c != '\r') {
            EXPECT_FALSE(bytes.contains(c)) << int(c);
        }
    }
    EXPECT_FALSE(bytes.contains('\x7F'));
    EXPECT_TRUE(bytes.contains("<p class=\"p1\">a&#0;b&#31;</p>")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("<p class=\"p3\">a&#0;b&#1;&#127;\t&#0;\xEF\xBF\xBD</p>"))
        << bytes.toStdString();
    EXPECT_EQ(QVHTMLExport::escaped(withNul), QStringLiteral("a&#0;b"));
}

// A site's page is named after its folder, with "html" in place of the
// ".site" a person may have given the folder.
TEST(HTMLExport, ASitesPageIsNamedAfterItsFolder)
{
    const struct
    {
        const char *folder, *page;
    } cases[] = {{"Clients", "Clients.html"},
                 {"Clients.site", "Clients.html"},
                 {"Liste 2.5", "Liste 2.5.html"},
                 {"Été 2024.SITE", "Été 2024.html"},
                 {".site", ".site.html"}};
    const auto list = sampleList();
    QVHTMLExport::Options options;
    options.site = true;
    QTemporaryDir folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString target = folder.filePath(QString::fromUtf8(c.folder));
        EXPECT_EQ(QVHTMLExport::pageNameOfSite(target), QString::fromUtf8(c.page));
        ASSERT_TRUE(QVHTMLExport::writeList(*list, target, options));
        const QStringList files = QDir(target).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(files, QStringList{QString::fromUtf8(c.page)});
        EXPECT_TRUE(
            readAll(target + u'/' + QString::fromUtf8(c.page)).contains(QStringLiteral("<title></title>")));
    }
}
