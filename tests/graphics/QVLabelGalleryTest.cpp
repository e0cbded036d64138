// The graphics drawn as a user sees them: the same scene drawn into an
// image and into a PDF agree once the PDF is rasterised back; a few
// reference images hold the look of shapes, shadows and gradients; and a
// gallery written to look at (run with QUIREL_GALLERY=<folder>): shapes,
// shadows, gradients, texts with their token pills, merged labels, the
// floating panels and the editors' knobs and placeholders.
#include "GraphicsTestSupport.h"
#include "support/TestPaths.h"

#include "graphics/QVLabelCircle.h"
#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelHUDView.h"
#include "graphics/QVLabelImage.h"
#include "graphics/QVLabelImageHUDView.h"
#include "graphics/QVLabelLine.h"
#include "graphics/QVLabelPolygon.h"
#include "graphics/QVLabelPolygonHUDView.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelRectangleRounded.h"
#include "graphics/QVLabelRectangleRoundedHUDView.h"
#include "graphics/QVLabelStar.h"
#include "graphics/QVLabelStarHUDView.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextFunctionAttachmentCell.h"
#include "graphics/QVLabelTextFunctions.h"
#include "graphics/QVLabelTriangle.h"
#include "graphics/QVLabelTriangleRight.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace GraphicsTest;

