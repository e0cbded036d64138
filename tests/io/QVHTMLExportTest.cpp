// The HTML writer: escaping, stars of a score, the style sheet, and a site
// folder put in place by renames.
#include "io/QVHTMLExport.h"

#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"
#include "values/QVNumberFormatter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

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

} // namespace

TEST(HTMLExport, EscapesTitlesAndValuesAndShowsScoresAsStars)
{
    const auto list = sampleList();
    QVHTMLExport::Options options;
    options.title = QStringLiteral("A < B & C");
    const QString html = QVHTMLExport::htmlOfList(*list, options);
    EXPECT_TRUE(html.contains(QStringLiteral("<title>A &lt; B &amp; C</title>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Nom &lt;1&gt;</th>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Zoé &amp; &quot;Cie&quot; &lt;i&gt;</td>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"score\">★★★★★</td>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"score\">★★</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<style>")));
    EXPECT_EQ(QVHTMLExport::escaped(u"<&>\"'"), QStringLiteral("&lt;&amp;&gt;&quot;&#39;"));
}

TEST(HTMLExport, SiteIsBuiltBesideAndRenamedIntoPlace)
{
    QTemporaryDir folder;
    const auto list = sampleList();
    const QString target = folder.filePath(QStringLiteral("Site"));
    // What the user chose as target stands there already.
    ASSERT_TRUE(QDir().mkpath(target));
    QFile old(target + QStringLiteral("/ancien.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    QVHTMLExport::Options options;
    options.site = true;
    QVError error;
    ASSERT_TRUE(QVHTMLExport::writeList(*list, target, options, nullptr, &error));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/index.html")));
    EXPECT_TRUE(readAll(target + QStringLiteral("/style.css")).contains(QStringLiteral("td.score")));
    EXPECT_TRUE(
        readAll(target + QStringLiteral("/index.html")).contains(QStringLiteral("href=\"style.css\"")));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/ancien.txt")));
    // Nothing of the building is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Site"});

    // A target that cannot be written is reported.
    EXPECT_FALSE(QVHTMLExport::writeList(*list, folder.filePath(QStringLiteral("absent/page.html")), {},
                                         nullptr, &error));
    EXPECT_EQ(error.code(), int(QVError::FileUnwritableError));
}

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

    QVHTMLExport::Options options;
    options.title = QStringLiteral("Liste");
    const QString html = QVHTMLExport::htmlOfList(*list, options);
    QString rows;
    for (quint32 p = 0; p < kRows; ++p) {
        rows +=
            QStringLiteral(
                "<tr><td>%1</td><td class=\"number\">%2</td><td>%3</td><td class=\"score\">%4</td></tr>\n")
                .arg(QVHTMLExport::escaped(list->stringForRowColumn(p, 0)),
                     QVHTMLExport::escaped(list->stringForRowColumn(p, 1)),
                     QVHTMLExport::escaped(list->stringForRowColumn(p, 2)),
                     QString(qsizetype(p % 6), QChar(0x2605)));
    }
    const qsizetype start = html.indexOf(QStringLiteral("</tr>\n")) + 6; // after the titles
    const qsizetype end = html.indexOf(QStringLiteral("</table>"));
    ASSERT_GT(start, 6);
    EXPECT_TRUE(QStringView(html).mid(start, end - start) == rows);
    EXPECT_TRUE(html.endsWith(QStringLiteral("</table>\n</body>\n</html>\n")));

    // The file holds the same bytes.
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("page.html"));
    ASSERT_TRUE(QVHTMLExport::writeList(*list, target, options));
    EXPECT_EQ(readAll(target), html);
}

// Each kind of cell takes the background and the text colour of its row
// kind from the style: the page shows light titles on a dark header and on
// dark total rows, as the list does.
TEST(HTMLExport, EachCellClassTakesItsRowKindsColours)
{
    using A = QVStyleAttributes;
    const auto list = sampleList();
    list->setCurrentStyle(std::make_shared<QVStyle>());
    const auto set = [&](QLatin1StringView key, double r, double g, double b) {
        list->setCurrentStyleAttribute(QString(key), QVariant::fromValue(QVColorValue::rgb(r, g, b)));
    };
    set(A::kForegroundColor, 0.2, 0.2, 0.2);
    set(A::kBackgroundColor, 1, 1, 1);
    set(A::kColumnHeaderBackgroundColor, 0.1, 0.1, 0.4);
    set(A::kColumnHeaderForegroundColor, 1, 1, 1);
    set(A::kTotalBackgroundColor, 0.2, 0, 0);
    set(A::kTotalForegroundColor, 1, 1, 0);
    set(A::kSousTotalBackgroundColor, 0, 0.2, 0);
    set(A::kSousTotalForegroundColor, 0.8, 0.8, 0.8);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.html"));
    QVHTMLExport::Options options;
    options.breaks = true;
    ASSERT_TRUE(QVHTMLExport::writeList(*list, path, options));
    const QString page = readAll(path);
    ASSERT_TRUE(page.contains(QStringLiteral("<th>Note</th>")));

    // The declarations of each rule of the written style sheet.
    const QString sheet =
        page.section(QStringLiteral("<style>"), 1).section(QStringLiteral("</style>"), 0, 0);
    QMap<QString, QMap<QString, QString>> rules;
    static const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^}]*)\\}"));
    for (auto it = rule.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        for (const QString &declaration : match.captured(2).split(u';', Qt::SkipEmptyParts))
            if (declaration.contains(u':'))
                rules[match.captured(1).trimmed()][declaration.section(u':', 0, 0).trimmed()] =
                    declaration.section(u':', 1).trimmed();
    }
    const struct
    {
        const char *selector;
        const char *background;
        const char *text;
    } cells[] = {
        {"body, p", "rgba(255, 255, 255, 1)", "rgba(51, 51, 51, 1)"},
        {"th", "rgba(26, 26, 102, 1)", "rgba(255, 255, 255, 1)"},
        {"tr.total td", "rgba(51, 0, 0, 1)", "rgba(255, 255, 0, 1)"},
        {"tr.break td", "rgba(0, 51, 0, 1)", "rgba(204, 204, 204, 1)"},
    };
    for (const auto &c : cells) {
        const QString selector = QString::fromLatin1(c.selector);
        ASSERT_TRUE(rules.contains(selector)) << c.selector << "\n" << sheet.toStdString();
        EXPECT_EQ(rules[selector].value(QStringLiteral("background-color")).toStdString(), c.background)
            << c.selector;
        EXPECT_EQ(rules[selector].value(QStringLiteral("color")).toStdString(), c.text) << c.selector;
    }

    // A list of the default style writes a text colour for each of them too.
    const QString plain = QVHTMLExport::styleSheetOfList(*sampleList());
    for (const char *selector : {"th {", "tr.total td {", "tr.break td {"})
        EXPECT_TRUE(plain.section(QString::fromLatin1(selector), 1)
                        .section(u'}', 0, 0)
                        .contains(QStringLiteral(" color: rgba(")))
            << selector << "\n"
            << plain.toStdString();
}
