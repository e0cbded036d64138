// The inspector on a real canvas over a document window: its rows, one
// facette at a time, the design controls, and the graphic and list
// facettes changing graphics in one undo step each.
#include "../graphics/GraphicsTestSupport.h"

#include "appearance/QVPersonalBackImages.h"
#include "controls/QVPopupButtonArrow.h"
#include "designs/QVGraphicViewInspector.h"
#include "designs/QVGraphicViewInspectorGraphic.h"
#include "graphics/QVLabelList.h"
#include "graphics/QVLabelRectangle.h"
#include "model/QVList.h"
#include "model/QVSheet.h"
#include "platform/QVBundle.h"
#include "sheets/QVDocumentSheet.h"
#include "sheets/QVGraphicViewInspectorList.h"
#include "sheets/QVGraphicViewInspectorSheetProperties.h"
#include "support/FullDisk.h"
#include "support/FullDiskAlerts.h"

#include "values/gui/QVScriptedSheetPresenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace GraphicsTest;

namespace {

struct InspectorOnCanvas : CanvasOnDocument
{
    QWidget container;
    QVGraphicViewInspector inspector{QVGraphicViewInspector::Kind::Sheet};
    std::shared_ptr<QVLabelRectangle> rectangle;

    InspectorOnCanvas() : CanvasOnDocument(20)
    {
        QVDocumentSheet::installInspectorFacettes();
        new QVBoxLayout(&container);
        container.resize(260, 520);
        rectangle = canvas->add(std::make_shared<QVLabelRectangle>());
        rectangle->setBounds(QRectF(10, 10, 100, 50));
        rectangle->setProportions(1);
        canvas->setMeasureUnit(QVGraphicView::kUnitPoints);
        inspector.setGraphicView(canvas.get());
        QVGraphicViewInspector::Design design;
        design.isDirty = [this] { return canvas->mDirty; };
        design.canRevert = [] { return false; };
        design.canDelete = [] { return true; };
        inspector.setDesign(design);
        inspector.loadInspectors();
        inspector.show(&container);
        inspector.update();
    }
    QVGraphicViewInspectorGraphic *graphicFacette()
    {
        return dynamic_cast<QVGraphicViewInspectorGraphic *>(inspector.currentFacette());
    }
};

// The graphic facette's image chooser on a selected rectangle, its sheets
// answered by script, with pictures of the test's own outside the person's
// pictures.
struct ImageChooserOn
{
    InspectorOnCanvas on;
    QVScriptedSheetPresenter presenter;
    QTemporaryDir outside;
    QVGraphicViewInspectorGraphic *facette = nullptr;
    QString personal; // the person's background pictures

    ImageChooserOn()
    {
        on.document->setSheetPresenter(&presenter);
        on.canvas->select(on.rectangle);
        on.inspector.loadInspectorGraphic();
        facette = on.graphicFacette();
        QVError error;
        personal = QVPersonalBackImages::sharedManager().imagesFolderPath(&error);
    }
    ~ImageChooserOn() { on.document->setSheetPresenter(nullptr); }
    // A square picture of one colour, saved outside at `name`.
    QString picture(const QString &name, const QColor &colour, int side = 12)
    {
        const QString path = outside.filePath(name);
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path));
        return path;
    }
};

} // namespace

TEST(GraphicViewInspector, RowsAndOneFacetteAtATime)
{
    InspectorOnCanvas on;
    ASSERT_EQ(on.inspector.rows().size(), 3u);
    EXPECT_EQ(on.inspector.rows()[1].identifier, QVGraphicViewInspectorFacette::kGraphic);
    EXPECT_EQ(on.inspector.currentFacette(), nullptr);
    on.inspector.loadInspectorGraphic();
    QVGraphicViewInspectorFacette *graphic = on.inspector.currentFacette();
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->identification(), QVGraphicViewInspectorFacette::kGraphic);
    EXPECT_EQ(on.inspector.inspectorsTableView()->currentRow(), 1);
    // The row of the facette shown refreshes it: no new facette.
    on.inspector.loadInspectorRow(1);
    EXPECT_EQ(on.inspector.currentFacette(), graphic);
    // Another row replaces it; a row out of range changes nothing.
    on.inspector.loadInspectorRow(0);
    ASSERT_NE(on.inspector.currentFacette(), nullptr);
    EXPECT_EQ(on.inspector.currentFacette()->identification(),
              QVGraphicViewInspectorFacette::kSheetProperties);
    on.inspector.loadInspectorRow(-1);
    on.inspector.loadInspectorRow(7);
    EXPECT_EQ(on.inspector.currentFacette()->identification(),
              QVGraphicViewInspectorFacette::kSheetProperties);
}