namespace {

// Scenes here are lists of graphics whose first entry is the front one, laid out in points. The
// same list goes through a rendering view twice, once as an image at two pixels per point and once
// as PDF that poppler turns back into pixels, and the two are compared by probes and by overall
// difference. Another test compares drawings with stored reference images, and the last one only
// writes pictures for a person to judge. Tests that need poppler skip themselves without it, and
// environment variables decide whether pictures or references are written.
QString galleryFolder()
{
    // An unset variable reads as an empty string, so callers need one isEmpty() test to know that
    // no pictures are wanted.
    return qEnvironmentVariable("QUIREL_GALLERY");
}

template <typename T> std::shared_ptr<T> placed(std::shared_ptr<T> graphic, const QRectF &bounds)
{
    // The graphic comes back with its concrete type, not as a base pointer, so that callers can go
    // on to set what only that shape has, such as a polygon's sides or a rounded rectangle's
    // radius.
    graphic->setBounds(bounds);
    return graphic;
}

// Shapes of every kind with their default look, a few outlines and a
// picture: no text, so that the drawing is the same on every machine.
QList<QVLabelGraphicPtr> shapesScene()
{
    QList<QVLabelGraphicPtr> scene;
    scene << placed(std::make_shared<QVLabelRectangle>(), QRectF(20, 20, 100, 70));
    scene << placed(std::make_shared<QVLabelCircle>(), QRectF(150, 20, 100, 70));
    scene << placed(std::make_shared<QVLabelTriangle>(), QRectF(280, 20, 90, 70));
    scene << placed(std::make_shared<QVLabelTriangleRight>(), QRectF(400, 20, 80, 70));
    auto polygon = placed(std::make_shared<QVLabelPolygon>(), QRectF(20, 130, 90, 90));
    polygon->setSides(6);
    scene << polygon;
    scene << placed(std::make_shared<QVLabelStar>(), QRectF(150, 130, 90, 90));
    auto rounded = placed(std::make_shared<QVLabelRectangleRounded>(), QRectF(280, 130, 110, 80));
    rounded->setRadius(16);
    scene << rounded;
    auto turned = placed(std::make_shared<QVLabelRectangle>(), QRectF(420, 140, 60, 60));
    turned->setRotation(30);
    turned->setFill(1);
    turned->setFillColor(QColor(240, 170, 60));
    scene << turned;
    auto line = placed(std::make_shared<QVLabelLine>(), QRectF(20, 260, 120, 40));
    line->setStrokeWidth(3);
    scene << line;
    // Without fill or shadow only the dashed stroke is left to draw. The probes at (170, 280) and
    // (220, 250) lie on its left and top edges, so moving these bounds means moving them too.
    auto dashed = placed(std::make_shared<QVLabelRectangle>(), QRectF(170, 250, 100, 60));
    dashed->setFill(0);
    dashed->setShadow(0);
    dashed->setStroke(QVLabelGraphic::kStrokeDash3);
    dashed->setStrokeWidth(2);
    dashed->setStrokeColor(QColor(30, 90, 160));
    scene << dashed;
    auto half = placed(std::make_shared<QVLabelCircle>(), QRectF(300, 250, 70, 70));
    half->setOpacity(50);
    half->setFill(1);
    half->setFillColor(QColor(200, 40, 60));
    scene << half;
    // The box measures 80 by 60 points and the picture 20 by 20, so at one pixel per point four
    // tiles fit across and three down.
    auto picture = placed(std::make_shared<QVLabelRectangle>(), QRectF(400, 250, 80, 60));
    picture->setFill(QVLabelGraphic::kFillColorImage);
    picture->setFillColor(QColor(255, 255, 200));
    picture->setFillImage(quarteredPicture(QSize(20, 20)));
    picture->setFillImagePosition(QVLabelGraphic::kPositionTile);
    picture->setFillImageColorAlpha(60);
    scene << picture;
    return scene;
}

QVAttributedRun run(int length, double size, bool bold = false, const QColor &colour = QColor())
{
    // The length counts UTF-16 units of the string the run belongs to. The lengths of a string's
    // runs must add up to its own length, which nothing here checks.
    QVAttributedRun r{.length = length};
    r.hasFont = true;
    r.font = QVFontValue{bold ? QStringLiteral("DejaVu Sans-Bold") : QStringLiteral("DejaVu Sans"), size, 0};
    // A default QColor is invalid, so a run made without a colour leaves hasColor alone instead of
    // asking for black.
    if (colour.isValid()) {
        r.hasColor = true;
        r.color = QVColorValue::rgb(colour.redF(), colour.greenF(), colour.blueF());
    }
    return r;
}

// A mailing label: a frame, a name in bold, a town, a page token, a
// picture in a rounded mask.
QList<QVLabelGraphicPtr> labelScene(QVList &list)
{
    // The order is text, picture, frame, from front to back. Callers rely on it: the gallery test
    // takes entry 1 to be the picture and casts it without a check.
    QList<QVLabelGraphicPtr> scene;
    const auto token = [&](const QString &title) {
        auto cell = std::make_shared<QVLabelTextAttachmentCell>();
        // The column is found by its title in the list passed in. With no such column the
        // identifier would be empty, so the titles used below must exist in the grid's test list.
        cell->setColumnIdentifier(columnNamed(list, title));
        cell->setTitle(title);
        return cell;
    };
    auto page = std::make_shared<QVLabelTextFunctionAttachmentCell>();
    page->setFunctionCode(QVLabelTextFunctions::kPageIndex);
    page->setTitle(QVLabelTextFunctions::sharedManager().functionName(QVLabelTextFunctions::kPageIndex));

    auto text = placed(std::make_shared<QVLabelText>(), QRectF(90, 12, 190, 92));
    QVAttributedString contents;
    // Each U+FFFC is the one character that a token stands on; the run covering it carries the
    // token's cell as its attachment.
    contents.string = QStringLiteral("\uFFFC\n\uFFFC\nNote : \uFFFC\npage \uFFFC");
    QVAttributedRun name = run(1, 14, true);
    name.hasAttachment = true;
    name.attachment.cell = token(QStringLiteral("Nom"));
    QVAttributedRun town = run(1, 12);
    town.hasAttachment = true;
    town.attachment.cell = token(QStringLiteral("Ville"));
    QVAttributedRun score = run(1, 11);
    score.hasAttachment = true;
    score.attachment.cell = token(QStringLiteral("Note"));
    QVAttributedRun pageRun = run(1, 11);
    pageRun.hasAttachment = true;
    pageRun.attachment.cell = page;
    // The runs follow the string piece by piece: token 1, newline 1, token 1, newline 1, "Note : "
    // 7, token 1, newline with "page " 6, token 1, which makes its 19 characters. A change of the
    // wording must change the 7 or the 6 as well.
    contents.runs = {name,
                     run(1, 14),
                     town,
                     run(1, 12),
                     run(7, 11, false, QColor(90, 90, 90)),
                     score,
                     run(6, 11, false, QColor(90, 90, 90)),
                     pageRun};
    text->setContents(contents);
    scene << text;

    auto picture = placed(std::make_shared<QVLabelImage>(), QRectF(14, 18, 64, 64));
    // Two pixels per point, as drawn in the tests: no resampling to tell
    // an image from a PDF rasterised back.
    QImage photo(128, 128, QImage::Format_ARGB32);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are in the picture's own points, 0 to 64, while the pixels run from
    // 0 to 128.
    painter.scale(2, 2);
    QLinearGradient sky(0, 0, 0, 64);
    sky.setColorAt(0, QColor(120, 180, 240));
    sky.setColorAt(1, QColor(230, 240, 250));
    // A new QImage holds undefined pixels. The rectangle is 128 units wide under a scale of 2, so
    // it reaches past the image, is clipped, and leaves no pixel unwritten.
    painter.fillRect(photo.rect(), sky);
    painter.setBrush(QColor(60, 140, 70));
    painter.setPen(Qt::NoPen);
    // The ellipse is wider than the picture and runs below it, so only its upper part shows, as a
    // hill whose top is at y = 40.
    painter.drawEllipse(QRectF(-20, 40, 104, 60));
    painter.setBrush(QColor(250, 210, 80));
    painter.drawEllipse(QRectF(40, 8, 14, 14));
    // The painter lets go of the image before the graphic receives it, so that the picture is
    // handed over finished.
    painter.end();
    picture->setImage(photo);
    // The mask has the picture's own bounds, so it takes away only the corners, within a radius of
    // 12 points.
    auto mask = placed(std::make_shared<QVLabelRectangleRounded>(), QRectF(14, 18, 64, 64));
    mask->setRadius(12);
    picture->maskWithGraphic(mask);
    scene << picture;

    // The frame comes last in the list because it lies behind the rest; placed first, its gradient
    // fill would cover the text and the picture.
    auto frame = placed(std::make_shared<QVLabelRectangleRounded>(), QRectF(4, 4, 282, 104));
    frame->setFill(QVLabelGraphic::kFillGradient);
    frame->setFillColor(QColor(255, 255, 255));
    frame->setFillColor2(QColor(228, 236, 248));
    frame->setFillAngle(90);
    frame->setShadow(0);
    frame->setStrokeColor(QColor(150, 170, 200));
    frame->setRadius(10);
    scene << frame;
    return scene;
}

QString pdftoppm()
{
    // The result is empty when the program is not on the PATH, which the tests take as the reason
    // to skip.
    return QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
}

// The mean difference of two images' components, and the share of pixels
// that differ by more than 40 in some component.
std::pair<double, double> difference(const QImage &a, const QImage &b)
{
    // Both images are brought to one unpremultiplied format, so that equal colours give equal
    // numbers whatever format each came in. The second must be as large as the first, whose size
    // drives the loops, and neither may be empty, since the sums are divided by the pixel count.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    double total = 0;
    qint64 far = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            // A pixel counts by its worst channel, and alpha is left out. For example (10, 20, 30)
            // against (10, 70, 30) gives 50, which adds 50 to the total and one to the far pixels;
            // a difference of exactly 40 is not far.
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            total += d;
            if (d > 40)
                ++far;
        }
    const double pixels = double(x.width()) * x.height();
    return {total / pixels, double(far) / pixels};
}

