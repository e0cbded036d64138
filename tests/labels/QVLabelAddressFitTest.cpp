// The built-in address labels keep every line of an address, whatever font
// the system gives for the design's family: long names and streets of up to
// four lines, in the four languages and on the paper of their regions (A4,
// and US Letter in the United States), set in the family as shipped (served
// here by the URW fonts) and in DejaVu Sans and Liberation Sans standing in
// for it. Read on the printed PDF (where each word lies) and on the
// viewer's pixels at 100 %.
#include "../support/RegionalPaper.h"
#include "../window/MemberList.h"
#include "LabelWindowFixture.h"

#include "graphics/QVLabelText.h"
#include "model/QVBuiltInLabels.h"
#include "platform/QVBundle.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace LabelTest;

namespace {

// The titles of an address's fields in a language, as its built-in
// designs name them.
struct AddressFields
{
    const char *language;
    const char *region;
    const char *first, *last, *street, *postcode, *town;
    const char *state = nullptr; // where an address names it
};

constexpr AddressFields kLanguages[] = {
    {"French", "fr_FR", "Prénom", "Nom", "Adresse", "Code postal", "Ville"},
    {"English", "en_GB", "First name", "Last name", "Address", "Postcode", "Town"},
    {"English", "en_US", "First name", "Last name", "Address", "ZIP Code", "City", "State"},
    {"German", "de_DE", "Vorname", "Nachname", "Straße", "PLZ", "Ort"},
    {"Spanish", "es_ES", "Nombre", "Apellidos", "Dirección", "Código postal", "Ciudad"},
    {"Spanish", "es_US", "Nombre", "Apellidos", "Dirección", "Código postal", "Ciudad"},
};

// Streets of one to four lines on a label, names that may wrap too.
const QStringList &streets()
{
    static const QStringList all{
        u"3, rue des Lilas"_qs,
        u"112 bis, avenue du Maréchal de Lattre de Tassigny"_qs,
        u"Résidence les Jardins du Parc, bâtiment C, escalier 4, 27 boulevard de la Libération"_qs,
        u"Urbanización Los Pinos del Mediterráneo, bloque 7, escalera B, piso 3.º puerta 12, calle de la Virgen de los Desamparados 148"_qs,
        u"Hauptstraße 7"_qs,
        u"Calle del Doctor Fourquet de la Parroquia de San Lorenzo 36, 2.º izquierda"_qs,
    };
    return all;
}

QString postcodeOf(quint32 r)
{
    return QStringLiteral("690%1").arg(r, 2, 10, QLatin1Char('0'));
}

std::unique_ptr<QVListDocument> addressList(const AddressFields &f, quint32 rows)
{
    auto made = MemberTest::makeMemberList(rows);
    QVList &list = made->editableList();
    // The member list's name, first name, street, postcode and town take
    // the language's titles and longer values.
    QList<QVColumnPtr> text;
    for (int k = 0; k < 5; ++k)
        text.append(list.columnWithIdentifier(columnNamed(list, MemberTest::memberColumnTitles()[k])));
    const char *titles[] = {f.last, f.first, f.street, f.postcode, f.town};
    std::array<std::unique_ptr<QVStringArray>, 5> values;
    for (auto &v : values)
        v = std::make_unique<QVStringArray>();
    for (quint32 r = 0; r < rows; ++r) {
        values[0]->appendString(r % 3 ? u"CHEVALLIER-SAINT-AUBIN"_qs : u"DE LA VILLEMARQUÉ"_qs);
        values[1]->appendString(r % 2 ? u"Marie-Christine"_qs : u"Jean-Baptiste"_qs);
        values[2]->appendString(streets()[qsizetype(r % quint32(streets().size()))]);
        values[3]->appendString(postcodeOf(r));
        values[4]->appendString(r % 2 ? u"Lyon"_qs : u"Villeneuve-Saint-Georges"_qs);
    }
    for (int k = 0; k < 5; ++k) {
        text[k]->setTitre(QString::fromUtf8(titles[k]));
        text[k]->changeContenu(std::move(values[size_t(k)]));
    }
    if (f.state) {
        // The telephone column holds the state.
        const QVColumnPtr state =
            list.columnWithIdentifier(columnNamed(list, MemberTest::memberColumnTitles()[5]));
        auto states = std::make_unique<QVStringArray>();
        for (quint32 r = 0; r < rows; ++r)
            states->appendString(r % 2 ? u"MA"_qs : u"NY"_qs);
        state->setTitre(QString::fromUtf8(f.state));
        state->changeContenu(std::move(states));
    }
    return made;
}

// The design of that name with its texts set in `family` (as shipped when
// empty).
QVLabelPtr designIn(const QString &name, const QString &family)
{
    const QVLabelPtr stored = QVBuiltInLabels::sharedManager().labelWithName(name);
    EXPECT_TRUE(stored) << name.toStdString();
    if (!stored)
        return nullptr;
    QVLabelPtr copy = stored->mutableCopy();
    if (!family.isEmpty())
        for (const QVCodingPtr &item : copy->labelGraphics().value_or(QVDesign::Graphics()))
            if (auto text = std::dynamic_pointer_cast<QVLabelText>(item))
                text->setContents(QVLabelText::contentsWithFont(text->contents(), [&family](QFont font) {
                    font.setFamily(family);
                    return font;
                }));
    return copy;
}

// The design's text of fields: its box on a label.
QRectF addressBox(const QVLabel &design)
{
    for (const QVCodingPtr &item : design.labelGraphics().value_or(QVDesign::Graphics()))
        if (auto text = std::dynamic_pointer_cast<QVLabelText>(item))
            for (const QVAttributedRun &run : text->contents().runs)
                if (run.hasAttachment)
                    return text->bounds();
    return {};
}

struct Word
{
    QRectF box;
    QString text;
};

// The words of a PDF page and where they lie, in points from the top left
// (poppler's pdftotext -bbox).
QList<Word> pdfWords(const QString &path, int page)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                   QString::number(page), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append({QRectF(from, to), text});
    }
    return words;
}

