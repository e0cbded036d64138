// The release notes: the bundle's page of the running language, read again
// only when the window comes back, links inside the page followed and only
// web and mail links opened outside, and a print to PDF laid out to the
// paper with 72-point margins.
#include "services/QVNotesBrowser.h"
#include "services/QVReleaseNotesWindow.h"

#include "platform/QVBundle.h"
#include "support/FullDisk.h"
#include "support/FullDiskAlerts.h"
#include "support/TestPaths.h"
#include "values/gui/QVScriptedSheetPresenter.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <algorithm>

namespace {

struct Language
{
    explicit Language(const char *folder)
    {
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(folder));
    }
    ~Language() { QVBundle::mainBundle().setLanguageFolder(QString()); }
};

} // namespace

TEST(QVReleaseNotesWindow, ShowsThePageOfTheRunningLanguageReadAgainOnlyWhenReopened)
{
    for (const char *language : {"French", "English", "Spanish", "German"}) {
        Language running(language);
        QVReleaseNotesWindow notes;
        notes.showReleaseNotesWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(notes.window()));
        EXPECT_EQ(notes.loadCount(), 1);
        const QString text = notes.webView()->toPlainText();
        EXPECT_TRUE(text.contains(QLatin1String("Quirel " QUIREL_VERSION)))
            << language << qPrintable(text.left(200));
        EXPECT_GT(text.size(), 400) << language;
        // Nothing the page names is loaded from outside it: a picture is an empty one.
        const QVariant picture = notes.webView()->loadResource(
            QTextDocument::ImageResource,
            QUrl::fromLocalFile(quirelSourceRoot(QStringLiteral("resources/tb_edit.png"))));
        EXPECT_EQ(picture.value<QImage>().size(), QSize(1, 1));
        EXPECT_FALSE(notes.webView()
                         ->loadResource(QTextDocument::StyleSheetResource,
                                        QUrl(QStringLiteral("file:///etc/hostname")))
                         .isValid());

        // A second show of the window on screen keeps what it shows.
        notes.webView()->setPlainText(QStringLiteral("marque"));
        notes.showReleaseNotesWindow();
        EXPECT_EQ(notes.loadCount(), 1);
        EXPECT_EQ(notes.webView()->toPlainText(), QStringLiteral("marque"));
        // Closed and shown again, the page is read again.
        notes.window()->close();
        notes.showReleaseNotesWindow();
        EXPECT_EQ(notes.loadCount(), 2);
        EXPECT_NE(notes.webView()->toPlainText(), QStringLiteral("marque"));
        notes.window()->close();
    }
}

TEST(QVReleaseNotesWindow, FollowsAnchorsInsideAndOpensOnlyWebAndMailLinksOutside)
{
    QList<QUrl> opened;
    QVNotesBrowser::setLinkOpener([&opened](const QUrl &url) { opened.append(url); });
    QVNotesBrowser browser;
    QString html = QStringLiteral("<p><a href='#fin'>fin</a></p>");
    for (int i = 0; i < 200; ++i)
        html += QStringLiteral("<p>ligne %1</p>").arg(i);
    html += QStringLiteral("<p><a name='fin'>Fin</a></p>");
    browser.setHtml(html);
    browser.resize(300, 200);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    EXPECT_EQ(browser.verticalScrollBar()->value(), 0);
    emit browser.anchorClicked(QUrl(QStringLiteral("#fin")));
    EXPECT_GT(browser.verticalScrollBar()->value(), 0);
    for (const char *outside :
         {"https://example.org/notes", "http://example.org/", "mailto:aide@example.org"})
        emit browser.anchorClicked(QUrl(QString::fromLatin1(outside)));
    for (const char *refused :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/x", "quirel.desktop"})
        emit browser.anchorClicked(QUrl(QString::fromLatin1(refused)));
    EXPECT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.value(2), QUrl(QStringLiteral("mailto:aide@example.org")));
    QVNotesBrowser::setLinkOpener({});
}