TEST(GraphicViewInspector, WidthInOneUndoStepAndRecordOnceDirty)
{
    InspectorOnCanvas on;
    on.container.show();
    on.canvas->select(on.rectangle);
    on.inspector.loadInspectorGraphic();
    auto *facette = on.graphicFacette();
    ASSERT_NE(facette, nullptr);
    EXPECT_TRUE(on.inspector.recordButton()->isHidden());
    EXPECT_TRUE(facette->widthField()->isEnabled());
    EXPECT_DOUBLE_EQ(facette->widthField()->value(), 100);
    // Typing a width of 40 with the proportions kept gives a height of 20.
    facette->widthField()->setValue(40);
    on.endEvent();
    EXPECT_EQ(on.rectangle->bounds(), QRectF(10, 10, 40, 20));
    EXPECT_DOUBLE_EQ(facette->heightField()->value(), 20);
    EXPECT_TRUE(on.canvas->mDirty);
    on.inspector.update();
    EXPECT_FALSE(on.inspector.recordButton()->isHidden());
    // One step brings both back.
    ASSERT_TRUE(on.undo().canUndo());
    on.undo().undo();
    EXPECT_EQ(on.rectangle->bounds(), QRectF(10, 10, 100, 50));
    EXPECT_FALSE(on.canvas->mDirty);
    EXPECT_FALSE(on.undo().canUndo());
}

TEST(GraphicViewInspector, MixedFillsShowNoKindAndTheDesignWhenNothingIsSelected)
{
    InspectorOnCanvas on;
    auto other = on.canvas->add(std::make_shared<QVLabelRectangle>());
    on.rectangle->setFill(1);
    other->setFill(2);
    on.canvas->setSelectedGraphics({on.rectangle, other});
    on.inspector.loadInspectorGraphic();
    auto *facette = on.graphicFacette();
    ASSERT_NE(facette, nullptr);
    EXPECT_EQ(facette->fillMenu()->currentIndex(), -1);
    EXPECT_FALSE(facette->widthField()->isEnabled());
    // Choosing a kind sets both, in one step.
    facette->fillMenu()->setCurrentIndex(2);
    emit facette->fillMenu()->activated(2);
    on.endEvent();
    EXPECT_EQ(on.rectangle->fill(), 2u);
    EXPECT_EQ(other->fill(), 2u);
    on.undo().undo();
    EXPECT_EQ(on.rectangle->fill(), 1u);
    EXPECT_EQ(other->fill(), 2u);
    // Nothing selected: the position fields are off, the proportions
    // hidden; the test canvas has no background to fill.
    on.canvas->setSelectedGraphics({});
    facette->refreshUI();
    EXPECT_FALSE(facette->widthField()->isEnabled());
    EXPECT_FALSE(facette->fillMenu()->isEnabled());
}

// A list block can neither fade nor turn: its opacity and rotation fields
// are off and empty, not "0 %" and "0°"; a rectangle shows its own.
TEST(GraphicViewInspector, AListBlockShowsNoOpacityNorRotation)
{
    InspectorOnCanvas on;
    auto block = on.canvas->add(std::make_shared<QVLabelList>());
    block->setBounds(QRectF(20, 80, 300, 200));
    on.container.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&on.container));
    struct Case
    {
        std::shared_ptr<QVLabelGraphic> graphic;
        QString opacity, rotation;
    };
    const Case cases[] = {{block, QStringLiteral(" "), QStringLiteral(" ")},
                          {on.rectangle, QStringLiteral("100 %"), QStringLiteral("0°")}};
    for (const Case &c : cases) {
        on.canvas->setSelectedGraphics({c.graphic});
        on.inspector.loadInspectorGraphic();
        auto *facette = on.graphicFacette();
        ASSERT_NE(facette, nullptr);
        QDoubleSpinBox *rotation = facette->rotationField();
        EXPECT_EQ(facette->opacityField()->text(), c.opacity);
        EXPECT_EQ(rotation->text(), c.rotation);
        EXPECT_EQ(facette->opacityField()->isEnabled(), c.graphic == on.rectangle);
    }
}

