// A list received from someone else may carry names and texts made to run
// script when its HTML export is opened: fonts named to end the style
// element, titles, cells and a comment holding markup, colours and sizes
// that are no numbers. Nothing of them may end the style sheet, one of its
// rules or strings, or an element of the page; the page holds only the
// elements the writer writes, the site only the files it makes. And the
// family of a font is written as the system names it, with its weight and
// slant as properties of their own.
#include "HTMLExportFixture.h"
#include "io/QVHTMLExport.h"

#include "support/HTMLPage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <limits>

namespace {

using A = QVStyleAttributes;

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const QStringList &hostileTexts()
{
    static const QStringList texts{
        QStringLiteral("</style><script>alert(1)</script>"),
        QStringLiteral("*/</STYLE ><img src=x onerror=alert(2)>"),
        QStringLiteral("x\"; } body { background: url(javascript:alert(3)) } p { font: \""),
        QStringLiteral("a\\\"\\3c/style\\3e<script>alert(4)</script>"),
        QStringLiteral("Sans\n</style\t><script>alert(5)</script>"),
        QStringLiteral("</title><script>alert(6)</script><!--"),
        QStringLiteral("</td></tr></table><script>alert(7)</script>]]>"),
        QStringLiteral("Deja'Vu Sans-Bold; } @import url(x.css);"),
        QString(3000, u'W') + QStringLiteral("</style>"),
    };
    return texts;
}

// Every font, title, cell, name and colour of the list made of the text.
void makeHostile(HTMLExportFixture &x, const QString &text)
{
    const QVariant font = QVariant::fromValue(QVFontValue{text, std::numeric_limits<double>::quiet_NaN(), 0});
    const QVariant boldFont = QVariant::fromValue(QVFontValue{text + QStringLiteral("-Bold"), 1e300, 0});
    x.setStyle(A::kTextFont, font);
    for (const QLatin1StringView on : {A::kColumnHeaderText, A::kTotalText, A::kCumulText, A::kSousTotalText})
        x.setStyle(on, true);
    x.setStyle(A::kColumnHeaderTextFont, boldFont);
    x.setStyle(A::kTotalTextFont, boldFont);
    x.setStyle(A::kCumulTextFont, font);
    x.setStyle(A::kSousTotalTextFont, boldFont);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    x.setStyle(A::kBackground, true);
    x.setStyle(A::kBackgroundColor, QVariant::fromValue(QVColorValue::rgb(nan, infinity, -infinity)));
    x.setStyle(A::kForeground, true);
    x.setStyle(A::kForegroundColor, QVariant::fromValue(QVColorValue::rgb(nan, 0.5, 2)));
    x.setStyle(A::kGridVerticalLine, true);
    x.setStyle(A::kGridVerticalLineThickness, nan);
    x.setStyle(A::kTextEase, infinity);
    x.setStyle(A::kColumnHeaderRelief, 0x30001u);
    x.setStyle(A::kTotalRelief, 0x40001u);
    for (quint32 c = 0; c < x.list->numberOfVisibleColumns(); ++c)
        x.list->columnAtIndex(c)->setTitre(text);
    x.list->columnAtIndex(1)->setObjectValueAtLocation(text, 0);
    x.list->setComment(QVAttributedString{text, {}, false});
    x.alternateEvery(2);
}

// The names of the elements the page opens and closes.
QSet<QString> elementsOf(const QString &page)
{
    static const QRegularExpression tag(QStringLiteral("<\\s*/?\\s*([!A-Za-z][A-Za-z0-9]*)"));
    QSet<QString> names;
    for (auto it = tag.globalMatch(page); it.hasNext();)
        names.insert(it.next().captured(1).toLower());
    return names;
}

// A style sheet the writer could have written: rules of its own selectors
// only, fonts of a family in quotes, colours of six digits, images of the
// site's folder.
void expectASoundStyleSheet(const QString &rules, int columns)
{
    EXPECT_FALSE(rules.contains(u'<'));
    EXPECT_FALSE(rules.contains(u'\\'));
    EXPECT_FALSE(rules.contains(QLatin1String("@")));
    EXPECT_EQ(rules.count(u'{'), rules.count(u'}'));
    QSet<QString> selectors{QStringLiteral("body"), QStringLiteral("table"), QStringLiteral("td")};
    for (int k = 1; k <= 9 * columns; ++k) {
        selectors.insert(QStringLiteral("p.p%1").arg(k));
        selectors.insert(QStringLiteral("td.td%1").arg(k));
    }
    static const QRegularExpression font(
        QStringLiteral("^\\d+\\.\\dpx \"[\\p{L}\\p{N}\\p{M} ._-]{1,100}\"$"));
    static const QRegularExpression color(QStringLiteral("^#[0-9A-F]{6}$"));
    static const QRegularExpression image(QStringLiteral(
        "^#[0-9A-F]{6} url\\(Images/(tete|total|cumul|sous_total|ligne_vide)_[0-9]+\\.png\\) repeat-x$"));
    static const QRegularExpression length(QStringLiteral("\\b(nan|inf)\\b"));
    const HTMLPage::Rules parsed = HTMLPage::rulesOf(rules);
    EXPECT_EQ(parsed.size(), selectors.size());
    for (auto rule = parsed.cbegin(); rule != parsed.cend(); ++rule) {
        EXPECT_TRUE(selectors.contains(rule.key())) << rule.key().toStdString();
        for (auto declaration = rule->cbegin(); declaration != rule->cend(); ++declaration) {
            const QString &value = declaration.value();
            const std::string where = (rule.key() + u' ' + declaration.key() + u':' + value).toStdString();
            const QString &property = declaration.key();
            const bool isColor =
                property == QLatin1String("color") || property == QLatin1String("background-color");
            if (property == QLatin1String("font")) {
                EXPECT_TRUE(font.match(value).hasMatch()) << where;
                continue;
            }
            EXPECT_FALSE(length.match(value).hasMatch()) << where;
            EXPECT_TRUE(!isColor || color.match(value).hasMatch()) << where;
            EXPECT_TRUE(property != QLatin1String("background") || image.match(value).hasMatch()) << where;
        }
    }
}

} // namespace

