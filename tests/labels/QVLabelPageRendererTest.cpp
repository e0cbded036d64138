// The label pages without any window: a list and a built-in design made
// here, a page renderer over them, and the pages printed through the print
// job into a PDF file read back with poppler.
#include "../window/MemberList.h"
#include "LabelWindowFixture.h"

#include "designs/QVPrintJob.h"
#include "designs/QVPrintOperation.h"
#include "document/QVListDocument.h"
#include "graphics/QVLabelImage.h"
#include "graphics/QVLabelText.h"
#include "labels/QVLabelPageRenderer.h"
#include "labels/QVLabelPrintOperation.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVColumn.h"
#include "model/QVLabel.h"
#include "model/QVList.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace LabelTest;

TEST(QVLabelPageRenderer, PrintsTwoPagesToAPdfWithoutAnyWindow)
{
    const qsizetype widgets = QApplication::allWidgets().size();
    const std::unique_ptr<QVListDocument> document = MemberTest::makeMemberList(24 * 2 + 5);
    const QVList &list = document->list();
    const QVLabelPtr stored = QVBuiltInLabels::sharedManager().labelWithName(QStringLiteral("Adresse"));
    ASSERT_TRUE(stored);
    const QVLabelPtr design = stored->mutableCopy();
    // The design's fields find the list's columns by their titles.
    QVLabelText::bindColumnTokensByTitle(*design, list, QVLabelText::TokenBinding::Unbound);

    QVLabelPageRenderer renderer;
    renderer.setList(&document->editableList());
    renderer.setDesign(design);
    renderer.setLabelFormat(design->labelFormat(), design->labelOrientation());
    renderer.setRows(document->rowsForLabels());
    renderer.paginate();
    ASSERT_EQ(renderer.pageCount(), 3);
    EXPECT_EQ(renderer.firstRowOfPage(2), document->rowsForLabels().intAtLocation(24));

    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("QUIREL_KEEP_PDF"))
        dir.setAutoRemove(false);
    const QString path = dir.filePath(QStringLiteral("étiquettes.pdf"));
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    QVLabelPrintOperation::configureLabelPrinter(*printer, renderer);
    const std::shared_ptr<QVPrintJob> job = QVLabelPrintOperation::labelPrintJob(renderer, printer, 1, 2);
    ASSERT_TRUE(job);
    bool printed = false;
    QVPrintOperation::runPrintJob(job, nullptr, [&printed](bool done) { printed = done; });
    EXPECT_TRUE(printed);

    // Two pages, each with its rows' names and towns merged into the
    // labels (a long street may wrap).
    EXPECT_EQ(pdfPages(path), 2);
    const auto column = [&list](const char *title) {
        return list.columnWithIdentifier(columnNamed(list, QString::fromUtf8(title)));
    };
    const QVColumnPtr name = column("Nom"), postcode = column("Code postal"), town = column("Ville");
    ASSERT_TRUE(name && postcode && town);
    for (int page = 1; page <= 2; ++page) {
        const QString text = pdfText(path, page);
        EXPECT_FALSE(text.contains(QStringLiteral("Code postal"))) << page;
        int labels = 0;
        for (const QVLabelViewerGraphicLabelView &cell : renderer.cellsForPage(page)) {
            if (cell.isEmpty())
                continue;
            ++labels;
            const quint32 row = quint32(cell.row);
            const QString line = postcode->objectValueAtLocation(row).toString() + u' ' +
                                 town->objectValueAtLocation(row).toString();
            EXPECT_TRUE(text.contains(name->objectValueAtLocation(row).toString())) << page << " " << row;
            EXPECT_TRUE(text.contains(line)) << page << " " << line.toStdString();
        }
        EXPECT_EQ(labels, 24) << page;
    }
    // Nothing of it made a widget.
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
}