TEST(GraphicViewInspector, ListFacetteSetsTheBlockOptionsInOneStep)
{
    InspectorOnCanvas on;
    auto block = on.canvas->add(std::make_shared<QVLabelList>());
    block->setBounds(QRectF(20, 80, 300, 200));
    block->setListParameters(0x1011);
    on.inspector.loadInspectorRow(2);
    auto *facette = dynamic_cast<QVGraphicViewInspectorList *>(on.inspector.currentFacette());
    ASSERT_NE(facette, nullptr);
    EXPECT_TRUE(facette->headerFirstPageButton()->isChecked());
    EXPECT_FALSE(facette->headerAllPagesButton()->isChecked());
    EXPECT_TRUE(facette->columnSizeButton()->isChecked());
    facette->headerAllPagesButton()->click();
    on.endEvent();
    EXPECT_EQ(block->listParameters(), 0x1012u);
    EXPECT_FALSE(facette->headerFirstPageButton()->isEnabled());
    facette->backgroundButton()->click();
    on.endEvent();
    EXPECT_EQ(block->listParameters(), 0x0012u);
    on.undo().undo();
    EXPECT_EQ(block->listParameters(), 0x1012u);
    on.undo().undo();
    EXPECT_EQ(block->listParameters(), 0x1011u);
    // A locked block shows its options, nothing usable.
    block->setLock(1);
    facette->refreshUI();
    EXPECT_FALSE(facette->headerAllPagesButton()->isEnabled());
    EXPECT_FALSE(facette->backgroundButton()->isEnabled());
}

TEST(GraphicViewInspector, SheetPropertiesDescribeThePaper)
{
    const QLocale before;
    using P = QVGraphicViewInspectorSheetProperties;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(P::formatDescriptionOf({595.2756, 841.8898}, 1, 0x30001),
              QStringLiteral("21,00 x 29,70 cm, 100%"));
    EXPECT_EQ(P::formatDescriptionOf({595, 842}, 0, 0x10001), QStringLiteral("595 x 842 pt, 100%"));
    EXPECT_EQ(P::formatDescriptionOf({595, 842}, 1.25, 0x10001), QStringLiteral("595 x 842 pt, 125%"));
    QLocale::setDefault(before);
}

// The inspector's facettes as PNG files, to look at (only when
// QUIREL_SHEET_GALLERY names a folder).
TEST(GraphicViewInspector, Gallery)
{
    const QString folder = qEnvironmentVariable("QUIREL_SHEET_GALLERY");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIREL_SHEET_GALLERY names no folder";
    InspectorOnCanvas on;
    auto block = on.canvas->add(std::make_shared<QVLabelList>());
    block->setBounds(QRectF(20, 80, 300, 200));
    on.rectangle->setFill(2);
    on.rectangle->setFillColor(QColor(250, 200, 120));
    on.rectangle->setShadow(1);
    on.canvas->select(on.rectangle);
    on.container.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&on.container));
    for (int row = 0; row < 3; ++row) {
        on.inspector.loadInspectorRow(row);
        on.inspector.inspectorsTableView()->setCurrentRow(row);
        QTest::qWait(20);
        on.container.grab().save(folder + QStringLiteral("/inspector-%1.png").arg(row));
    }
}

// A picture copied into the person's pictures over one of the same name,
// onto a full disk and into a read-only folder: one alert telling the file
// and why, the old picture whole to the byte, nothing left beside it, and
// the chosen picture used from where it lies.
TEST(GraphicViewInspector, APictureThatCannotBeCopiedInKeepsTheOldOneAndSaysWhy)
{
    ImageChooserOn chooser;
    InspectorOnCanvas &on = chooser.on;
    QVScriptedSheetPresenter &presenter = chooser.presenter;
    auto *facette = chooser.facette;
    ASSERT_NE(facette, nullptr);
    const QString path = chooser.picture(QStringLiteral("Vert.png"), Qt::green, 40);
    const QString personal = chooser.personal;
    ASSERT_FALSE(personal.isEmpty());
    const QString kept = personal + QStringLiteral("/Vert.png");
    const auto cleanUp = qScopeGuard([kept] { QFile::remove(kept); });
    QImage old(12, 12, QImage::Format_ARGB32);
    old.fill(Qt::blue);
    ASSERT_TRUE(old.save(kept));
    const QByteArray oldBytes = FullDisk::bytesOf(kept);
    const QStringList before = FullDisk::entriesOf(personal);
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full disk" : "read-only folder");
        // Replace the picture of that name; then the alert.
        presenter.answerOpenPanelWithCheckBox({path}, true);
        presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
        presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
        const qsizetype from = presenter.requests().size();
        const auto choose = [&] {
            facette->fillImageChooseImage();
            presenter.deliverAnswers();
        };
        FullDisk::whileRefused(full, 100, personal, choose);
        on.endEvent();
        // The question, then one alert of the failure.
        QList<QVAlert> alerts = FullDisk::alertsSince(presenter, from);
        ASSERT_EQ(alerts.size(), 2);
        alerts.removeFirst();
        FullDisk::expectOneAlertTelling(alerts, kept, FullDisk::reasonOf(full));
        EXPECT_TRUE(alerts[0].informativeText.startsWith(
            QVLocalizedString(QStringLiteral("QVError_Copying_Image_BackImage_Folder"))));
        EXPECT_EQ(FullDisk::bytesOf(kept), oldBytes);
        EXPECT_EQ(FullDisk::entriesOf(personal), before);
        EXPECT_EQ(on.rectangle->fillImageOrigin(), 0u);
        EXPECT_EQ(on.rectangle->fillImageName(), path);
    }
    EXPECT_EQ(presenter.unansweredCount(), 0);
}