// The PDF written into `folder` and rasterised back at 144 dots per inch
// (twice its points), as the images are drawn.
QImage rasterised(const QByteArray &pdf, const QTemporaryDir &folder, const QString &name)
{
    // A null image is the one sign of failure: the file did not open, the program did not start or
    // end in time, or it left no readable PNG. Callers must check for it before using the size.
    QFile file(folder.filePath(name + QStringLiteral(".pdf")));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    // Closing flushes the bytes to disk; the other process could otherwise read a PDF cut short.
    file.close();
    QProcess raster;
    // With -singlefile poppler writes only one page and adds no page number to the name, so the
    // output is exactly `name`.png. At 144 dots per inch a point, 1/72 inch, becomes two pixels: a
    // frame of 500 by 330 points gives 1000 by 660.
    raster.start(pdftoppm(), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                              QStringLiteral("-singlefile"), file.fileName(), folder.filePath(name)});
    if (!raster.waitForFinished(60000))
        return {};
    return QImage(folder.filePath(name + QStringLiteral(".png")));
}

} // namespace

TEST(QVLabelGallery, AnImageAndAPDFOfTheSameGraphicsAgree)
{
    if (pdftoppm().isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QList<QVLabelGraphicPtr> scene = shapesScene();
    const QRectF frame(0, 0, 500, 330);
    QVLabelRenderingView view(frame, scene);
    const QImage image = view.imageOfRect(frame, 2);
    QTemporaryDir folder;
    const QImage page = rasterised(view.dataWithPDFInsideRect(frame), folder, QStringLiteral("scene"));
    ASSERT_FALSE(page.isNull());
    // The probes and difference() read both images at the same coordinates, so unequal sizes must
    // stop the test here.
    ASSERT_EQ(page.size(), image.size());
    // Probes at the middle of each shape, in its shadow, in the dashes and
    // in the tiled picture.
    const QPointF probes[] = {{70, 55},   {200, 55},  {325, 70},  {420, 75}, {65, 175},  {195, 175},
                              {335, 170}, {450, 170}, {124, 93},  {254, 90}, {335, 285}, {405, 255},
                              {430, 290}, {170, 280}, {220, 250}, {80, 280}};
    for (const QPointF &p : probes) {
        // Probes are written in points and doubled for the image: (70, 55) is read at pixel (140,
        // 110).
        const QPoint at = (p * 2).toPoint();
        EXPECT_TRUE(near(image.pixelColor(at), page.pixelColor(at), 14)) << p.x() << ", " << p.y();
    }
    if (!galleryFolder().isEmpty()) {
        image.save(galleryFolder() + QStringLiteral("/graphics-pdf-image.png"));
        page.save(galleryFolder() + QStringLiteral("/graphics-pdf-page.png"));
    }
    const auto [mean, far] = difference(image, page);
    // These limits cover the whole frame, where the probes look at single points. Of 1000 by 660
    // pixels, fewer than 6600 may be far apart, which leaves room for differently smoothed edges
    // but not for a missing shape.
    EXPECT_LT(mean, 2.0);
    EXPECT_LT(far, 0.01);
}

// Gradients print as pictures of their shading: at any angle, turned,
// rounded or see-through, the PDF rasterised back shows the colours the
// screen draws, inside the same edges.
TEST(QVLabelGallery, PrintedGradientsAgreeWithTheScreen)
{
    if (pdftoppm().isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QList<QVLabelGraphicPtr> scene;
    // The cases cover a gradient along each axis, slanted ones, two on turned shapes and one at 60
    // opacity. A new case must fit the 320 by 260 frame below.
    const struct
    {
        QRectF bounds;
        float angle, rotation;
        int opacity;
    } cases[] = {{{10, 10, 140, 60}, 0, 0, 100},   {{170, 10, 140, 60}, 90, 0, 100},
                 {{10, 100, 140, 60}, 30, 0, 100}, {{170, 100, 140, 60}, 210, 20, 100},
                 {{10, 190, 140, 60}, 135, 0, 60}, {{170, 190, 140, 60}, 300, -35, 100}};
    for (const auto &c : cases) {
        auto shape = placed(std::make_shared<QVLabelRectangleRounded>(), c.bounds);
        shape->setRadius(14);
        shape->setFill(QVLabelGraphic::kFillGradient);
        shape->setFillColor(QColor(250, 220, 60));
        shape->setFillColor2(QColor(40, 90, 200));
        shape->setFillAngle(c.angle);
        shape->setRotation(c.rotation);
        shape->setOpacity(c.opacity);
        // Shadow and outline are switched off so that the figures below measure the gradient and
        // the shape's edges alone.
        shape->setShadow(0);
        shape->setStroke(0);
        scene << shape;
    }
    const QRectF frame(0, 0, 320, 260);
    QVLabelRenderingView view(frame, scene);
    const QImage image = view.imageOfRect(frame, 2);
    QTemporaryDir folder;
    const QByteArray pdf = view.dataWithPDFInsideRect(frame);
    // A gradient kept as a PDF shading would bring a /ShadingType entry into the file; finding
    // none shows that the shading went in some other way, and the comparison below shows that its
    // colours are right.
    EXPECT_EQ(pdf.count("/ShadingType"), 0);
    const QImage page = rasterised(pdf, folder, QStringLiteral("gradients"));
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(page.size(), image.size());
    if (!galleryFolder().isEmpty()) {
        image.save(galleryFolder() + QStringLiteral("/gradients-pdf-image.png"));
        page.save(galleryFolder() + QStringLiteral("/gradients-pdf-page.png"));
    }
    const auto [mean, far] = difference(image, page);
    EXPECT_LT(mean, 2.0);
    EXPECT_LT(far, 0.01);
}

// A label merged with a row, written as PDF: the PDF holds the row's values
// as text (not the tokens' names), and the masked picture and the frame
// come back where the image has them.
TEST(QVLabelGallery, AMergedLabelInAPDFHoldsTheRowsValues)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftoppm().isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "pdftoppm and pdftotext (poppler-utils) are not installed";
    CanvasOnDocument on(12);
    QVList &list = on.list();
    const QList<QVLabelGraphicPtr> design = labelScene(list);
    const qint32 row = 3;
    QList<QVLabelGraphicPtr> label;
    for (const QVLabelGraphicPtr &graphic : design) {
        // The merge works on copies, because adjustTextStorage changes the text it is called on
        // and the design should keep its tokens.
        const QVLabelGraphicPtr copy = graphic->mutableCopyGraphic();
        if (auto text = std::dynamic_pointer_cast<QVLabelText>(copy))
            text->adjustTextStorage(&list, row, 4, 2);
        label << copy;
    }
    const QString name = QVLabelText::columnTokenValue(&list, columnNamed(list, QStringLiteral("Nom")), row),
                  town =
                      QVLabelText::columnTokenValue(&list, columnNamed(list, QStringLiteral("Ville")), row);
    // Every string contains the empty string, so without these two checks an empty value would
    // make the searches below pass for nothing.
    ASSERT_FALSE(name.isEmpty());
    ASSERT_FALSE(town.isEmpty());

    const QRectF frame(0, 0, 290, 112);
    QVLabelRenderingView view(frame, label);
    const QImage image = view.imageOfRect(frame, 2);
    QTemporaryDir folder;
    QFile pdf(folder.filePath(QStringLiteral("label.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(view.dataWithPDFInsideRect(frame));
    // The file must be complete on disk before the two poppler programs open it by name.
    pdf.close();

    QProcess text;
    text.start(pdftotext, {QStringLiteral("-layout"), pdf.fileName(), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(name)) << words.toStdString();
    EXPECT_TRUE(words.contains(town)) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("page 2"))) << words.toStdString();
    EXPECT_FALSE(words.contains(QChar(0xFFFC)));
    // This title can tell a token's name from its value. "Note" could not, since the label also
    // has that word as plain text.
    EXPECT_FALSE(words.contains(QStringLiteral("Ville"))) << words.toStdString();

    QProcess raster;
    raster.start(pdftoppm(),
                 {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), pdf.fileName(), folder.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(60000));
    const QImage page(folder.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(page.size(), image.size());
    // In the picture (sky, hill, sun), in the corner its rounded mask cuts
    // off, on the frame's gradient and on its outline.
    const QPointF probes[] = {{46, 24}, {30, 75}, {61, 33}, {15, 19}, {150, 100}, {280, 60}, {46, 4.2}};
    for (const QPointF &p : probes) {
        const QPoint at = (p * 2).toPoint();
        EXPECT_TRUE(near(image.pixelColor(at), page.pixelColor(at), 14)) << p.x() << ", " << p.y();
    }
    // The picture's corner outside its mask shows the frame, not the sky.
    EXPECT_GT(image.pixelColor(QPoint(15, 19) * 2).blue(), 240);
    // Red is what separates the two clearly: the sky is near 120 at its top, while the frame's
    // gradient runs from 255 to no less than 228.
    EXPECT_GT(image.pixelColor(QPoint(15, 19) * 2).red(), 220);
    if (!galleryFolder().isEmpty()) {
        image.save(galleryFolder() + QStringLiteral("/label-pdf-image.png"));
        page.save(galleryFolder() + QStringLiteral("/label-pdf-page.png"));
    }
    // Over the picture the two rasterisers part only along the edges of
    // the hill, the sun and the mask (about 2% of the pixels); a lost mask
    // or a shifted picture would double that.
    const QRect pictureArea(QPoint(14, 18) * 2, QSize(64, 64) * 2);
    const auto [mean, far] = difference(image.copy(pictureArea), page.copy(pictureArea));
    EXPECT_LT(mean, 3.5);
    EXPECT_LT(far, 0.025);
}

TEST(QVLabelGallery, ReferenceImages)
{
    const QString folder = quirelTestData(QStringLiteral("/graphics"));
    // Any value that is not empty turns writing on, even 0.
    const bool write = !qEnvironmentVariableIsEmpty("QUIREL_WRITE_REFERENCES");
    const QRectF frame(0, 0, 500, 330);
    QList<QVLabelGraphicPtr> shadows;
    // The four shapes step through the settings together: blur 0, 6, 12, 18; offset 3, 6, 9, 12;
    // shadow angle 315 down to 225; fill angle 0 to 180. Their left edges run from 30 to 375, so
    // the last ends at 465 within the frame's 500.
    for (int i = 0; i < 4; ++i) {
        auto shape = placed(std::make_shared<QVLabelRectangleRounded>(), QRectF(30 + i * 115, 40, 90, 90));
        shape->setShadowBlur(float(i * 6));
        shape->setShadowOffset(float(3 + i * 3));
        shape->setShadowAngle(float(315 - i * 30));
        shape->setFillAngle(float(i * 60));
        shadows << shape;
    }
    auto outline = placed(std::make_shared<QVLabelCircle>(), QRectF(60, 180, 160, 110));
    outline->setFill(0);
    outline->setStrokeWidth(4);
    shadows << outline;
    auto gradient = placed(std::make_shared<QVLabelTriangle>(), QRectF(280, 170, 180, 130));
    gradient->setFillColor(QColor(250, 120, 60));
    gradient->setFillColor2(QColor(250, 230, 120));
    gradient->setFillAngle(270);
    shadows << gradient;
    const struct
    {
        const char *name;
        QList<QVLabelGraphicPtr> graphics;
    } references[] = {{"shapes", shapesScene()}, {"shadows", shadows}};
    for (const auto &reference : references) {
        SCOPED_TRACE(reference.name);
        const QImage image = QVLabelRenderingView(frame, reference.graphics).imageOfRect(frame);
        const QString path = folder + u'/' + QLatin1String(reference.name) + QStringLiteral(".png");
        if (write) {
            QDir().mkpath(folder);
            ASSERT_TRUE(image.save(path));
            // A writing run compares nothing, so its success says only that the files were saved;
            // a second run without the variable does the checking.
            continue;
        }
        const QImage expected(path);
        // A failed ASSERT leaves the whole test, so when the first reference is missing the second
        // is not looked at.
        ASSERT_FALSE(expected.isNull())
            << "run with QUIREL_WRITE_REFERENCES=1 to write " << path.toStdString();
        ASSERT_EQ(expected.size(), image.size());
        const auto [mean, far] = difference(image, expected);
        // Both sides come from the same drawing code here, with no PDF between them, so the limits
        // are tighter than above: 2 far pixels in 1000 instead of 10.
        EXPECT_LT(mean, 1.0);
        EXPECT_LT(far, 0.002);
    }
}

TEST(QVLabelGallery, GraphicsToLookAt)
{
    if (galleryFolder().isEmpty())
        GTEST_SKIP() << "QUIREL_GALLERY not set";
    QDir().mkpath(galleryFolder());
    const auto save = [](const QImage &image, const char *name) {
        EXPECT_TRUE(image.save(galleryFolder() + u'/' + QLatin1String(name) + QStringLiteral(".png")));
    };
    const QRectF frame(0, 0, 500, 330);
    save(QVLabelRenderingView(frame, shapesScene()).imageOfRect(frame, 2), "graphics-shapes");

    // A label as designed (tokens as pills, knobs of the selection) and the
    // same label merged with three rows.
    CanvasOnDocument on(12);
    on.canvas->resize(600, 520);
    const QList<QVLabelGraphicPtr> label = labelScene(on.list());
    // add() puts each graphic in front of those before it, so going from last to first gives the
    // canvas the same order as the list, with the text in front.
    for (qsizetype i = label.size() - 1; i >= 0; --i)
        on.canvas->add(label[i]);
    on.canvas->select(label[1]);
    // This one must stay out of the selection: the canvas calls drawInvisible only for an
    // invisible graphic that is neither selected nor being edited.
    auto hidden = on.canvas->add(placed(std::make_shared<QVLabelRectangle>(), QRectF(300, 20, 90, 60)));
    hidden->setOpacity(0);
    auto locked = on.canvas->add(placed(std::make_shared<QVLabelTriangle>(), QRectF(300, 120, 90, 60)));
    locked->setLock(1);
    // The locked triangle is selected beside the unlocked picture so that the handles of both can
    // be compared in one image.
    on.canvas->setSelectedGraphics({label[1], locked});
    // Setting the field asks for no repaint, and none is needed, because grab() draws the widget
    // anew.
    on.canvas->mScale = 150;
    save(on.canvas->grab().toImage(), "graphics-label-editor");

    QImage sheet(QSize(600, 360) * 2, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.scale(2, 2);
    for (int row = 0; row < 3; ++row) {
        painter.save();
        // Labels of 290 by 112 points are set two across, 300 by 115 apart: the three go to (10,
        // 10), (310, 10) and (10, 125). The save and restore around each keep the shifts from
        // adding up.
        painter.translate(10 + (row % 2) * 300, 10 + (row / 2) * 115);
        for (qsizetype i = label.size() - 1; i >= 0; --i) {
            const QVLabelGraphicPtr copy = label[i]->mutableCopyGraphic();
            copy->setGraphicView(on.canvas.get());
            if (auto text = std::dynamic_pointer_cast<QVLabelText>(copy))
                text->adjustTextStorage(&on.list(), row + 2, 2, 1 + row / 2);
            copy->drawInViewIsSelected(painter, nullptr, false);
        }
        painter.restore();
    }
    painter.end();
    save(sheet, "graphics-labels-merged");

    // The floating panels over an editor window.
    QMainWindow window;
    auto *scroll = new QScrollArea(&window);
    window.setCentralWidget(scroll);
    auto *canvas = new TestCanvas(on.document.get());
    canvas->resize(900, 600);
    scroll->setWidget(canvas);
    window.resize(700, 420);
    window.show();
    // The panels and the grab need a window that is really on screen, so the test stops here if it
    // does not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto polygon = canvas->add(placed(std::make_shared<QVLabelPolygon>(), QRectF(40, 40, 120, 100)));
    auto rounded = canvas->add(placed(std::make_shared<QVLabelRectangleRounded>(), QRectF(260, 40, 220, 90)));
    // The cast is unchecked and holds only while labelScene() keeps the picture second. The copy
    // leaves the first canvas's picture as it was.
    auto picture = std::static_pointer_cast<QVLabelImage>(label[1]->mutableCopyGraphic());
    // The mask sits 10 points inside the picture on each side: 80 against 70 at the left, 190
    // against 200 at the right. The picture therefore reaches beyond its mask while it is edited.
    picture->maskGraphic()->setBounds(QRectF(80, 230, 110, 110));
    picture->setBounds(QRectF(70, 220, 130, 130));
    canvas->add(picture);
    canvas->setSelectedGraphics({polygon, rounded});
    polygon->showHUDView(canvas);
    rounded->showHUDView(canvas);
    picture->startEditingWithEventInView(nullptr, canvas);
    // This runs the event loop for a moment, so that the panels just opened are laid out and
    // painted before the window is grabbed.
    QTest::qWait(50);
    save(window.grab().toImage(), "graphics-hud-panels");
    // Editing ends while the canvas and the picture both still exist, before the end of the test
    // destroys them.
    canvas->endEditing();
}