// The viewer's page as it shows at 100 %: one pixel a point.
QImage viewerPixels(QVLabelViewerGraphicView &viewer)
{
    const QSizeF page = viewer.pageSize();
    QImage image(page.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QVLabelPageRenderer::paintCells(painter, page, viewer.labelViews(), viewer.design(), {});
    return image;
}

int differingPixels(const QImage &a, const QImage &b, const QRectF &area)
{
    int count = 0;
    const QRect r = area.toAlignedRect().intersected(a.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)) > 60 ||
                     qGray(b.pixel(x, y)) - qGray(a.pixel(x, y)) > 60;
    return count;
}

} // namespace

TEST(QVLabelAddressFit, EveryLineOfEveryAddressShowsWhateverFontStandsIn)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    for (const AddressFields &f : kLanguages) {
        SCOPED_TRACE(f.region);
        LanguageFolder language(f.language);
        const RegionalPaper region(f.region);
        for (const QString &family : {QString(), u"DejaVu Sans"_qs, u"Liberation Sans"_qs}) {
            SCOPED_TRACE(family.isEmpty() ? "as shipped" : family.toStdString());
            for (const QString &name : {u"Adresse"_qs, u"Adresse avec bandeau"_qs}) {
                SCOPED_TRACE(name.toStdString());
                const QVLabelPtr design = designIn(name, family);
                ASSERT_TRUE(design);
                // One sheet of labels, at most 24.
                const quint32 kRows = std::min<quint32>(
                    24, quint32(design->labelFormat()->value(QString(QVFormats::kLabelNumberKey)).toInt()));
                LabelWindow w(addressList(f, kRows));
                const QRectF box = addressBox(*design);
                ASSERT_FALSE(box.isEmpty());
                w.list().setCurrentLabel(design);
                w.showViewer();
                ASSERT_EQ(w.viewer().pageNumber(), 1);

                // Printed: the postcode, the town and the name of every
                // label lie wholly inside the label's box of fields.
                QTemporaryDir dir;
                const QString path = dir.filePath(QStringLiteral("adresses.pdf"));
                ASSERT_TRUE(printLabelsToPdf(w.viewer(), path));
                const QList<Word> words = pdfWords(path, 1);
                int checked = 0;
                for (const QVLabelViewerGraphicLabelView &cell : w.viewer().labelViews()) {
                    if (cell.isEmpty())
                        continue;
                    const QRectF inside = box.translated(cell.frame.topLeft()).adjusted(-0.5, -0.5, 0.5, 0.5);
                    const quint32 row = quint32(cell.row);
                    for (const QString &wanted :
                         {postcodeOf(row), row % 2 ? u"Lyon"_qs : u"Villeneuve-Saint-Georges"_qs,
                          row % 3 ? u"CHEVALLIER-SAINT-AUBIN"_qs : u"VILLEMARQUÉ"_qs}) {
                        bool found = false;
                        for (const Word &word : words)
                            // (A long town may break at a hyphen.)
                            if (word.text.startsWith(wanted.left(6)) &&
                                cell.frame.contains(word.box.center()))
                                found = inside.contains(word.box);
                        EXPECT_TRUE(found) << "label " << cell.labelNumber << ": " << wanted.toStdString();
                        ++checked;
                    }
                }
                EXPECT_EQ(checked, int(kRows) * 3);

                // On screen: emptying the postcodes and towns changes every
                // label, so their line was shown.
                const QImage all = viewerPixels(w.viewer());
                const QVColumnPtr postcode =
                    w.list().columnWithIdentifier(columnNamed(w.list(), QString::fromUtf8(f.postcode)));
                const QVColumnPtr town =
                    w.list().columnWithIdentifier(columnNamed(w.list(), QString::fromUtf8(f.town)));
                ASSERT_TRUE(postcode && town);
                for (const QVColumnPtr &column : {postcode, town}) {
                    auto empty = std::make_unique<QVStringArray>();
                    for (quint32 r = 0; r < kRows; ++r)
                        empty->appendString(QString());
                    column->changeContenu(std::move(empty));
                }
                w.viewer().load(1);
                const QImage without = viewerPixels(w.viewer());
                for (const QVLabelViewerGraphicLabelView &cell : w.viewer().labelViews()) {
                    if (!cell.isEmpty()) {
                        EXPECT_GT(differingPixels(all, without, box.translated(cell.frame.topLeft())), 20)
                            << "label " << cell.labelNumber;
                    }
                }
            }
        }
    }
}
