// Makes the built-in label and record-sheet designs of the bundle, in its
// four languages:
//   make_designs resources
// writes resources/QVLabel.plist, QVLabel_Letter.plist, QVSheet.plist and
// QVSheet_Letter.plist (French; the "_Letter" files hold the designs on US
// Letter) and the same in resources/<Language>/, and the labels of the
// United States in resources/English/en_US/. The resources are committed, so the program never
// needs this tool. Every sheet holds a list block: the sheet viewer lays the
// list out in it.
//
// The designs keep their French names and identifiers in every language
// (the QVLabel and QVSheet string tables translate the names); their texts
// and the titles of their fields are the language's, the fields those of
// the columns of the language's address book template.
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
#include <QDir>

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
std::shared_ptr<QVLabelText> fields(const QString &pattern, const QRectF &bounds, quint32 verticalAlign = 2,
                                    qreal pointSize = 0)
{
    auto graphic = placed(std::make_shared<QVLabelText>(), bounds);
    graphic->setVerticalAlign(verticalAlign);
    QFont font = QVLabelTextLayout::defaultFont();
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    graphic->setContents(QVLabelText::contentsWithFields(pattern, font));
    return graphic;
}

// The lines of an address take up to 38 characters each, and any of them may
// wrap. The text is set small enough, and its box high enough, that every
// line still shows when each one takes two lines: a box fitted to three
// short lines would cut the town off as soon as the street wraps.
constexpr qreal kAddressPointSize = 9;
constexpr qreal kBandHeight = 18;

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

// US Letter in points.
constexpr qreal kLetterWidth = 612;
constexpr qreal kLetterHeight = 792;

// Inches in points.
constexpr qreal inches(qreal count)
{
    return count * 72;
}

