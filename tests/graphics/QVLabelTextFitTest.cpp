// A merged label text made to show every line in its box: unchanged when it
// fits, smaller down to two thirds of its size, then paragraphs cut to one
// line with "…", then smaller still; measured with the fonts really used.
#include "GraphicsTestSupport.h"

#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextLayout.h"

using namespace GraphicsTest;

namespace {

QVAttributedString textIn(const QString &string, const QString &family, double size)
{
    QVAttributedRun run{.length = int(string.size())};
    run.hasFont = true;
    run.font = QVFontValue{family, size, 0};
    return QVAttributedString{string, {run}};
}

double smallestSize(const QVAttributedString &text)
{
    double smallest = 1e9;
    for (const QVAttributedRun &run : text.runs)
        smallest = std::min(smallest, run.hasFont ? run.font.size : 12.0);
    return smallest;
}

struct FitCase
{
    const char *name;
    const char *string;
    QSizeF room;
    double fromScale, toScale; // where the fitted size lies, of 9 points
    bool cut;                  // paragraphs end with "…"
};

} // namespace

TEST(QVLabelTextFit, EveryLineShowsSmallerOrShortenedNeverLost)
{
    GridTest::loadTestFonts();
    const QString street = u"Résidence les Jardins du Parc, bâtiment C, escalier 4, 27 boulevard de la "
                           u"Libération"_qs;
    const FitCase cases[] = {
        {"fits", "Jean MARTIN\n3, rue des Lilas\n69003 Lyon", QSizeF(186, 80), 1, 1, false},
        {"a little too high", "", QSizeF(186, 50), 2.0 / 3.0, 0.999, false},
        {"far too high", "", QSizeF(186, 26), 0.05, 2.0 / 3.0, true},
        {"too many paragraphs", "A\nB\nC\nD\nE\nF\nG\nH", QSizeF(186, 30), 0.05, 2.0 / 3.0, false},
    };
    for (const QString &family : {u"DejaVu Sans"_qs, u"Liberation Sans"_qs, u"Nimbus Sans"_qs}) {
        SCOPED_TRACE(family.toStdString());
        for (const FitCase &c : cases) {
            SCOPED_TRACE(c.name);
            const QString string =
                *c.string ? QString::fromUtf8(c.string)
                          : u"Marie-Christine CHEVALLIER-SAINT-AUBIN\n"_qs + street + u"\n69003 Lyon"_qs;
            const QVAttributedString text = textIn(string, family, 9);
            const QVAttributedString fitted = QVLabelTextLayout::fittedText(text, c.room);
            EXPECT_TRUE(QVLabelTextLayout::fits(fitted, c.room));
            EXPECT_GE(smallestSize(fitted), 9 * c.fromScale - 1e-6);
            EXPECT_LE(smallestSize(fitted), 9 * c.toScale + 1e-6);
            // Every paragraph is still there: its start, and its end or
            // "…" in its place.
            const QStringList before = string.split(u'\n');
            const QStringList after = fitted.string.split(u'\n');
            ASSERT_EQ(after.size(), before.size()) << fitted.string.toStdString();
            bool cut = false;
            for (qsizetype i = 0; i < before.size(); ++i) {
                EXPECT_TRUE(after[i].startsWith(before[i].left(1))) << after[i].toStdString();
                if (after[i] != before[i]) {
                    EXPECT_TRUE(after[i].endsWith(QChar(0x2026))) << after[i].toStdString();
                    cut = true;
                }
            }
            EXPECT_EQ(cut, c.cut) << fitted.string.toStdString();
            if (!c.cut && c.fromScale == 1) {
                EXPECT_EQ(fitted, text);
            }
        }
    }
}

TEST(QVLabelTextFit, ALabelsTextsInGroupsToo)
{
    GridTest::loadTestFonts();
    // A text of a field, in a group: fitted in its own box; the field's own
    // font is made smaller on a new cell, the text's cell left as it is.
    auto cell = std::make_shared<QVLabelTextAttachmentCell>();
    QFont own(QStringLiteral("DejaVu Sans"));
    own.setPointSizeF(9);
    cell->setTextFont(own);
    QVAttributedString string = textIn(u"rue du Général Leclerc, "_qs.repeated(6), u"DejaVu Sans"_qs, 9);
    QVAttributedRun token{.length = 1};
    token.hasAttachment = true;
    token.attachment.cell = cell;
    string.string += QChar::ObjectReplacementCharacter;
    string.runs.append(token);
    auto text = std::make_shared<QVLabelText>();
    text->setBounds(QRectF(0, 0, 120, 40));
    text->setContents(string);
    auto group = std::make_shared<QVLabelGroup>();
    group->graphics().append(text);
    QVLabelText::fitContentsToBounds(*group);
    EXPECT_TRUE(QVLabelTextLayout::fits(text->contents(), QSizeF(118, 38)));
    EXPECT_NE(text->contents(), string);
    EXPECT_DOUBLE_EQ(cell->textFont()->pointSizeF(), 9);
    // A text that fits is left as it is.
    auto fitting = std::make_shared<QVLabelText>();
    fitting->setBounds(QRectF(0, 0, 400, 100));
    fitting->setContents(textIn(u"Lyon"_qs, u"DejaVu Sans"_qs, 9));
    const QVAttributedString before = fitting->contents();
    QVLabelText::fitContentsToBounds(*fitting);
    EXPECT_EQ(fitting->contents(), before);
}
