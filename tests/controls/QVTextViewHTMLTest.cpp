// The reading view: anchors found where the imported text holds them,
// in-page links, the delegate and the link opener, the press that
// highlights a link and the resources a page may load.
#include "controls/QVTextViewHTML.h"

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

namespace {

struct Delegate : QVTextViewHTMLDelegate
{
    bool takes = false;
    QStringList links;
    bool textViewClickedOnLinkAtIndex(QVTextViewHTML &, const QString &link, int) override
    {
        links.append(link);
        return takes;
    }
};

struct Shown
{
    QVTextViewHTML view;
    Delegate delegate;
    QList<QUrl> opened;
    Shown()
    {
        QVTextViewHTML::setLinkOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        view.setDelegate(&delegate);
        view.resize(300, 150);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    ~Shown() { QVTextViewHTML::setLinkOpener({}); }

    // The middle of the character at `index`, in the viewport.
    QPoint pointOfCharacter(int index)
    {
        QTextCursor cursor(view.document());
        cursor.setPosition(index);
        const QRect left = view.cursorRect(cursor);
        cursor.setPosition(index + 1);
        const QRect right = view.cursorRect(cursor);
        return QPoint((left.left() + right.left()) / 2, left.center().y());
    }
    int indexOf(const QString &text) { return view.document()->toPlainText().indexOf(text); }
    void click(const QPoint &point) { QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point); }
};

QByteArray longPage(const QByteArray &head, const QByteArray &tail)
{
    QByteArray html = "<html><BODY>" + head;
    for (int i = 0; i < 60; ++i)
        html += "<p>Ligne " + QByteArray::number(i) + "</p>";
    return html + tail + "</body></html>";
}

} // namespace