QVariantMap labelFormat(qreal labelWidth, qreal labelHeight, int across, int down, qreal marginH,
                        qreal marginV, qreal spaceH, qreal spaceV, quint32 form, bool letter = false)
{
    return {
        {QString(QVFormats::kPageSizeHKey), letter ? kLetterWidth : kA4Width},
        {QString(QVFormats::kPageSizeVKey), letter ? kLetterHeight : kA4Height},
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

// The paper of a set of sheets: A4, or US Letter for the places that use it.
struct DesignPaper
{
    QString name;
    QSizeF size; // the print settings' size
    qreal width; // the design's page, portrait
    qreal height;
};

DesignPaper a4Paper()
{
    return {QStringLiteral("A4"), QVPrintInfo::a4Size(), kA4Width, kA4Height};
}

DesignPaper letterPaper()
{
    return {QStringLiteral("Letter"), QVPrintInfo::letterSize(), kLetterWidth, kLetterHeight};
}

// The paper whatever the orientation, which turns it.
QVariantMap sheetFormat(const DesignPaper &paper)
{
    return {
        {QString(QVFormats::kPageSizeHKey), paper.width},
        {QString(QVFormats::kPageSizeVKey), paper.height},
    };
}

// The print settings make a sheet's page: the paper turned or not, whatever
// the settings of the machine that runs this tool.
void printOn(QVSheet &sheet, const DesignPaper &paper, bool landscape)
{
    QVPrintInfo info;
    info.setPaperName(paper.name);
    info.setPaperSize(paper.size);
    info.setOrientation(landscape ? QVPrintInfo::Landscape : QVPrintInfo::Portrait);
    info.setScalingFactor(1);
    info.setMargins(0, 0, 0, 0);
    info.setHorizontalPagination(QVPrintInfo::FitPagination);
    info.setHorizontallyCentered(false);
    info.setVerticallyCentered(false);
    sheet.setDesignOrientation(landscape ? 1 : 0);
    sheet.setDesignPrintInfo(&info);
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

// The texts of the designs, in French, English, German and Spanish.
struct Texts
{
    QString address; // the fields of an address, one line each
    QString sender;
    QString badge;
    QString listTitle;
};

// `language` is a folder of the bundle: a language's, or "English/en_US",
// the United States' (whose address book has a state and a ZIP code).
Texts textsOf(const QString &language)
{
    if (language == QLatin1String("English/en_US"))
        return {QStringLiteral("[First name] [Last name]\n[Address]\n[City], [State] [ZIP Code]"),
                QStringLiteral("Sender"), QStringLiteral("[Last name]\n[Role]"),
                QStringLiteral("Title of the list")};
    if (language == QLatin1String("English"))
        return {QStringLiteral("[First name] [Last name]\n[Address]\n[Town] [Postcode]"),
                QStringLiteral("Sender"), QStringLiteral("[Last name]\n[Role]"),
                QStringLiteral("Title of the list")};
    if (language == QLatin1String("German"))
        return {QStringLiteral("[Vorname] [Nachname]\n[Straße]\n[PLZ] [Ort]"), QStringLiteral("Absender"),
                QStringLiteral("[Nachname]\n[Funktion]"), QStringLiteral("Titel der Liste")};
    if (language == QLatin1String("Spanish"))
        return {QStringLiteral("[Nombre] [Apellidos]\n[Dirección]\n[Código postal] [Ciudad]"),
                QStringLiteral("Remitente"), QStringLiteral("[Apellidos]\n[Cargo]"),
                QStringLiteral("Título de la lista")};
    return {QStringLiteral("[Nom] [Prénom]\n[Adresse]\n[Code postal] [Ville]"), QStringLiteral("Expéditeur"),
            QStringLiteral("[Nom]\n[Fonction]"), QStringLiteral("Titre de la liste")};
}

// The same designs on the Letter sheets of labels sold in the United
// States, each of the bundle's list of formats: the address on the
// 2⅝ × 1 in labels, thirty to a sheet; the address with a band on the
// 4 × 2 in shipping labels, ten to a sheet, as high as the band and the
// longest address need; the badge on the 3½ × 2 in cards, ten to a sheet.
std::vector<QVLabelPtr> letterLabels(const Texts &texts)
{
    std::vector<QVLabelPtr> made;
    const qreal width = inches(2.625), height = inches(1);
    made.push_back(design<QVLabel>(
        QStringLiteral("Adresse"), QStringLiteral("B1C0A5E2-0001-4C51-9A10-6164726573FF"),
        labelFormat(width, height, 3, 10, mm(4.7625), mm(12.7), mm(3.175), 0, QVFormats::kFormRounded4, true),
        {fields(texts.address, QRectF(6, 2, width - 12, height - 4), QVLabelGraphic::kAlignCentre,
                kAddressPointSize)}));

    const qreal wide = inches(4), high = inches(2);
    auto band = placed(std::make_shared<QVLabelRectangle>(), QRectF(0, 0, wide, kBandHeight));
    band->setFill(QVLabelGraphic::kFillColor);
    band->setFillColor(QColor(52, 101, 164));
    band->setStroke(QVLabelGraphic::kStrokeNone);
    band->setShadow(0);
    auto bandTitle =
        fields(texts.sender, QRectF(10, 1, wide - 20, kBandHeight - 2), QVLabelGraphic::kAlignCentre, 9);
    bandTitle->setContents(QVLabelText::contentsWithColor(bandTitle->contents(), Qt::white));
    made.push_back(design<QVLabel>(
        QStringLiteral("Adresse avec bandeau"), QStringLiteral("B1C0A5E2-0002-4C51-9A10-62616E6465FF"),
        labelFormat(wide, high, 2, 5, mm(3.96875), mm(12.7), mm(4.7625), 0, QVFormats::kFormRounded4, true),
        {bandTitle, band,
         fields(texts.address, QRectF(12, kBandHeight + 4, wide - 24, high - kBandHeight - 8),
                QVLabelGraphic::kAlignCentre, 11)}));

    const qreal card = inches(3.5), cardHeight = inches(2);
    auto frame =
        placed(std::make_shared<QVLabelRectangleRounded>(), QRectF(6, 6, card - 12, cardHeight - 12));
    frame->setFill(QVLabelGraphic::kFillNone);
    frame->setShadow(0);
    frame->setStrokeColor(QColor(136, 138, 133));
    auto dot = placed(std::make_shared<QVLabelCircle>(), QRectF(22, (cardHeight - 36) / 2, 36, 36));
    dot->setShadow(0);
    made.push_back(design<QVLabel>(
        QStringLiteral("Badge"), QStringLiteral("B1C0A5E2-0003-4C51-9A10-6261646765FF"),
        labelFormat(card, cardHeight, 2, 5, mm(19.05), mm(25.4), 0, 0, QVFormats::kFormRectangle, true),
        {fitted(fields(texts.badge, QRectF(74, 0, card - 96, 0)), 12, cardHeight - 24), dot, frame}));
    return made;
}

std::vector<QVLabelPtr> labels(const Texts &texts)
{
    std::vector<QVLabelPtr> made;
    // The sheets of labels of the bundle's formats: 70 × 37 mm, three
    // across and eight down.
    const qreal width = mm(70), height = mm(37);
    const QVariantMap address = labelFormat(width, height, 3, 8, 0, mm(0.5), 0, 0, QVFormats::kFormRectangle);
    const QString &fieldsOfAnAddress = texts.address;
    made.push_back(design<QVLabel>(QStringLiteral("Adresse"),
                                   QStringLiteral("B1C0A5E2-0001-4C51-9A10-6164726573FF"), address,
                                   {fields(fieldsOfAnAddress, QRectF(8, 2, 186, height - 4),
                                           QVLabelGraphic::kAlignCentre, kAddressPointSize)}));

    auto band = placed(std::make_shared<QVLabelRectangle>(), QRectF(0, 0, width, kBandHeight));
    band->setFill(QVLabelGraphic::kFillColor);
    band->setFillColor(QColor(52, 101, 164));
    band->setStroke(QVLabelGraphic::kStrokeNone);
    band->setShadow(0);
    // The band's title, white on it.
    auto bandTitle =
        fields(texts.sender, QRectF(10, 1, 178, kBandHeight - 2), QVLabelGraphic::kAlignCentre, 9);
    bandTitle->setContents(QVLabelText::contentsWithColor(bandTitle->contents(), Qt::white));
    made.push_back(
        design<QVLabel>(QStringLiteral("Adresse avec bandeau"),
                        QStringLiteral("B1C0A5E2-0002-4C51-9A10-62616E6465FF"), address,
                        {bandTitle, band,
                         fields(fieldsOfAnAddress, QRectF(8, kBandHeight + 1, 186, height - kBandHeight - 3),
                                QVLabelGraphic::kAlignCentre, kAddressPointSize)}));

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
        {fitted(fields(texts.badge, QRectF(52, 0, 116, 0)), 8, 92), dot, frame}));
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

std::vector<QVSheetPtr> sheets(const Texts &texts, const DesignPaper &paper)
{
    std::vector<QVSheetPtr> made;
    const qreal margin = 36;
    const qreal pageWidth = paper.width;
    const qreal pageHeight = paper.height;
    made.push_back(design<QVSheet>(
        QStringLiteral("Liste simple"), QStringLiteral("5E7A11C0-0001-4D3B-8E20-6C6973746501"), sheetFormat(paper),
        {listBlock(QRectF(margin, margin, pageWidth - 2 * margin, pageHeight - 2 * margin),
                   QVLabelListLayout::kDefaultListParameters, QVLabelGraphic::kStrokeNone)}));

    auto rule = placed(std::make_shared<QVLabelLine>(), QRectF(margin, 74, pageWidth - 2 * margin, 0));
    rule->setStrokeColor(QColor(52, 101, 164));
    rule->setStrokeWidth(1.5f);
    rule->setShadow(0);
    made.push_back(design<QVSheet>(
        QStringLiteral("Liste avec titre"), QStringLiteral("5E7A11C0-0002-4D3B-8E20-6C6973746502"),
        sheetFormat(paper),
        {text(texts.listTitle, QRectF(margin, margin, pageWidth - 2 * margin, 34)), rule,
         listBlock(QRectF(margin, 86, pageWidth - 2 * margin, pageHeight - 86 - margin),
                   QVLabelListLayout::kDefaultListParameters, QVLabelGraphic::kStrokeSolid)}));

    made.push_back(
        design<QVSheet>(QStringLiteral("Liste à l'italienne ajustée"),
                        QStringLiteral("5E7A11C0-0003-4D3B-8E20-6C6973746503"), sheetFormat(paper),
                        {listBlock(QRectF(margin, margin, pageHeight - 2 * margin, pageWidth - 2 * margin),
                                   QVLabelListLayout::kDefaultListParameters | QVLabelListLayout::kSizeToFit,
                                   QVLabelGraphic::kStrokeNone)}));
    for (const QVSheetPtr &sheet : made)
        printOn(*sheet, paper, sheet == made.back());
    return made;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: make_designs RESOURCES\n");
        return 2;
    }
    const QDir resources(arguments.at(1));
    auto &labelStore = QVBuiltInLabels::sharedManager();
    auto &sheetStore = QVBuiltInSheets::sharedManager();
    for (const char *each : {"French", "English", "English/en_US", "German", "Spanish"}) {
        const QString language = QString::fromLatin1(each);
        const QString folder =
            language == QLatin1String("French") ? resources.path() : resources.filePath(language);
        const Texts texts = textsOf(language);
        labelStore.setFilePath(QDir(folder).filePath(QStringLiteral("QVLabel.plist")));
        labelStore.setDesigns(labels(texts));
        if (!labelStore.save()) {
            std::fprintf(stderr, "make_designs: cannot write the labels of %s\n", each);
            return 1;
        }
        labelStore.setFilePath(QDir(folder).filePath(QStringLiteral("QVLabel_Letter.plist")));
        labelStore.setDesigns(letterLabels(texts));
        if (!labelStore.save()) {
            std::fprintf(stderr, "make_designs: cannot write the Letter labels of %s\n", each);
            return 1;
        }
        // The United States' sheets are the English ones: their texts are
        // the same.
        if (language.contains(u'/')) {
            std::printf("%s: %d labels written\n", each, int(labelStore.designs().size()));
            continue;
        }
        sheetStore.setFilePath(QDir(folder).filePath(QStringLiteral("QVSheet.plist")));
        sheetStore.setDesigns(sheets(texts, a4Paper()));
        if (!sheetStore.save()) {
            std::fprintf(stderr, "make_designs: cannot write the designs of %s\n", each);
            return 1;
        }
        sheetStore.setFilePath(QDir(folder).filePath(QStringLiteral("QVSheet_Letter.plist")));
        sheetStore.setDesigns(sheets(texts, letterPaper()));
        if (!sheetStore.save()) {
            std::fprintf(stderr, "make_designs: cannot write the Letter sheets of %s\n", each);
            return 1;
        }
        std::printf("%s: %d labels and %d sheets written\n", each, int(labelStore.designs().size()),
                    int(sheetStore.designs().size()));
    }
    return 0;
}