// A link of the notes pressed with the mouse: drawn orange whole while the
// button is held; dragged off and released elsewhere, nothing is followed,
// no text is selected and the link has its own colour back; pressed and
// released on it, the page goes to its part.
TEST(QVReleaseNotesWindow, APressedLinkShowsOrangeAndIsFollowedOnlyWhenReleasedOnIt)
{
    Language running("French");
    QList<QUrl> opened;
    QVNotesBrowser::setLinkOpener([&opened](const QUrl &url) { opened.append(url); });
    QVReleaseNotesWindow notes;
    notes.showReleaseNotesWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notes.window()));
    // Small enough for the page to scroll to its parts.
    notes.window()->resize(460, 260);
    QCoreApplication::processEvents();
    QVNotesBrowser &view = *notes.webView();
    QWidget &viewport = *view.viewport();
    const QString text = view.toPlainText();
    const auto pointOf = [&view, &text](const QString &words) {
        QTextCursor cursor(view.document());
        cursor.setPosition(int(text.indexOf(words)) + 2);
        return view.cursorRect(cursor).center();
    };
    const QString link = QStringLiteral("Listes et colonnes");
    ASSERT_GE(text.indexOf(link), 0);
    const QPoint onLink = pointOf(link);
    const QPoint offLink = onLink + QPoint(0, 4 * view.fontMetrics().height());
    ASSERT_TRUE(view.anchorAt(offLink).isEmpty());
    // The orange points drawn along the link's line.
    const auto orangeOnLink = [&] {
        QCoreApplication::processEvents();
        const QImage shot = viewport.grab().toImage();
        int count = 0;
        const int y = onLink.y();
        for (int x = 0; x < shot.width(); ++x)
            for (int dy = -3; dy <= 3; ++dy) {
                const QColor c = shot.pixelColor(x, std::clamp(y + dy, 0, shot.height() - 1));
                if (c.red() > 200 && c.green() > 80 && c.green() < 180 && c.blue() < 80)
                    ++count;
            }
        return count;
    };
    ASSERT_EQ(orangeOnLink(), 0);
    const int scrolled = view.verticalScrollBar()->value();

    QTest::mousePress(&viewport, Qt::LeftButton, {}, onLink);
    EXPECT_GT(orangeOnLink(), 0) << "the pressed link is drawn orange";
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(&viewport, onLink + (offLink - onLink) * step / 4);
    QTest::mouseRelease(&viewport, Qt::LeftButton, {}, offLink);
    EXPECT_EQ(orangeOnLink(), 0) << "the link has its own colour back";
    EXPECT_TRUE(view.textCursor().selectedText().isEmpty());
    EXPECT_EQ(view.verticalScrollBar()->value(), scrolled);
    EXPECT_TRUE(opened.isEmpty());

    QTest::mouseClick(&viewport, Qt::LeftButton, {}, onLink);
    EXPECT_GT(view.verticalScrollBar()->value(), scrolled) << "the page went to the part";
    EXPECT_TRUE(opened.isEmpty());
    notes.window()->close();
    QVNotesBrowser::setLinkOpener({});
}

// Printed over an earlier PDF onto a full disk or into a read-only folder:
// one alert telling the file and why, the earlier PDF whole to the byte,
// nothing left beside it.
TEST(QVReleaseNotesWindow, APrintTheDiskRefusesKeepsTheEarlierPdfAndSaysWhy)
{
    Language running("French");
    QVReleaseNotesWindow notes;
    QVScriptedSheetPresenter presenter;
    notes.setSheetPresenter(&presenter);
    notes.showReleaseNotesWindow();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("notes.pdf"));
    const QByteArray earlier = "%PDF-1.4\nthe notes of the last version\n%%EOF\n";
    ASSERT_TRUE(FullDisk::put(pdf, earlier));
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full disk" : "read-only folder");
        presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        const qsizetype from = presenter.requests().size();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        bool printed = true;
        FullDisk::whileRefused(full, 100, folder.path(), [&] { printed = notes.printOnPrinter(printer); });
        presenter.deliverAnswers();
        EXPECT_FALSE(printed);
        FullDisk::expectOneAlertTelling(FullDisk::alertsSince(presenter, from), pdf, FullDisk::reasonOf(full),
                                        QVLocalizedString(QStringLiteral("QVPrint_Echec_Titre")));
        EXPECT_EQ(FullDisk::bytesOf(pdf), earlier);
        EXPECT_EQ(FullDisk::entriesOf(folder.path()), QStringList{"notes.pdf"});
        EXPECT_EQ(printer.outputFileName(), pdf);
    }
    notes.setSheetPresenter(nullptr);
}