TEST(GraphicViewInspector, ImageChooserCopiesReplacesAndCancels)
{
    ImageChooserOn chooser;
    InspectorOnCanvas &on = chooser.on;
    QVScriptedSheetPresenter &presenter = chooser.presenter;
    auto *facette = chooser.facette;
    ASSERT_NE(facette, nullptr);
    const QString path = chooser.picture(QStringLiteral("Rouge.png"), Qt::red);
    const QString personal = chooser.personal;
    ASSERT_FALSE(personal.isEmpty());
    const QString copied = personal + QStringLiteral("/Rouge.png");
    QFile::remove(copied);

    const quint32 fillBefore = on.rectangle->fill();
    // Copied into the user's pictures, named by its file name.
    presenter.answerOpenPanelWithCheckBox({path}, true);
    facette->fillImageChooseImage();
    presenter.deliverAnswers();
    on.endEvent();
    EXPECT_TRUE(QFileInfo::exists(copied));
    EXPECT_EQ(on.rectangle->fill(), QVLabelGraphic::kFillImage);
    EXPECT_EQ(on.rectangle->fillImageOrigin(), QVLabelGraphic::kOriginPersonal);
    EXPECT_EQ(on.rectangle->fillImageName(), QStringLiteral("Rouge.png"));
    // One step undoes the whole choice.
    on.undo().undo();
    EXPECT_EQ(on.rectangle->fill(), fillBefore);
    EXPECT_TRUE(on.rectangle->fillImageName().isEmpty());

    // The same name again: asked; Cancel changes nothing.
    presenter.answerOpenPanelWithCheckBox({path}, true);
    presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::OtherReturn);
    facette->fillImageChooseImage();
    presenter.deliverAnswers();
    on.endEvent();
    EXPECT_EQ(on.rectangle->fill(), fillBefore);
    // Do not replace: the file is used from where it lies.
    presenter.answerOpenPanelWithCheckBox({path}, true);
    presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::AlternateReturn);
    facette->fillImageChooseImage();
    presenter.deliverAnswers();
    on.endEvent();
    EXPECT_EQ(on.rectangle->fillImageOrigin(), 0u);
    EXPECT_EQ(on.rectangle->fillImageName(), path);
    // Replace: the new file takes the old one's place.
    QImage blue(12, 12, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(path));
    presenter.answerOpenPanelWithCheckBox({path}, true);
    presenter.answerAlert(QStringLiteral("Quirel"), QVAlert::DefaultReturn);
    facette->fillImageChooseImage();
    presenter.deliverAnswers();
    on.endEvent();
    EXPECT_EQ(on.rectangle->fillImageOrigin(), QVLabelGraphic::kOriginPersonal);
    EXPECT_EQ(QImage(copied).pixelColor(1, 1), QColor(Qt::blue));
    // Without the copy box: the full path, origin 0; a cancelled panel
    // changes nothing.
    presenter.answerOpenPanelWithCheckBox({path}, false);
    facette->fillImageChooseImage();
    presenter.deliverAnswers();
    EXPECT_EQ(on.rectangle->fillImageName(), path);
    presenter.answerOpenPanelWithCheckBox({}, true);
    facette->fillImageChooseImage();
    presenter.deliverAnswers();
    EXPECT_EQ(on.rectangle->fillImageName(), path);
    EXPECT_EQ(presenter.unansweredCount(), 0);
    QFile::remove(copied);
    on.document->setSheetPresenter(nullptr);
}