TEST(QVTextViewHTML, AnchorsStandWhereTheTextHoldsThem)
{
    struct Case
    {
        const char *what;
        QByteArray html;
        QString name;
        QString before; // the text the anchor stands at; empty: not recorded
    };
    const Case cases[] = {
        {"capitals right after the body", "<html><BODY><A NAME=\"debut\"></A><p>Premier</p></body></html>",
         "debut", "Premier"},
        // A byte count would put it two places too far: each accented letter is two bytes.
        {"after accented text",
         "<html><body><p>\xc3\x89l\xc3\xa9phant</p><a name=\"suite\"></a><p>Suite</p></body></html>", "suite",
         "Suite"},
        {"after entities and line feeds",
         "<html><body><p>A &amp; B\n&eacute;t&eacute;</p>\n<a name=\"fin\">Fin</a></body></html>", "fin",
         "Fin"},
        {"name without double quotes", "<html><body><a name=fin></a><p>Fin</p></body></html>", "fin", ""},
        {"short attribute text", "<html><body><a id=\"f\"></a><p>Fin</p></body></html>", "f", ""},
        {"no body", "<p><a name=\"fin\"></a>Fin</p>", "fin", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QVTextViewHTML view;
        view.setContentWithHTML(c.html);
        const auto &anchors = view.anchorList();
        if (c.before.isEmpty()) {
            EXPECT_TRUE(!anchors || !anchors->contains(c.name));
            continue;
        }
        ASSERT_TRUE(anchors);
        EXPECT_EQ(anchors->value(c.name, -1), view.document()->toPlainText().indexOf(c.before));
    }
    // Appended pages keep their anchors' places in the whole text.
    QVTextViewHTML view;
    view.setContentWithHTML("<html><body><p>\xc3\x89t\xc3\xa9</p></body></html>");
    view.appendContentWithHTML("<html><body><p>Encore</p><a name=\"plus\"></a><p>Plus</p></body></html>");
    ASSERT_TRUE(view.anchorList());
    EXPECT_EQ(view.anchorList()->value("plus"), view.document()->toPlainText().indexOf("Plus"));
    // Plain and rich text have none.
    view.setContentWithString("Texte");
    EXPECT_FALSE(view.anchorList());
    view.setContentWithHTML(QByteArray());
    EXPECT_TRUE(view.document()->isEmpty());
}

TEST(QVTextViewHTML, InPageLinksScrollToTheirAnchors)
{
    Shown shown;
    shown.view.setContentWithHTML(
        longPage("<A NAME=\"haut\"></A><p><a href=\"#bas\">vers le bas</a></p>",
                 "<a name=\"bas\"></a><p>Bas de page</p><p><a href=\"#haut\">haut</a></p>"
                 "<p><a href=\"#perdu\">perdu</a></p>"));
    QScrollBar *bar = shown.view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    shown.click(shown.pointOfCharacter(shown.indexOf("vers le bas") + 2));
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(shown.delegate.links.isEmpty());
    // Clicking the link at the bottom goes back to the start of the page.
    shown.view.handleClickOnLinkAtIndex("#haut", 0);
    EXPECT_EQ(bar->value(), 0);
    // A name the page lacks goes to the delegate; it is no link to open.
    shown.view.handleClickOnLinkAtIndex("#perdu", 0);
    EXPECT_EQ(shown.delegate.links, QStringList{"#perdu"});
    EXPECT_TRUE(shown.opened.isEmpty());

    // An index at or past the end of the page does nothing at all.
    shown.delegate.links.clear();
    shown.view.setPageContentAnchors(QTextDocumentFragment::fromPlainText("court"),
                                     QVTextViewHTML::Anchors{{"loin", 5}, {"dehors", 50}});
    shown.view.handleClickOnLinkAtIndex("#loin", 0);
    shown.view.handleClickOnLinkAtIndex("#dehors", 0);
    EXPECT_TRUE(shown.delegate.links.isEmpty());
    EXPECT_TRUE(shown.opened.isEmpty());
}

TEST(QVTextViewHTML, OnlyWebAndMailLinksLeaveTheProgram)
{
    Shown shown;
    struct Case
    {
        QString link;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/quirel", true},
        {"http://example.org", true},
        {"mailto:auteur@example.org", true},
        {"file:///etc/passwd", false},
        {"quirel:ouvrir", false},
        {"javascript:alert(1)", false},
        {"/tmp/x.html", false},
    };
    for (const Case &c : cases) {
        shown.opened.clear();
        shown.view.handleClickOnLinkAtIndex(c.link, 0);
        EXPECT_EQ(shown.opened.size(), c.opened ? 1 : 0) << c.link.toStdString();
    }
    // A delegate that takes the link keeps it from the opener.
    shown.delegate.takes = true;
    shown.opened.clear();
    shown.view.handleClickOnLinkAtIndex("https://example.org", 3);
    EXPECT_TRUE(shown.opened.isEmpty());
    EXPECT_EQ(shown.delegate.links.last(), "https://example.org");
}

TEST(QVTextViewHTML, PressingALinkHighlightsItUntilTheButtonGoesUp)
{
    Shown shown;
    shown.view.setContentWithHTML(
        "<html><body><p>Voir <a href=\"https://example.org/aide\" style=\"color:#0000ff\">"
        "la page d'aide</a> ici.</p><p>Autre ligne sans lien</p></body></html>");
    const QPoint onLink = shown.pointOfCharacter(shown.indexOf("page"));
    const QPoint offLink = shown.pointOfCharacter(shown.indexOf("Autre") + 2);
    EXPECT_EQ(shown.view.anchorAt(onLink), "https://example.org/aide");
    EXPECT_EQ(shown.view.viewport()->cursor().shape(), Qt::ArrowCursor);
    // From off the link onto it: a move to where a test before this one left
    // the pointer would be no move at all.
    QTest::mouseMove(shown.view.viewport(), offLink);
    QTest::mouseMove(shown.view.viewport(), onLink);
    EXPECT_EQ(shown.view.viewport()->cursor().shape(), Qt::BitmapCursor);

    // Pressed: the whole link orange, drawn over the text, not written in it.
    QTest::mousePress(shown.view.viewport(), Qt::LeftButton, {}, onLink);
    ASSERT_TRUE(shown.view.isTrackingLink());
    ASSERT_EQ(shown.view.extraSelections().size(), 1);
    const QTextEdit::ExtraSelection highlight = shown.view.extraSelections().first();
    EXPECT_EQ(highlight.format.foreground().color(), QColor(255, 128, 0));
    EXPECT_EQ(highlight.cursor.selectedText(), "la page d'aide");
    // Released outside: nothing sent, the colour back.
    QTest::mouseRelease(shown.view.viewport(), Qt::LeftButton, {}, offLink);
    EXPECT_FALSE(shown.view.isTrackingLink());
    EXPECT_TRUE(shown.view.extraSelections().isEmpty());
    EXPECT_TRUE(shown.delegate.links.isEmpty());
    EXPECT_TRUE(shown.opened.isEmpty());
    EXPECT_FALSE(shown.view.document()->isModified());

    // Released on it: the link is followed.
    QTest::mousePress(shown.view.viewport(), Qt::LeftButton, {}, onLink);
    QTest::mouseRelease(shown.view.viewport(), Qt::LeftButton, {}, onLink);
    EXPECT_EQ(shown.delegate.links, QStringList{"https://example.org/aide"});
    EXPECT_EQ(shown.opened, QList<QUrl>{QUrl("https://example.org/aide")});

    // A click beside a link selects text as usual.
    QTest::mouseDClick(shown.view.viewport(), Qt::LeftButton, {}, offLink);
    EXPECT_FALSE(shown.view.textCursor().selectedText().isEmpty());
    EXPECT_EQ(shown.delegate.links.size(), 1);
}

TEST(QVTextViewHTML, PagesLoadFilesOnlyFromTheirFolder)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath("notes/images");
    QImage picture(3, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(root.path() + "/notes/images/a.png");
    picture.save(root.path() + "/secret.png");
    QVTextViewHTML view;
    view.setContentWithHTMLBaseURL("<html><body><img src=\"images/a.png\"><img src=\"../secret.png\">"
                                   "<img src=\"https://example.org/x.png\"></body></html>",
                                   QUrl::fromLocalFile(root.path() + "/notes/page.html"));
    const QUrl base = QUrl::fromLocalFile(root.path() + "/notes/page.html");
    EXPECT_TRUE(view.loadResource(QTextDocument::ImageResource, QUrl("images/a.png")).isValid());
    EXPECT_FALSE(view.loadResource(QTextDocument::ImageResource, QUrl("../secret.png")).isValid());
    EXPECT_FALSE(
        view.loadResource(QTextDocument::ImageResource, base.resolved(QUrl("../secret.png"))).isValid());
    EXPECT_FALSE(
        view.loadResource(QTextDocument::ImageResource, QUrl("https://example.org/x.png")).isValid());
    // Without a base folder nothing loads.
    view.setContentWithHTML("<html><body><img src=\"a.png\"></body></html>");
    EXPECT_FALSE(
        view.loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(root.path() + "/secret.png"))
            .isValid());
}