TEST(QVReleaseNotesWindow, PrintsToPdfWith72PointMarginsAndNoLinePastThePage)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "poppler-utils is needed (scripts/deps.sh)";
    Language running("French");
    QVReleaseNotesWindow notes;
    // The notes' own layout: 72 points all round, not the documents'.
    const QPageLayout layout = notes.printInfo();
    EXPECT_EQ(layout.margins(QPageLayout::Point), QMarginsF(72, 72, 72, 72));
    notes.showReleaseNotesWindow();
    // A narrow window: the print is laid out to the paper, not to the window.
    notes.window()->resize(320, 400);

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("notes.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(notes.printOnPrinter(printer));

    QProcess process;
    const QString html = folder.filePath(QStringLiteral("notes.html"));
    process.start(pdftotext, {QStringLiteral("-bbox"), pdf, html});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0);
    QFile boxes(html);
    ASSERT_TRUE(boxes.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(boxes.readAll());
    const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    const QRegularExpressionMatch pageMatch = page.match(text);
    ASSERT_TRUE(pageMatch.hasMatch());
    const double width = pageMatch.captured(1).toDouble();
    const double height = pageMatch.captured(2).toDouble();
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"));
    int words = 0;
    double right = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++words;
        // Small overhangs of glyphs aside, every word within the margins.
        EXPECT_GE(m.captured(1).toDouble(), 72 - 1.5);
        EXPECT_LE(m.captured(3).toDouble(), width - 72 + 1.5);
        EXPECT_GE(m.captured(2).toDouble(), 72 - 4);
        EXPECT_LE(m.captured(4).toDouble(), height - 72 + 4);
        right = std::max(right, m.captured(3).toDouble());
    }
    EXPECT_GT(words, 100);
    // Laid out to the width of the paper: the longest lines reach near its right margin.
    EXPECT_GT(right, width - 72 - 60);
    EXPECT_TRUE(text.contains(QLatin1String("Quirel")));
    notes.window()->close();
}

TEST(QVReleaseNotesWindow, PageSetupAndPrintOpenAsSheetsAndKeepTheNotesOwnLayout)
{
    Language running("French");
    QVScriptedSheetPresenter presenter;
    QVReleaseNotesWindow notes;
    notes.setSheetPresenter(&presenter);
    notes.showReleaseNotesWindow();
    // The page setup accepted with another paper: the notes keep it, margins too.
    presenter.answerSheet(QStringLiteral("QVReleaseNotesPageSetup"), [](QDialog &sheet) {
        auto *paper = sheet.findChild<QComboBox *>(QStringLiteral("paperSize"));
        auto *orientation = sheet.findChild<QComboBox *>(QStringLiteral("orientation"));
        paper->setCurrentIndex(paper->findData(int(QPageSize::Letter)));
        orientation->setCurrentIndex(1);
        return int(QDialog::Accepted);
    });
    notes.runPageLayout();
    presenter.deliverAnswers();
    EXPECT_EQ(presenter.requests().size(), 1);
    EXPECT_TRUE(notes.printInfo().pageSize().isEquivalentTo(QPageSize(QPageSize::Letter)));
    EXPECT_EQ(notes.printInfo().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(notes.printInfo().margins(QPageLayout::Point), QMarginsF(72, 72, 72, 72));
    // Cancelled, it changes nothing.
    presenter.answerSheet(QStringLiteral("QVReleaseNotesPageSetup"), [](QDialog &sheet) {
        auto *orientation = sheet.findChild<QComboBox *>(QStringLiteral("orientation"));
        orientation->setCurrentIndex(0);
        return int(QDialog::Rejected);
    });
    notes.runPageLayout();
    presenter.deliverAnswers();
    EXPECT_EQ(notes.printInfo().orientation(), QPageLayout::Landscape);
    notes.setPaperSize(QSizeF(300, 500));
    EXPECT_EQ(notes.paperSize(), QSizeF(500, 300)); // still landscape
    // Print cancelled: nothing printed.
    presenter.answerSheet(QStringLiteral("QVReleaseNotesPrint"), int(QDialog::Rejected));
    notes.printDocument();
    presenter.deliverAnswers();
    EXPECT_EQ(presenter.requests().size(), 3);
    EXPECT_EQ(presenter.unansweredCount(), 0);
    notes.window()->close();
}