TEST(HTMLExportHostile, NothingTheListHoldsEndsTheStyleSheetOrAnElement)
{
    const QSet<QString> written{"!doctype", "html",  "head", "meta", "title", "style", "link", "body",
                                "table",    "tbody", "tr",   "td",   "p",     "b",     "i",    "br"};
    for (const QString &text : hostileTexts()) {
        SCOPED_TRACE(text.left(60).toStdString());
        HTMLExportFixture x;
        makeHostile(x, text);
        const QVListRowTexts rowTexts(*x.list);
        const int columns = int(x.list->numberOfVisibleColumns());
        QVHTMLExport::Options options;
        options.breaks = true;
        options.total = true;
        options.drawRelief = [](const QVHTMLExport::Relief &) { return QByteArray("PNG"); };
        QTemporaryDir folder;
        for (const bool site : {false, true}) {
            options.site = site;
            const QString path = folder.filePath(site ? QStringLiteral("Site") : QStringLiteral("page.html"));
            ASSERT_TRUE(QVHTMLExport::writeList(*x.list, path, options, &rowTexts));
            const QString page = readText(site ? path + QStringLiteral("/Site.html") : path);
            EXPECT_TRUE(written.contains(elementsOf(page)))
                << QStringList(elementsOf(page).values()).join(u' ').toStdString();
            EXPECT_EQ(page.count(QStringLiteral("<title>"), Qt::CaseInsensitive), 1);
            EXPECT_EQ(page.count(QStringLiteral("</title"), Qt::CaseInsensitive), 1);
            // The texts reach the page, as texts.
            EXPECT_TRUE(page.contains(QVHTMLExport::escaped(text)));
            // One style element, ended where the writer ends it.
            EXPECT_EQ(page.count(QStringLiteral("<style"), Qt::CaseInsensitive), 1);
            EXPECT_EQ(page.count(QStringLiteral("</style"), Qt::CaseInsensitive), 1);
            const QString rules = page.section(QStringLiteral("  <style type=\"text/css\">\n"), 1)
                                      .section(QStringLiteral("</style>\n</head>\n"), 0, 0);
            const QList<QVHTMLExport::Relief> reliefs =
                site ? QVHTMLExport::reliefsOfList(*x.list, options) : QList<QVHTMLExport::Relief>();
            EXPECT_EQ(rules, QVHTMLExport::pageOfList(*x.list, options, reliefs).rules);
            expectASoundStyleSheet(rules, columns);
            if (site) {
                // The site holds the files it makes, under their own names.
                EXPECT_EQ(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                          (QStringList{"Images", "Site.html"}));
                // An image under each title and total cell, named by its class.
                QSet<QString> images;
                for (int k = 0; k < columns; ++k)
                    images << QStringLiteral("tete_%1.png").arg(1 + k)
                           << QStringLiteral("total_%1.png").arg(5 * columns + 1 + k);
                const QStringList drawn = QDir(path + QStringLiteral("/Images"))
                                              .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
                EXPECT_EQ(QSet<QString>(drawn.cbegin(), drawn.cend()), images);
            }
        }
    }
}

