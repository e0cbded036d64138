// A picture put on a label, from a file or pasted, shows only what it
// holds: an SVG that names a file of the user's shows none of that file,
// and a compressed SVG that would unpack far past what a picture may is
// refused at once with the alert of its way in.
#include "LabelWindowFixture.h"

#include "graphics/QVLabelGraphicsArchive.h"
#include "graphics/QVLabelImage.h"
#include "support/PictureFixtures.h"

#include <gtest/gtest.h>

#include <QClipboard>

#include <chrono>

using namespace LabelTest;
using namespace PictureFixtures;

namespace {

// The label editor as it shows, in pixels.
QImage shown(LabelWindow &w)
{
    w.canvas().update();
    w.settle();
    return w.canvas().grab().toImage();
}

// Gives a null image both for a null graphic and for a graphic that is no QVLabelImage, so callers
// check isNull() before they measure colours on the result.
QImage pictureOf(const QVLabelGraphicPtr &graphic)
{
    const auto image = std::dynamic_pointer_cast<QVLabelImage>(graphic);
    return image ? image->image() : QImage();
}

// A short write counts as a failure too. The file is closed when the function returns, so the
// bytes are in place before a test hands the path on.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(QVLabelPictures, AnSvgFileShowsNothingOfTheFilesItNames)
{
    LabelWindow w;
    w.showEditor();
    QTemporaryDir dir;
    const QString secret = writeSecretPicture(dir.path());
    const QString path = dir.filePath(QStringLiteral("logo.svg"));
    ASSERT_TRUE(writeBytes(path, svgsNaming(secret).front().svg));
    // The answer is queued before the command that opens the panel; deliverAnswers() then plays
    // it, and only after that does the controller hold a graphic.
    w.presenter().answerOpenPanel({path});
    w.side().labelCreateGraphic(QStringLiteral("imag"));
    w.presenter().deliverAnswers();
    w.settle();
    ASSERT_EQ(w.controller().graphics().size(), 1);
    const QImage picture = pictureOf(w.controller().graphics().first());
    ASSERT_FALSE(picture.isNull());
    // The two shares work together: none of the secret colour may appear, and more than nine
    // tenths of the picture must be its own colour, so a blank picture does not pass for one that
    // hides the file.
    EXPECT_EQ(shareOf(picture, secretColor()), 0.0);
    EXPECT_GT(shareOf(picture, ownColor()), 0.9);
    const QImage window = shown(w);
    EXPECT_EQ(shareOf(window, secretColor()), 0.0);
    // Over the whole canvas the picture covers only a part, so any share of its own colour above
    // zero is enough here.
    EXPECT_GT(shareOf(window, ownColor()), 0.0);
}

TEST(QVLabelPictures, ACompressedSvgFileTooLargeIsRefusedWithTheAlertOfAFileThatIsNoPicture)
{
    LabelWindow w;
    w.showEditor();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.svgz"));
    ASSERT_TRUE(writeBytes(path, svgzBomb()));
    w.presenter().answerOpenPanel({path});
    w.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
    // The clock starts before the command and is read after the answers are delivered and the
    // window has settled, so unpacking done at any of these steps counts against the three
    // seconds.
    const auto started = std::chrono::steady_clock::now();
    w.side().labelCreateGraphic(QStringLiteral("imag"));
    w.presenter().deliverAnswers();
    w.settle();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_TRUE(w.controller().graphics().isEmpty());
    // Two requests are expected, the open panel and then the alert; one more would mean a second
    // question, one fewer a silent refusal.
    ASSERT_EQ(w.presenter().requests().size(), 2);
    EXPECT_EQ(w.presenter().requests().last().kind, QVScriptedSheetPresenter::Kind::Alert);
    EXPECT_TRUE(w.presenter().requests().last().title.contains(QStringLiteral("huge.svgz")));
}

// Pasted from another program, as an SVG picture or inside the label
// objects of this program's own clipboard type.
TEST(QVLabelPictures, APastedSvgShowsNothingOfTheFilesItNames)
{
    LabelWindow w;
    w.showEditor();
    QTemporaryDir dir;
    const QString secret = writeSecretPicture(dir.path());
    const QByteArray svg = svgsNaming(secret).front().svg;

    // The clipboard takes ownership of the mime data given to setMimeData(), so neither this
    // object nor the one set later is deleted here.
    auto *desktop = new DesktopMimeData;
    desktop->setData(QStringLiteral("image/svg+xml"), svg);
    QApplication::clipboard()->setMimeData(desktop);
    ASSERT_TRUE(w.canvas().canPaste());
    w.canvas().paste();
    w.settle();
    ASSERT_EQ(w.controller().graphics().size(), 1);

    // A picture graphic of this program's own kind, holding the SVG.
    QImage blue(64, 64, QImage::Format_RGB32);
    blue.fill(ownColor());
    auto archived = std::make_shared<QVLabelImage>();
    archived->setBounds({100, 10, 64, 64});
    // The image handed over is plain ownColor(), while the SVG bytes beside it name the secret
    // file. Whichever of the two the pasted graphic is drawn from, the checks below hold it to the
    // same colours.
    archived->setImageData(blue, svg);
    auto *objects = new QMimeData;
    objects->setData(QStringLiteral("QVLabelPboardType"),
                     QVLabelGraphicsArchive::pasteboardDataWithGraphics({archived}));
    QApplication::clipboard()->setMimeData(objects);
    w.canvas().paste();
    w.settle();
    // One graphic from each paste: the second paste adds to the first and does not replace it, so
    // the loop below checks both ways in.
    ASSERT_EQ(w.controller().graphics().size(), 2);

    for (const QVLabelGraphicPtr &graphic : w.controller().graphics()) {
        const QImage picture = pictureOf(graphic);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(shareOf(picture, secretColor()), 0.0);
        EXPECT_GT(shareOf(picture, ownColor()), 0.9);
    }
    EXPECT_EQ(shareOf(shown(w), secretColor()), 0.0);
    EXPECT_TRUE(w.presenter().requests().isEmpty());
}

TEST(QVLabelPictures, APastedCompressedSvgTooLargeIsRefusedWithThePasteAlert)
{
    LabelWindow w;
    w.showEditor();
    w.presenter().answerAlert(QString(), QVAlert::DefaultReturn);
    auto *desktop = new DesktopMimeData;
    desktop->setData(QStringLiteral("image/svg+xml-compressed"), svgzBomb());
    QApplication::clipboard()->setMimeData(desktop);
    const auto started = std::chrono::steady_clock::now();
    w.canvas().paste();
    w.presenter().deliverAnswers();
    w.settle();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_TRUE(w.controller().graphics().isEmpty());
    // A paste opens no panel, so the alert is the only request, against two when the picture comes
    // from a file.
    ASSERT_EQ(w.presenter().requests().size(), 1);
    EXPECT_EQ(w.presenter().requests().first().alert.messageText,
              QVLocalizedString(QStringLiteral("Label_Editor_Paste_Error_Title")));
    // A refused paste must leave no undo step, or the user could undo something that never showed.
    EXPECT_FALSE(w.undo().canUndo());
    // The clipboard belongs to the application and outlives this window, so it is emptied to keep
    // the data from later tests.
    QApplication::clipboard()->clear();
}

} // namespace
