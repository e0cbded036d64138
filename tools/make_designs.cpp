// Makes the built-in label and record-sheet designs of the bundle:
//   make_designs resources/QVLabel.plist resources/QVSheet.plist
// The resources are committed, so the program never needs this tool. Every
// sheet holds a list block: the sheet viewer lays the list out in it.
#include "graphics/QVLabelCircle.h"
#include "graphics/QVLabelLine.h"
#include "graphics/QVLabelList.h"
#include "graphics/QVLabelListLayout.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelRectangleRounded.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextLayout.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVFormats.h"
#include "model/QVLabel.h"
#include "model/QVSheet.h"

#include <QApplication>

#include <cstdio>

namespace {

// A4 in points.
constexpr qreal kA4Width = 595.28;
constexpr qreal kA4Height = 841.89;

template <typename T> std::shared_ptr<T> placed(std::shared_ptr<T> graphic, const QRectF &bounds)
{
    graphic->setBounds(bounds);
    return graphic;
}

std::shared_ptr<QVLabelText> text(const QString &contents, const QRectF &bounds, quint32 verticalAlign = 2)
{
    auto graphic = placed(std::make_shared<QVLabelText>(), bounds);
    graphic->setContents(contents);
    graphic->setVerticalAlign(verticalAlign);
    return graphic;
}

// A text of fields and plain pieces: "[Nom]" is the field of the column of
// that title, which the list's columns answer when the design is used.
std::shared_ptr<QVLabelText> fields(const QString &pattern, const QRectF &bounds, quint32 verticalAlign = 2)
{
    auto graphic = placed(std::make_shared<QVLabelText>(), bounds);
    graphic->setVerticalAlign(verticalAlign);
    graphic->setContents(QVLabelText::contentsWithFields(pattern, QVLabelTextLayout::defaultFont()));
    return graphic;
}

// Millimetres in points.
constexpr qreal mm(qreal millimetres)
{
    return millimetres * 72 / 25.4;
}

// The text as high as its lines need (fields drawn as pills in the editor
// included), in its width, centred in the height `room` starting at `top`.
std::shared_ptr<QVLabelText> fitted(std::shared_ptr<QVLabelText> graphic, qreal top, qreal room)
{
    const QRectF b = graphic->bounds();
    const qreal height = std::min(room, graphic->requiredSize(b.width()).height());
    graphic->setBounds(QRectF(b.x(), top + (room - height) / 2, b.width(), height));
    return graphic;
}

QVariantMap labelFormat(qreal labelWidth, qreal labelHeight, int across, int down, qreal marginH,
                        qreal marginV, qreal spaceH, qreal spaceV, quint32 form)
{
    return {
        {QString(QVFormats::kPageSizeHKey), kA4Width},
        {QString(QVFormats::kPageSizeVKey), kA4Height},
        {QString(QVFormats::kLabelSizeHKey), labelWidth},
        {QString(QVFormats::kLabelSizeVKey), labelHeight},
        {QString(QVFormats::kMarginSizeHKey), marginH},
        {QString(QVFormats::kMarginSizeVKey), marginV},
        {QString(QVFormats::kSpaceSizeHKey), spaceH},
        {QString(QVFormats::kSpaceSizeVKey), spaceV},
        {QString(QVFormats::kLabelNumberHKey), across},
        {QString(QVFormats::kLabelNumberVKey), down},
        {QString(QVFormats::kLabelNumberKey), across * down},
        {QString(QVFormats::kLabelFormKey), form},
    };
}

QVariantMap sheetFormat(bool landscape)
{
    return {
        {QString(QVFormats::kPageSizeHKey), landscape ? kA4Height : kA4Width},
        {QString(QVFormats::kPageSizeVKey), landscape ? kA4Width : kA4Height},
    };
}

template <typename Design>
std::shared_ptr<Design> design(const QString &name, const QString &identifier, const QVariantMap &format,
                               QVDesign::Graphics graphics)
{
    auto made = std::make_shared<Design>();
    made->setDesignName(name);
    made->setDesignID(identifier);
    made->setDesignFormat(format);
    made->setDesignGraphics(graphics);
    return made;
}

std::vector<QVLabelPtr> labels()
{
    std::vector<QVLabelPtr> made;
    // The sheets of labels of the bundle's formats: 70 × 37 mm, three
    // across and eight down.
    const qreal width = mm(70), height = mm(37);
    const QVariantMap address = labelFormat(width, height, 3, 8, 0, mm(0.5), 0, 0, QVFormats::kFormRectangle);
    const QString fieldsOfAnAddress = QStringLiteral("[Nom] [Prénom]\n[Adresse]\n[Code postal] [Ville]");
    made.push_back(design<QVLabel>(QStringLiteral("Adresse"),
                                   QStringLiteral("B1C0A5E2-0001-4C51-9A10-6164726573FF"), address,
                                   {fitted(fields(fieldsOfAnAddress, QRectF(8, 0, 186, 0)), 2, height - 4)}));

    auto band = placed(std::make_shared<QVLabelRectangle>(), QRectF(0, 0, width, 26));
    band->setFill(QVLabelGraphic::kFillColor);
    band->setFillColor(QColor(52, 101, 164));
    band->setStroke(QVLabelGraphic::kStrokeNone);
    band->setShadow(0);
    auto bandTitle = text(QStringLiteral("Expéditeur"), QRectF(10, 3, 178, 20));
    made.push_back(design<QVLabel>(
        QStringLiteral("Adresse avec bandeau"), QStringLiteral("B1C0A5E2-0002-4C51-9A10-62616E6465FF"),
        address,
        {bandTitle, band, fitted(fields(fieldsOfAnAddress, QRectF(8, 0, 186, 0)), 27, height - 28)}));

    // 63.5 × 38.1 mm with rounded corners, three across and seven down.
    auto frame = placed(std::make_shared<QVLabelRectangleRounded>(), QRectF(4, 4, 172, 100));
    frame->setFill(QVLabelGraphic::kFillNone);
    frame->setShadow(0);
    frame->setStrokeColor(QColor(136, 138, 133));
    auto dot = placed(std::make_shared<QVLabelCircle>(), QRectF(14, 40, 28, 28));
    dot->setShadow(0);
    made.push_back(design<QVLabel>(
        QStringLiteral("Badge"), QStringLiteral("B1C0A5E2-0003-4C51-9A10-6261646765FF"),
        labelFormat(mm(63.5), mm(38.1), 3, 7, mm(7.21), mm(15.15), mm(2.54), 0, QVFormats::kFormRounded4),
        {fitted(fields(QStringLiteral("[Nom]\n[Fonction]"), QRectF(52, 0, 116, 0)), 8, 92), dot, frame}));
    return made;
}

std::shared_ptr<QVLabelList> listBlock(const QRectF &bounds, quint32 parameters, quint32 stroke)
{
    auto block = placed(std::make_shared<QVLabelList>(), bounds);
    block->setListParameters(parameters);
    block->setStroke(stroke);
    block->setStrokeWidth(1);
    block->setStrokeColor(QColor(85, 87, 83));
    return block;
}

std::vector<QVSheetPtr> sheets()
{
    std::vector<QVSheetPtr> made;
    const qreal margin = 36;
    made.push_back(
        design<QVSheet>(QStringLiteral("Liste simple"),
                        QStringLiteral("5E7A11C0-0001-4D3B-8E20-6C6973746501"), sheetFormat(false),
                        {listBlock(QRectF(margin, margin, kA4Width - 2 * margin, kA4Height - 2 * margin),
                                   QVLabelListLayout::kDefaultListParameters, QVLabelGraphic::kStrokeNone)}));

    auto rule = placed(std::make_shared<QVLabelLine>(), QRectF(margin, 74, kA4Width - 2 * margin, 0));
    rule->setStrokeColor(QColor(52, 101, 164));
    rule->setStrokeWidth(1.5f);
    rule->setShadow(0);
    made.push_back(design<QVSheet>(
        QStringLiteral("Liste avec titre"), QStringLiteral("5E7A11C0-0002-4D3B-8E20-6C6973746502"),
        sheetFormat(false),
        {text(QStringLiteral("Titre de la liste"), QRectF(margin, margin, kA4Width - 2 * margin, 34)), rule,
         listBlock(QRectF(margin, 86, kA4Width - 2 * margin, kA4Height - 86 - margin),
                   QVLabelListLayout::kDefaultListParameters, QVLabelGraphic::kStrokeSolid)}));

    made.push_back(
        design<QVSheet>(QStringLiteral("Liste à l'italienne ajustée"),
                        QStringLiteral("5E7A11C0-0003-4D3B-8E20-6C6973746503"), sheetFormat(true),
                        {listBlock(QRectF(margin, margin, kA4Height - 2 * margin, kA4Width - 2 * margin),
                                   QVLabelListLayout::kDefaultListParameters | QVLabelListLayout::kSizeToFit,
                                   QVLabelGraphic::kStrokeNone)}));
    made.back()->setDesignOrientation(1);
    return made;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: make_designs LABELS.plist SHEETS.plist\n");
        return 2;
    }
    auto &labelStore = QVBuiltInLabels::sharedManager();
    labelStore.setFilePath(arguments.at(1));
    labelStore.setDesigns(labels());
    auto &sheetStore = QVBuiltInSheets::sharedManager();
    sheetStore.setFilePath(arguments.at(2));
    sheetStore.setDesigns(sheets());
    if (!labelStore.save() || !sheetStore.save()) {
        std::fprintf(stderr, "make_designs: cannot write the designs\n");
        return 1;
    }
    std::printf("%d labels and %d sheets written\n", int(labelStore.designs().size()),
                int(sheetStore.designs().size()));
    return 0;
}