// The family of a stored font's name, as the system names it when it
// knows it; the weight and slant its face says.
TEST(HTMLExportHostile, FontsAreNamedByTheirFamilyWithTheirWeightAndSlant)
{
    struct Case
    {
        const char *stored;
        const char *declaration;
    };
    const Case cases[] = {
        {"DejaVuSans-Bold", " font: 12.0px \"DejaVu Sans\"; font-weight: bold;"},
        {"DejaVuSans-BoldOblique", " font: 12.0px \"DejaVu Sans\"; font-weight: bold; font-style: italic;"},
        {"DejaVuSans", " font: 12.0px \"DejaVu Sans\";"},
        {"DejaVu Sans-Oblique", " font: 12.0px \"DejaVu Sans\"; font-style: italic;"},
        {"DejaVuSans-ExtraLight", " font: 12.0px \"DejaVu Sans\"; font-weight: 200;"},
        {"Helvetica-BoldOblique", " font: 12.0px \"Helvetica\"; font-weight: bold; font-style: italic;"},
        {"Times-Roman", " font: 12.0px \"Times\";"},
        {"Avenir-Black", " font: 12.0px \"Avenir\"; font-weight: 900;"},
        {"Futura-SemiBold", " font: 12.0px \"Futura\"; font-weight: 600;"},
        // A family the system does not know is written as it stands.
        {"Lucida Grande", " font: 12.0px \"Lucida Grande\";"},
        {"Noto-Sans-CJK-Medium", " font: 12.0px \"Noto-Sans-CJK\"; font-weight: 500;"},
        // What the system answers is kept to what a family holds, too.
        {"Evil-Bold", " font: 12.0px \"stylebody\"; font-weight: bold;"},
    };
    HTMLExportFixture x(4);
    QVHTMLExport::Options options;
    options.systemFamily = [](const QString &name) {
        if (name == QLatin1String("DejaVuSans") || name == QLatin1String("DejaVu Sans"))
            return QStringLiteral("DejaVu Sans");
        if (name == QLatin1String("Evil"))
            return QStringLiteral("</style>body{");
        return QString();
    };
    for (const Case &c : cases) {
        x.setStyle(A::kTextFont, QVariant::fromValue(QVFontValue{QString::fromUtf8(c.stored), 12, 0}));
        const QString rules = QVHTMLExport::pageOfList(*x.list, options).rules;
        // Five columns: ordinary rows are classes 6 to 10.
        const QString rule = rules.section(QStringLiteral("    p.p6 {"), 1).section(u'}', 0, 0);
        EXPECT_TRUE(rule.contains(QString::fromUtf8(c.declaration)))
            << c.stored << ": " << rule.toStdString();
    }
    // Without a way to ask the system, the name is written as it stands.
    x.setStyle(A::kTextFont, QVariant::fromValue(QVFontValue{QStringLiteral("DejaVuSans-Bold"), 12, 0}));
    EXPECT_TRUE(QVHTMLExport::styleSheetOfList(*x.list).contains(
        QStringLiteral(" font: 12.0px \"DejaVuSans\"; font-weight: bold;")));
}