// Texts laid beyond the label's edge in the editor print only what the
// label shows: a PDF of the labels holds as text the words seen, not those
// the edge cuts off, whether a whole text lies outside, a line of it, or
// the end of a line.
TEST(QVLabelPageRenderer, TextBeyondTheLabelsEdgeIsNotWrittenIntoThePdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    LabelTest::LabelWindow w(4); // labels of 250 × 150
    w.showEditor();
    const QVList &list = w.list();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12);
    const QFontMetricsF metrics(font);
    // The end of a line: "Dehors" begins past the right edge.
    const qreal x = 250 - QVLabelText::kTextInset - metrics.horizontalAdvance(QStringLiteral("Dedans ")) + 1;
    const qreal line = metrics.lineSpacing();
    w.add({LabelTest::fieldsText(list, QStringLiteral("Dedans Dehors"), QRectF(x, 20, 200, 2 * line)),
           // A whole text beside the label.
           LabelTest::fieldsText(list, QStringLiteral("Ailleurs"), QRectF(300, 60, 120, 2 * line)),
           // Its second line below the label's bottom edge.
           LabelTest::fieldsText(list, QStringLiteral("Haut\nSous"),
                                 QRectF(20, 150 - QVLabelText::kTextInset - line, 120, 3 * line))});
    w.showViewer();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    {
        LabelTest::PrintToPdfAtOnce atOnce(path);
        std::optional<bool> printed;
        w.doc().printDocument([&](bool done) { printed = done; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return printed.has_value(); }, 30000));
        ASSERT_EQ(printed, std::optional<bool>(true));
    }
    const QString page = LabelTest::pdfText(path, 1);
    EXPECT_EQ(page.count(QStringLiteral("Dedans")), 4) << page.toStdString();
    EXPECT_EQ(page.count(QStringLiteral("Haut")), 4) << page.toStdString();
    for (const char *unseen : {"ehors", "Ailleurs", "Sous"})
        EXPECT_FALSE(page.contains(QString::fromLatin1(unseen))) << unseen << "\n" << page.toStdString();
}

// A picture laid beside the label in the editor shows on no label, and a
// PDF of the labels carries it nowhere; a picture on the label is in it
// once for each label, and one whose edge only reaches in is kept too.
TEST(QVLabelPageRenderer, APictureBeyondTheLabelsEdgeIsNotInThePdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const auto picture = [](const QRectF &bounds, const QColor &colour) {
        auto made = std::make_shared<QVLabelImage>();
        made->setBounds(bounds);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        made->setImage(image);
        return made;
    };
    const auto imagesIn = [](const QString &path) {
        QProcess process;
        process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
        process.waitForFinished(30000);
        // Two lines of heading, then one line per image.
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed().split(u'\n').size() - 2;
    };
    for (const int inside : {0, 1, 2}) {
        SCOPED_TRACE(inside);
        LabelTest::LabelWindow w(4); // labels of 250 × 150
        w.showEditor();
        // Wholly beside the label, and wholly below it.
        QList<QVLabelGraphicPtr> graphics{picture(QRectF(300, 20, 40, 30), Qt::red),
                                          picture(QRectF(20, 200, 40, 30), Qt::blue)};
        if (inside >= 1)
            graphics.append(picture(QRectF(20, 20, 40, 30), Qt::green));
        if (inside >= 2) // its left edge 10 points within the label
            graphics.append(picture(QRectF(240, 60, 40, 30), Qt::yellow));
        w.add(graphics);
        w.showViewer();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("labels.pdf"));
        {
            LabelTest::PrintToPdfAtOnce atOnce(path);
            std::optional<bool> printed;
            w.doc().printDocument([&](bool done) { printed = done; });
            ASSERT_TRUE(QTest::qWaitFor([&] { return printed.has_value(); }, 30000));
            ASSERT_EQ(printed, std::optional<bool>(true));
        }
        EXPECT_EQ(imagesIn(path), 4 * inside);
    }
}
