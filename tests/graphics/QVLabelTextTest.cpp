// The text graphic: sizes, in-place editing with its undo, tokens (their
// archive, titles, copies and pills), merging a row and a page, and the
// catalogue of label-text functions.
#include "GraphicsTestSupport.h"
#include "ListWithColumns.h"

#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextFunctionAttachmentCell.h"
#include "graphics/QVLabelTextFunctions.h"
#include "graphics/QVLabelTextLayout.h"
#include "graphics/QVLabelTextView.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"
#include "values/QVClock.h"
#include "values/QVLocalization.h"
#include "values/gui/QVFontAdditions.h"
#include "values/gui/QVMenuAdditions.h"
#include "values/gui/QVMenuMnemonics.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <cmath>

using namespace GraphicsTest;

namespace {

// Builds one run covering length UTF-16 units, with a font but neither colour nor attachment. The
// default size of 12 matters beyond layout: the merge test reads it back from the value of a token
// that has no font of its own.
QVAttributedRun plainRun(int length, const QString &font = QStringLiteral("DejaVu Sans"), double size = 12)
{
    QVAttributedRun run{.length = length};
    run.hasFont = true;
    run.font = QVFontValue{font, size, 0};
    return run;
}

// A token takes up exactly one character of the string, so its run has length 1. It keeps the font
// of plainRun(), which a merged value falls back on when the token sets none. The run shares the
// cell with the caller, so a test can keep its pointer and watch the cell change.
QVAttributedRun tokenRun(const QVCodingPtr &cell)
{
    QVAttributedRun run = plainRun(1);
    run.hasAttachment = true;
    run.attachment.cell = cell;
    return run;
}

// The identifier ties the token to a column and the title is what it shows. With an empty
// identifier the token has nothing but its title, as the fields of a built-in design do in the
// last test.
std::shared_ptr<QVLabelTextAttachmentCell> columnToken(const QString &identifier, const QString &title = {})
{
    auto cell = std::make_shared<QVLabelTextAttachmentCell>();
    cell->setColumnIdentifier(identifier);
    cell->setTitle(title);
    return cell;
}

// The title comes from the catalogue as it is loaded at the time of the call. A test that wants
// the name in another language must switch the bundle and reset the catalogue first.
std::shared_ptr<QVLabelTextFunctionAttachmentCell> functionToken(quint32 code)
{
    auto cell = std::make_shared<QVLabelTextFunctionAttachmentCell>();
    cell->setFunctionCode(code);
    cell->setTitle(QVLabelTextFunctions::sharedManager().functionName(code));
    return cell;
}

// "<before>" token "<after>", and so on: pieces are strings or cells.
QVAttributedString textOf(std::initializer_list<QVariant> pieces)
{
    // Keeps the string and the runs in step: the run lengths add up to the length of the string.
    // For "À ", a token and " !" that is five characters in runs of 2, 1 and 2.
    QVAttributedString text;
    for (const QVariant &piece : pieces) {
        // The comparison is with the exact type QVCodingPtr. A variant holding a pointer to a
        // derived cell class would miss it and be taken for a string, which is why cells are
        // passed through cellValue().
        if (piece.metaType() == QMetaType::fromType<QVCodingPtr>()) {
            text.string += QChar::ObjectReplacementCharacter;
            text.runs.append(tokenRun(piece.value<QVCodingPtr>()));
        } else {
            const QString string = piece.toString();
            text.string += string;
            text.runs.append(plainRun(int(string.size())));
        }
    }
    return text;
}

// Converts to the base pointer before wrapping, so that the variant carries the one type textOf()
// and the archiver calls below are given, whatever the class of the cell.
QVariant cellValue(const std::shared_ptr<QVCoding> &cell)
{
    return QVariant::fromValue(QVCodingPtr(cell));
}

} // namespace

TEST(QVLabelText, Sizes)
{
    CanvasOnDocument on(2);
    auto text = on.canvas->add(std::make_shared<QVLabelText>());
    // An empty text still asks for the least size, 10 by 15, however much width it is offered.
    EXPECT_EQ(text->requiredSize(500), QSizeF(10, 15));
    // At x = 100 on a page 300 wide, the text is laid out in 164 points.
    text->setBounds(QRectF(100, 10, 20, 20));
    // The height is as good as unlimited: the width alone decides where lines break, and the text
    // grows downwards.
    EXPECT_EQ(text->maxSize(), QSizeF(164, 1000000));
    // Far longer than 164 points at size 12, so the layout has to wrap it.
    text->setContents(textOf({QStringLiteral("Une adresse bien trop longue pour tenir sur une seule ligne de "
                                             "l’étiquette, qui passe donc à la ligne")}));
    // The width must end close under the 164 points allowed, with up to a point for rounding, and
    // the height must hold several lines. The top left corner stays where it was.
    text->makeNaturalSize();
    EXPECT_LE(text->bounds().width(), 165);
    EXPECT_GT(text->bounds().width(), 120);
    EXPECT_GT(text->bounds().height(), 40);
    EXPECT_EQ(text->bounds().topLeft(), QPointF(100, 10));
    // The maximum width never falls below the least.
    text->setBounds(QRectF(280, 10, 20, 20));
    EXPECT_EQ(text->maxSize().width(), 10);
    // A short text needs its own size and the point the text lies inside
    // the bounds on every side.
    text->setBounds(QRectF(100, 10, 20, 20));
    // Laid out in 1000 points, "Nom" cannot wrap, so the used size is that of the bare word.
    text->setContents(textOf({QStringLiteral("Nom")}));
    const QSizeF used = QVLabelTextLayout::usedSize(text->contents(), 1000);
    // Each side is rounded up, then gets two points, one for either edge, and is held to the least
    // size. A used size of 25.3 by 14 would give 28 by 16, while one of 5 by 9 would give 10 by
    // 15.
    EXPECT_EQ(text->requiredSize(1000), QSizeF(std::max(std::ceil(used.width()) + 2, 10.0),
                                               std::max(std::ceil(used.height()) + 2, 15.0)));
}

// Guards against a natural size that is a little too small: the last line would then be dropped
// when drawing, or the widest one wrapped again. It looks at the pixels, since the bounds alone
// would not show it.
TEST(QVLabelText, NaturalSizeDrawsEveryLineWhole)
{
    CanvasOnDocument on(2);
    auto text = on.canvas->add(std::make_shared<QVLabelText>());
    text->setBounds(QRectF(0, 0, 20, 20));
    text->setContents(textOf({QStringLiteral("Haut\nBas")}));
    text->makeNaturalSize();
    const QRectF b = text->bounds();
    // The second line is drawn: ink below the first one's height.
    const qreal first = QVLabelTextLayout::usedSize(textOf({QStringLiteral("Haut")}), 1000).height();
    // Four pixels more than the bounds each way, so that nothing is cut off by the image itself.
    const QImage image = render(text, QSize(int(std::ceil(b.width())) + 4, int(std::ceil(b.height())) + 4));
    bool inked = false;
    // The text starts one point inside the bounds, so the first line ends at about first + 1.
    // Starting at first + 2 keeps the ink of "Haut" from passing for that of "Bas". A pixel darker
    // than mid-grey counts as ink.
    for (int y = int(first) + 2; y < image.height() && !inked; ++y)
        for (int x = 0; x < image.width() && !inked; ++x)
            inked = qGray(image.pixel(x, y)) < 128;
    EXPECT_TRUE(inked) << b.height() << " " << first;
    // Its widest line is not wrapped again either.
    EXPECT_GE(b.width() - 2, QVLabelTextLayout::usedSize(textOf({QStringLiteral("Haut")}), 1000).width());
}

// Compares the first inked row under the three alignments: 0 puts the lines at the top, 2 in the
// middle and 1 at the bottom. Working with differences between rows keeps the space above the
// letters in the font out of the sums.
TEST(QVLabelText, VerticalAlignmentMovesTheLines)
{
    auto text = std::make_shared<QVLabelText>();
    // Less the point on each side, the bounds leave 98 by 59 for the text; these are the numbers
    // used below.
    text->setBounds(QRectF(0, 0, 100, 61));
    text->setContents(textOf({QStringLiteral("Haut")}));
    // Scans from the top down and returns the first row with a dark pixel, or -1 when nothing was
    // drawn.
    const auto firstInkedRow = [](const QImage &image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return y;
        return -1;
    };
    const qreal used = QVLabelTextLayout::usedSize(text->contents(), 98).height();
    const int top = firstInkedRow(render(text, QSize(100, 61)));
    // With -1 here the sums below would compare meaningless rows, so the test stops.
    ASSERT_GE(top, 0);
    text->setVerticalAlign(2);
    // The free height is shared above and below, rounded down to a whole point. With a used height
    // of 14, the free height is 45 and the line moves down by 22.
    EXPECT_EQ(firstInkedRow(render(text, QSize(100, 61))), top + int(std::floor((59 - used) / 2)));
    text->setVerticalAlign(1);
    // At the bottom the line moves by the whole free height, 45 in the same example.
    EXPECT_EQ(firstInkedRow(render(text, QSize(100, 61))), top + int(59 - used));
    // Lines that do not fit the height are not drawn.
    text->setVerticalAlign(0);
    // Exactly the height of one line and its two points, so the second of the two lines has no
    // room at all.
    text->setBounds(QRectF(0, 0, 100, used + 2));
    text->setContents(textOf({QStringLiteral("Haut\nBas")}));
    const QImage cut = render(text, QSize(100, 80));
    // Starts just below the bounds, which end at used + 2. The limit of 200 is stricter than the
    // one for ink, so that even the pale edge of a letter would be noticed.
    for (int y = int(used + 3); y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_GT(qGray(cut.pixel(x, y)), 200) << x << ", " << y;
}

// Follows one text through three edits: one without typing, one typed and ended from the keyboard,
// and one saved halfway. Each is closed with endEvent() before the undo stack is asked about it.
TEST(QVLabelText, EditingInPlaceIsOneUndoableChange)
{
    CanvasOnDocument on(2);
    on.canvas->show();
    // show() returns before the window is on the screen; the test waits for it, as it goes on to
    // type into the editor.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(on.canvas.get()));
    auto text = on.canvas->add(std::make_shared<QVLabelText>());
    text->setBounds(QRectF(20, 20, 80, 20));
    text->setContents(textOf({QStringLiteral("Bonjour")}));
    // A copy by value, with the runs, so that the comparisons below cover fonts as well as
    // characters.
    const QVAttributedString before = text->contents();

    // Started and ended without typing: nothing recorded, nothing changed.
    text->startEditingWithEventInView(nullptr, on.canvas.get());
    ASSERT_TRUE(text->editor());
    EXPECT_EQ(on.canvas->editingGraphic(), text.get());
    // The editor lies one point inside the bounds on each side: (20, 20, 80, 20) becomes (21, 21,
    // 78, 18). The text therefore stands in the same place edited or drawn.
    EXPECT_EQ(text->editor()->geometry(), QRect(21, 21, 78, 18));
    // Editing starts with the whole text selected. The typing further down relies on this: it
    // replaces "Bonjour" instead of adding to it.
    EXPECT_EQ(text->editor()->textCursor().selectedText(), QStringLiteral("Bonjour"));
    EXPECT_EQ(text->rotation(), 0);
    text->endEditingInView(on.canvas.get());
    on.endEvent();
    EXPECT_FALSE(on.undo().canUndo());
    EXPECT_EQ(text->contents(), before);
    EXPECT_FALSE(on.canvas->editingGraphic());
    // An edit that changed nothing must not mark the document as changed either.
    EXPECT_FALSE(on.canvas->mDirty);

    // Typing a long line wraps it and grows the graphic downwards only.
    text->startEditingWithEventInView(nullptr, on.canvas.get());
    // Holds for this edit; later edits ask the text for its editor again.
    QVLabelTextView *editor = text->editor();
    QTest::keyClicks(editor, QStringLiteral("Une ligne bien plus longue que la largeur"));
    // The bounds follow the typing at once, while the edit is still open.
    EXPECT_EQ(text->bounds().width(), 80);
    EXPECT_GT(text->bounds().height(), 30);
    EXPECT_EQ(text->bounds().topLeft(), QPointF(20, 20));
    // Ctrl+Return ends editing; the text is one step.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(on.canvas->editingGraphic());
    EXPECT_EQ(text->contents().string, QStringLiteral("Une ligne bien plus longue que la largeur"));
    EXPECT_TRUE(on.canvas->mDirty);
    on.endEvent();
    on.undo().undo();
    EXPECT_EQ(text->contents(), before);
    // Undoing back to the state at the start clears the changed mark again, so the mark follows
    // the undo stack and is not merely set once.
    EXPECT_FALSE(on.canvas->mDirty);
    on.undo().redo();
    EXPECT_EQ(text->contents().string, QStringLiteral("Une ligne bien plus longue que la largeur"));

    // Saving while editing stores a copy: typing on does not reach it, and
    // undo comes back to it.
    text->startEditingWithEventInView(nullptr, on.canvas.get());
    // The earlier text is selected again when the edit starts, so "Premier" replaces all of it.
    QTest::keyClicks(text->editor(), QStringLiteral("Premier"));
    // Saving stores the text typed so far and leaves the editor open, which is why more can be
    // typed below.
    text->saveEditingInView(on.canvas.get());
    on.endEvent();
    EXPECT_EQ(text->contents().string, QStringLiteral("Premier"));
    QTest::keyClicks(text->editor(), QStringLiteral(" et second"));
    // The additional words are in the editor alone until the edit ends.
    EXPECT_EQ(text->contents().string, QStringLiteral("Premier"));
    on.canvas->endEditing();
    on.endEvent();
    EXPECT_EQ(text->contents().string, QStringLiteral("Premier et second"));
    // The save and the end of the edit are two steps, so one undo takes back " et second" and
    // stops at the saved text.
    on.undo().undo();
    EXPECT_EQ(text->contents().string, QStringLiteral("Premier"));
}

// An edit without typing must put no step on the stack. If it did, the first undo would take back
// that empty step and leave "Salut" standing, and the person would see nothing happen.
TEST(QVLabelText, AnEditWithoutTypingLeavesTheEarlierStepsUndoable)
{
    CanvasOnDocument on(2);
    on.canvas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(on.canvas.get()));
    auto text = on.canvas->add(std::make_shared<QVLabelText>());
    text->setBounds(QRectF(20, 20, 80, 20));
    text->setContents(textOf({QStringLiteral("Bonjour")}));

    // "Salut" typed over "Bonjour", then an edit in which nothing is typed.
    text->startEditingWithEventInView(nullptr, on.canvas.get());
    QTest::keyClicks(text->editor(), QStringLiteral("Salut"));
    on.canvas->endEditing();
    on.endEvent();
    text->startEditingWithEventInView(nullptr, on.canvas.get());
    on.canvas->endEditing();
    on.endEvent();
    EXPECT_EQ(text->contents().string, QStringLiteral("Salut"));

    // One undo must reach past the edit without typing to the one that typed "Salut".
    ASSERT_TRUE(on.undo().canUndo());
    on.undo().undo();
    EXPECT_EQ(text->contents().string, QStringLiteral("Bonjour"));
    // The redo side must have survived as well, and lead back to the same text.
    ASSERT_TRUE(on.undo().canRedo());
    on.undo().redo();
    EXPECT_EQ(text->contents().string, QStringLiteral("Salut"));
    on.undo().undo();
    EXPECT_EQ(text->contents().string, QStringLiteral("Bonjour"));

    // The same after a save in the middle of an edit with nothing more typed.
    text->startEditingWithEventInView(nullptr, on.canvas.get());
    // Three points could record a step here: the first save, the second save and the end. Text was
    // typed before the first of them alone, so a single undo must lead back to "Bonjour".
    QTest::keyClicks(text->editor(), QStringLiteral("Adieu"));
    text->saveEditingInView(on.canvas.get());
    on.endEvent();
    text->saveEditingInView(on.canvas.get());
    on.canvas->endEditing();
    on.endEvent();
    EXPECT_EQ(text->contents().string, QStringLiteral("Adieu"));
    on.undo().undo();
    EXPECT_EQ(text->contents().string, QStringLiteral("Bonjour"));
}

// Takes a column token through the editor, adds a function token there, and checks that both
// arrive in the contents as cells of their own class, not as characters without meaning.
TEST(QVLabelText, TokensInTheEditorComeBackAsTokens)
{
    CanvasOnDocument on(2);
    on.canvas->show();
    auto text = on.canvas->add(std::make_shared<QVLabelText>());
    text->setBounds(QRectF(10, 10, 200, 30));
    auto name = columnToken(columnNamed(on.list(), QStringLiteral("Nom")), QStringLiteral("Nom"));
    text->setContents(textOf({QStringLiteral("À "), cellValue(name), QStringLiteral(" !")}));
    text->startEditingWithEventInView(nullptr, on.canvas.get());
    // The editor works on new cells, bound to it.
    QTextCursor cursor(text->editor()->document());
    // Editing starts with everything selected, and typing would replace it. Moving to the end
    // drops the selection; the cursor is a separate object, so it has to be given back to the
    // editor.
    cursor.movePosition(QTextCursor::End);
    text->editor()->setTextCursor(cursor);
    // The range is a position and a length; a length of 0 inserts without replacing anything.
    text->editor()->addFunctionTokenInRange(QStringLiteral("Page"), QVLabelTextFunctions::kPageIndex,
                                            text->editor()->textCursor().position(), 0);
    // Shows that the insertion leaves the cursor behind the new token: the "x" comes out after it.
    QTest::keyClicks(text->editor(), QStringLiteral("x"));
    on.canvas->endEditing();
    const QVAttributedString edited = text->contents();
    // Seven characters, two of them object replacement characters standing for the tokens.
    EXPECT_EQ(edited.string, QStringLiteral("À \uFFFC !\uFFFCx"));
    int columns = 0, functions = 0;
    for (const QVAttributedRun &run : edited.runs) {
        if (!run.hasAttachment)
            continue;
        if (const auto cell = std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(run.attachment.cell)) {
            ++columns;
            // A new cell for the same column. The one put in before the edit stays out of the
            // editor, so earlier copies of the text that share it are not touched.
            EXPECT_NE(cell.get(), name.get());
            EXPECT_EQ(cell->columnIdentifier(), name->columnIdentifier());
        } else if (const auto f =
                       std::dynamic_pointer_cast<QVLabelTextFunctionAttachmentCell>(run.attachment.cell)) {
            ++functions;
            EXPECT_EQ(f->functionCode(), QVLabelTextFunctions::kPageIndex);
        }
    }
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(functions, 1);
}

// Checks what a text takes from the canvas it is attached to: the present column titles for its
// tokens and the kinds of token its editor completes. Then it compares the two ways of copying.
TEST(QVLabelText, CompletionTitlesAndCopies)
{
    CanvasOnDocument on(2);
    const QString identifier = columnNamed(on.list(), QStringLiteral("Ville"));
    // The title is out of date on purpose, so that the refresh can be seen.
    auto city = columnToken(identifier, QStringLiteral("Ancien titre"));
    auto text = std::make_shared<QVLabelText>();
    text->setContents(textOf({cellValue(city)}));
    // Attached to a canvas, tokens take their columns' present titles, made
    // single-line.
    on.list().setTitleOfColumnAtIndex(QStringLiteral("Ville\nde livraison"),
                                      on.list().indexOfColumnWithIdentifier(identifier));
    on.canvas->add(text);
    // The same cell object was changed in place, and the line break of the column's title became a
    // space.
    EXPECT_EQ(city->title(), QStringLiteral("Ville de livraison"));

    // A record sheet offers functions only.
    on.canvas->show();
    text->startEditingWithEventInView(nullptr, on.canvas.get());
    EXPECT_TRUE(text->editor()->completionColumn());
    EXPECT_TRUE(text->editor()->completionFunction());
    on.canvas->endEditing();
    on.canvas->mSheet = true;
    // The text was attached before the canvas became a sheet, so it is attached again to take up
    // the new setting before the next edit.
    text->setGraphicView(on.canvas.get());
    text->startEditingWithEventInView(nullptr, on.canvas.get());
    EXPECT_FALSE(text->editor()->completionColumn());
    EXPECT_TRUE(text->editor()->completionFunction());
    on.canvas->endEditing();

    // A mutable copy has new token cells; a plain copy the same text.
    const auto copy = std::static_pointer_cast<QVLabelText>(text->copy());
    // Both edits above ended without typing, so the contents still hold the very cell the test
    // made. A plain copy shares it.
    EXPECT_EQ(copy->contents().runs[0].attachment.cell, city);
    const auto detached = text->mutableCopyAs<QVLabelText>();
    const auto cell =
        std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(detached->contents().runs[0].attachment.cell);
    ASSERT_TRUE(cell);
    // The mutable copy can be changed, or merged, without reaching the tokens of the text it came
    // from.
    EXPECT_NE(cell.get(), city.get());
    EXPECT_EQ(cell->columnIdentifier(), identifier);
    EXPECT_EQ(cell->title(), city->title());
}

// Merging replaces each token by its value for one row and one page. The test checks the values
// alone first, then a text mixing both kinds of token, then a page without a row, and last the way
// down through nested groups.
TEST(QVLabelText, MergingARowAndAPage)
{
    CanvasOnDocument on(12);
    QVList &list = on.list();
    const QString name = columnNamed(list, QStringLiteral("Nom")),
                  paid = columnNamed(list, QStringLiteral("Payé")),
                  score = columnNamed(list, QStringLiteral("Note"));
    // The grid's list: row r is paid unless r % 3 == 0; its score is
    // (7r + r / 4) % 6.
    const struct
    {
        QString identifier;
        qint32 row;
        QString value;
    } values[] = {
        {paid, 1, QStringLiteral("✓")},
        {paid, 0, QStringLiteral(" ")},
        {score, 3, QStringLiteral("***")},
        {score, 4, QStringLiteral("*****")},
        {score, 0, QStringLiteral(" ")},
        {score, 1, QStringLiteral("*")},
        {name, 0, QStringLiteral("Martin A.")},
        {name, -1, QString()},
        {name, 500, QString()},
        {QStringLiteral("no-such-column"), 1, QString()},
    };
    for (const auto &v : values)
        EXPECT_EQ(QVLabelText::columnTokenValue(&list, v.identifier, v.row), v.value) << v.row;

    // Adjacent tokens, tokens in their own font and colour, function tokens
    // with the page, and a text around them.
    QVClock::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    // With no font and no colour of its own, this token leaves both to the character it stands on.
    auto nameToken = columnToken(name);
    nameToken->setTextFont(std::nullopt);
    nameToken->setTextColor(QColor());
    // The opposite case: this token's own font and colour win over those of its character.
    auto scoreToken = columnToken(score);
    scoreToken->setTextFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    scoreToken->setTextColor(Qt::red);
    auto text = on.canvas->add(std::make_shared<QVLabelText>());
    text->setContents(
        textOf({QStringLiteral("<"), cellValue(nameToken), cellValue(scoreToken), QStringLiteral("> page "),
                cellValue(functionToken(QVLabelTextFunctions::kPageIndex)), QStringLiteral("/"),
                cellValue(functionToken(QVLabelTextFunctions::kPageCount)), QStringLiteral(" "),
                cellValue(functionToken(QVLabelTextFunctions::kToday)), QStringLiteral(" "),
                cellValue(functionToken(QVLabelTextFunctions::kDocumentName)), QStringLiteral("|"),
                cellValue(functionToken(0x40002))}));
    // The copy has to be made before the merge, which turns the tokens of the text into plain
    // characters and leaves nothing to merge a second time.
    const auto sheet = text->mutableCopyAs<QVLabelText>();
    sheet->setGraphicView(on.canvas.get());
    // The arguments after the list are the row, the number of pages and the present page, in that
    // order: 3, 12 and 3 come out as "page 3/12".
    text->adjustTextStorage(&list, 3, 12, 3);
    const QString today =
        QVLabelTextFunctions::stringValueForCode(QVLabelTextFunctions::kToday, {}, {}, 0, 0);
    EXPECT_FALSE(today.isEmpty());
    // Row 3 has three stars. The document name and the code 0x40002 give nothing here, so "|"
    // follows the space after the date directly and ends the text.
    EXPECT_EQ(text->contents().string, QStringLiteral("<Richard D.***> page 3/12 %1 |").arg(today));
    // The value takes the token's character's attributes, or the token's.
    const QList<QVAttributedRun> &runs = text->contents().runs;
    // The first three runs are "<", the name and the stars. The two tokens are neighbours, yet
    // their values stay in separate runs, since their fonts differ.
    ASSERT_GE(runs.size(), 3);
    EXPECT_EQ(runs[1].font.size, 12);
    EXPECT_FALSE(runs[1].hasColor);
    EXPECT_EQ(runs[2].font.size, 20);
    EXPECT_TRUE(runs[2].hasColor);
    // The run has grown from the one character of the token to the three of its value; run lengths
    // must still match the string.
    EXPECT_EQ(runs[2].length, 3);
    for (const QVAttributedRun &run : runs)
        EXPECT_FALSE(run.hasAttachment);
    // A sheet page has no row: column tokens give nothing, functions their
    // values.
    sheet->adjustTextStorage(&list, -1, 2, 1);
    EXPECT_EQ(sheet->contents().string, QStringLiteral("<> page 1/2 %1 |").arg(today));
    // The clock is shared by the whole program; left fixed, it would give later tests the same day
    // in March.
    QVClock::clearFixedNow();

    // A text without tokens is left alone; groups pass the merge on.
    auto plain = std::make_shared<QVLabelText>();
    plain->setContents(textOf({QStringLiteral("Rien à fusionner")}));
    const QVAttributedString plainBefore = plain->contents();
    auto nested = std::make_shared<QVLabelText>();
    nested->setContents(textOf({cellValue(columnToken(name))}));
    auto inner = std::make_shared<QVLabelGroup>();
    // Two levels of groups, so that passing the merge on just one level down would not be enough.
    inner->setGraphics({nested});
    QVLabelGroup outer;
    outer.setGraphics({plain, inner});
    outer.adjustTextStorage(&list, 0, 1, 1);
    // Compares the runs too: a text without tokens must not even have its attributes rebuilt.
    EXPECT_EQ(plain->contents(), plainBefore);
    EXPECT_EQ(nested->contents().string, QStringLiteral("Martin A."));
}

// A function code joins two numbers: the family in the upper 16 bits and the function in the
// lower. 0x20001 is function 1 of family 2, which the look-up by name below confirms. The test
// runs on the catalogue that comes with the program.
TEST(QVLabelTextFunctions, TheCatalogueOfTheBundle)
{
    QVLabelTextFunctions &functions = QVLabelTextFunctions::sharedManager();
    // The caller owns the menu returned, and deletes it below once the tags are collected.
    QMenu *menu = functions.menuWithFunctions(nullptr, nullptr, QByteArray());
    ASSERT_TRUE(menu);
    QList<int> tags;
    for (QAction *item : menu->actions()) {
        // The menu is one flat list: families get neither a submenu nor a line between them.
        EXPECT_FALSE(item->isSeparator());
        EXPECT_FALSE(item->menu());
        tags << QVMenuAdditions::tag(item);
        // The function's name, one of its letters marked for the keyboard.
        EXPECT_EQ(QVMenuAdditions::representedObject(item).toString(),
                  QVMenuMnemonics::withoutMarker(item->text()));
        EXPECT_FALSE(QVMenuMnemonics::mnemonicOf(item->text()).isEmpty()) << item->text().toStdString();
    }
    delete menu;
    // The order counts as well: by family, then by function within it.
    EXPECT_EQ(tags, (QList<int>{0x20001, 0x20002, 0x30001, 0x30002, 0x40001}));
    const QString page = functions.functionName(0x20001);
    EXPECT_FALSE(page.isEmpty());
    // The look-up ignores case, as the name is passed in capitals. The entry found carries its
    // family code, 2 for 0x20001.
    EXPECT_EQ(functions.findFunction(page.toUpper()).value(QStringLiteral("QVFamilyCode")).toLongLong(), 2);
    EXPECT_TRUE(functions.findFunction(QStringLiteral("Nothing")).isEmpty());
    // No family 1 is in the catalogue, so the name is empty.
    EXPECT_TRUE(functions.functionName(0x10001).isEmpty());

    using F = QVLabelTextFunctions;
    // The last two arguments are the number of pages and the present page, here page 3 of 12.
    EXPECT_EQ(F::stringValueForCode(F::kPageIndex, {}, {}, 12, 3), QStringLiteral("3"));
    EXPECT_EQ(F::stringValueForCode(F::kPageCount, {}, {}, 12, 3), QStringLiteral("12"));
    // The document name is the file name without its folder and extension.
    EXPECT_EQ(F::stringValueForCode(F::kDocumentName, QStringLiteral("/home/a/Clients.quirel"), {}, 1, 1),
              QStringLiteral("Clients"));
    // Without a path, or with a code that has no value, the result is null and not merely empty.
    EXPECT_TRUE(F::stringValueForCode(F::kDocumentName, {}, {}, 1, 1).isNull());
    EXPECT_TRUE(F::stringValueForCode(0x40002, {}, {}, 1, 1).isNull());
    EXPECT_TRUE(F::stringValueForCode(0x10001, {}, {}, 1, 1).isNull());
    EXPECT_TRUE(functions.stringValueForCodeInDocument(F::kTaskName, nullptr, 1, 1).isNull());
}

// Puts a catalogue of its own in a temporary bundle, with one entry for each reason to be left
// out. The bundle and the catalogue are shared by the whole program, so both are put back at the
// end.
TEST(QVLabelTextFunctions, FamiliesAndFunctionsThatCannotServeAreLeftOut)
{
    QTemporaryDir bundle;
    // The catalogue is looked up in the folder of the language, so the file goes where
    // setLanguageFolder() will point below.
    QDir(bundle.path()).mkpath(QStringLiteral("French"));
    QFile file(bundle.filePath(QStringLiteral("French/QVLabelTextFunctions.plist")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three families fall out whole: one with code 0, one with an empty name and one without
    // functions. In the family left, the function with an empty name and the one with code 0 fall
    // out, leaving "Page" and "Pages".
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
<dict><key>QVFamilyName</key><string>Sans code</string><key>QVFamilyCode</key><integer>0</integer>
  <key>QVFamilyFunctions</key><array><dict><key>QVFunctionName</key><string>A</string><key>QVFunctionCode</key><integer>1</integer></dict></array></dict>
<dict><key>QVFamilyName</key><string></string><key>QVFamilyCode</key><integer>5</integer>
  <key>QVFamilyFunctions</key><array><dict><key>QVFunctionName</key><string>B</string><key>QVFunctionCode</key><integer>1</integer></dict></array></dict>
<dict><key>QVFamilyName</key><string>Vide</string><key>QVFamilyCode</key><integer>6</integer></dict>
<dict><key>QVFamilyName</key><string>Page</string><key>QVFamilyCode</key><integer>2</integer>
  <key>QVFamilyFunctions</key><array>
    <dict><key>QVFunctionName</key><string>Page</string><key>QVFunctionCode</key><integer>1</integer></dict>
    <dict><key>QVFunctionName</key><string></string><key>QVFunctionCode</key><integer>3</integer></dict>
    <dict><key>QVFunctionName</key><string>Zéro</string><key>QVFunctionCode</key><integer>0</integer></dict>
    <dict><key>QVFunctionName</key><string>Pages</string><key>QVFunctionCode</key><integer>2</integer></dict>
  </array></dict>
</array></plist>)");
    file.close();
    QVBundle &main = QVBundle::mainBundle();
    // Kept so that the real resources can be put back afterwards.
    const QString resources = main.resourcePath();
    main.setResourcePath(bundle.path());
    main.setLanguageFolder(QStringLiteral("French"));
    QVLabelTextFunctions &functions = QVLabelTextFunctions::sharedManager();
    // The manager keeps the catalogue it has read. The reset makes it read again, so it has to
    // come after the path and the language are set.
    functions.reset();
    EXPECT_EQ(functions.functionsNames(), (QStringList{QStringLiteral("Page"), QStringLiteral("Pages")}));
    QMenu menu;
    functions.fillMenuWithFunctions(&menu, nullptr, QByteArray());
    ASSERT_EQ(menu.actions().size(), 2);
    // 2 × 65536 + 1 = 131073: family 2, function 1. The next item, function 2, follows with
    // 131074.
    EXPECT_EQ(QVMenuAdditions::tag(menu.actions()[0]), 131073);
    EXPECT_EQ(QVMenuAdditions::tag(menu.actions()[1]), 131074);

    // Without the file, the catalogue is empty and menus are emptied.
    QFile::remove(file.fileName());
    main.setResourcePath(bundle.path());
    functions.reset();
    // The menu still holds the two items from before; filling it from an empty catalogue must take
    // them away.
    functions.fillMenuWithFunctions(&menu, nullptr, QByteArray());
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_TRUE(functions.functions().isEmpty());
    main.setResourcePath(resources);
    main.setLanguageFolder(QString());
    functions.reset();
    // Makes sure that the tests which follow find the real catalogue again.
    EXPECT_FALSE(functions.functions().isEmpty());
}

// Archives one token with everything set and one with neither font nor colour, to see which
// properties are carried over and what stands in for those that are not. The second part switches
// language between writing and reading.
TEST(QVLabelTextTokens, ArchivesAndTitles)
{
    auto column = columnToken(QStringLiteral("id-7"), QStringLiteral("Ville"));
    column->setTextFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    column->setTextColor(QColor(0, 128, 0));
    column->setOpacity(40);
    auto function = functionToken(QVLabelTextFunctions::kPageCount);
    function->setTextFont(std::nullopt);
    function->setTextColor(QColor());
    QVariantList cells{cellValue(column), cellValue(function)};
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(QVariant(cells));
    QVKeyedUnarchiver unarchiver(data);
    // Both kinds of token are let in under the one class name NSCell; which kind each is shows
    // when it is converted below.
    const QVariantList back =
        unarchiver.decodeTopObjectOfClasses({QStringLiteral("NSArray"), QStringLiteral("NSCell")}).toList();
    ASSERT_EQ(back.size(), 2);
    const auto column2 = qvObjectFromVariant<QVLabelTextAttachmentCell>(back[0]);
    ASSERT_TRUE(column2);
    EXPECT_EQ(column2->title(), QStringLiteral("Ville"));
    EXPECT_EQ(column2->columnIdentifier(), QStringLiteral("id-7"));
    EXPECT_EQ(column2->textFont()->pointSizeF(), 14);
    EXPECT_EQ(column2->textColor(), QColor(0, 128, 0));
    // The opacity of 40 set above is not carried by the archive: a token read back starts again at
    // 100.
    EXPECT_EQ(column2->opacity(), 100);
    const auto function2 = qvObjectFromVariant<QVLabelTextFunctionAttachmentCell>(back[1]);
    ASSERT_TRUE(function2);
    EXPECT_EQ(function2->functionCode(), QVLabelTextFunctions::kPageCount);
    EXPECT_EQ(function2->title(), function->title());
    // Font and colour take their defaults when the archive has none.
    EXPECT_EQ(function2->textFont()->pointSizeF(), QVLabelTextTokenCell::defaultTextFont().pointSizeF());
    EXPECT_EQ(function2->textColor(), QColor(Qt::black));

    // Read under another language, a function token shows this one's name;
    // so does one written without a language.
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("English"));
    QVLocalization::sharedManager();
    // The language must be set and the catalogue reset before functionToken() runs, as that is
    // when the token takes its English title.
    QVLabelTextFunctions::sharedManager().reset();
    const QByteArray english = QVKeyedArchiver::archivedDataWithRootObject(cellValue(functionToken(0x20002)));
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    QVLabelTextFunctions::sharedManager().reset();
    const auto reread = QVKeyedUnarchiver(english).decodeRootObjectOfClass<QVLabelTextFunctionAttachmentCell>(
        QStringLiteral("NSCell"));
    ASSERT_TRUE(reread);
    // The title comes from the function code and the present catalogue, not from the English words
    // in the archive.
    EXPECT_EQ(reread->title(), QVLabelTextFunctions::sharedManager().functionName(0x20002));
    QVBundle::mainBundle().setLanguageFolder(QString());
    QVLabelTextFunctions::sharedManager().reset();
}

// Checks the pill by its pixels: its width around the title, its fill at two opacities, and the
// darker fill under the mouse.
TEST(QVLabelTextTokens, PillsDrawAtTheTextsOpacity)
{
    auto token = columnToken(QStringLiteral("x"), QStringLiteral("Ville"));
    const QSizeF size = token->cellSize();
    // The pill is as wide as its title in the token's font, plus 30 points for the ends.
    EXPECT_EQ(size.width(),
              QFontMetricsF(*token->textFont()).horizontalAdvance(QStringLiteral("Ville")) + 30);
    for (const float opacity : {100.0f, 50.0f}) {
        QImage image(QSize(int(size.width()) + 4, int(size.height()) + 4),
                     QImage::Format_ARGB32_Premultiplied);
        // On a transparent ground the alpha of a pixel is that of the pill itself, so the opacity
        // can be read off directly.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        token->drawWithFrame(painter, QRectF(QPointF(0, 0), size), opacity);
        painter.end();
        // Inside the pill, right of the title: the fill colour.
        const QColor fill = image.pixelColor(int(size.width()) - 10, int(size.height() / 2));
        // The percentage becomes an alpha rounded to the nearest: 100 gives 255, and 50 gives
        // 127.5, so 128. Premultiplied pixels lose a little colour at half alpha, hence the
        // tolerance of 3.
        EXPECT_TRUE(near(fill, QColor(222, 231, 248, int(opacity * 255 / 100 + 0.5)), 3)) << opacity;
    }
    // Hovered, the fill is darker.
    token->setMouseEntered(true);
    QImage image(QSize(int(size.width()) + 4, int(size.height()) + 4), QImage::Format_ARGB32_Premultiplied);
    // On white, a pill drawn less than fully opaque would come out paler than the colour expected,
    // so this also checks the opacity used when none is passed.
    image.fill(Qt::white);
    QPainter painter(&image);
    token->drawWithFrame(painter, QRectF(QPointF(0, 0), size));
    painter.end();
    // Sampled in the middle but near the lower edge, below the letters of the title.
    EXPECT_TRUE(
        near(image.pixelColor(int(size.width() / 2), int(size.height()) - 4), QColor(187, 206, 241), 3));
}

// A built-in design's field (a title, no column) in a list without that
// column shows as unknown but remembers the field it is, in its archive
// too; it finds its column under its title, or a usual name of it in the
// running language, once the list has one; the viewer's and the print's
// lists of fields that name no column give it by that title.
TEST(QVLabelTextTokens, AFieldOfNoColumnRemembersWhatItWasMadeFor)
{
    // Spanish has to stay set up to the second binding, as the usual names of a field depend on
    // the running language.
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("Spanish"));
    auto town = columnToken(QString(), QStringLiteral("Ciudad"));
    auto name = columnToken(QString(), QStringLiteral("Nombre"));
    auto text = std::make_shared<QVLabelText>();
    text->setContents(textOf({cellValue(name), QStringLiteral(" "), cellValue(town)}));
    // One of the two fields finds its column, "Nombre"; the list has nothing for "Ciudad".
    const std::shared_ptr<QVList> list =
        listWithColumns({QStringLiteral("Nombre"), QStringLiteral("Teléfono")});
    ASSERT_TRUE(QVLabelText::bindColumnTokensByTitle({text}, *list));
    EXPECT_EQ(town->title(), QVLabelTextAttachmentCell::unknownColumnTitle());
    EXPECT_EQ(town->fieldTitle(), QStringLiteral("Ciudad"));
    // A field that found its column has nothing left to remember.
    EXPECT_TRUE(name->fieldTitle().isEmpty());
    auto design = std::make_shared<QVSheet>();
    // The design shares the text object, so the binding done later through the text shows in the
    // design too.
    design->setDesignGraphics(QVDesign::Graphics{text});
    const QVLabelText::ColumnFields fields = QVLabelText::columnFieldsOf(*design, *list);
    EXPECT_TRUE(fields.anyNamesAColumn);
    // The field is listed by the title it remembers, not by the unknown-column title it shows.
    EXPECT_EQ(fields.unmatched, QStringList{QStringLiteral("Ciudad")});

    // Archived and read back, it still knows.
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(cellValue(town));
    const auto back =
        QVKeyedUnarchiver(data).decodeRootObjectOfClass<QVLabelTextAttachmentCell>(QStringLiteral("NSCell"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fieldTitle(), QStringLiteral("Ciudad"));
    EXPECT_EQ(back->title(), QVLabelTextAttachmentCell::unknownColumnTitle());

    // The list gets a town under a usual name of the language: the field
    // takes it, and forgets the title it waited with.
    list->columnWithIdentifier(list->columns().back()->identifier())->setTitre(QStringLiteral("Población"));
    EXPECT_TRUE(QVLabelText::bindColumnTokensByTitle({text}, *list, QVLabelText::TokenBinding::Unbound));
    EXPECT_EQ(town->columnIdentifier(), list->columns().back()->identifier());
    // The token shows the column's real title, not the "Ciudad" it was looking for.
    EXPECT_EQ(town->title(), QStringLiteral("Población"));
    EXPECT_TRUE(town->fieldTitle().isEmpty());
    EXPECT_TRUE(QVLabelText::columnFieldsOf(*design, *list).unmatched.isEmpty());
    QVBundle::mainBundle().setLanguageFolder(QString());

    // The person points a field at a column by its title.
    auto street = columnToken(QString(), QStringLiteral("Adresse"));
    auto other = std::make_shared<QVLabelText>();
    other->setContents(textOf({cellValue(street)}));
    // An empty identifier points the field nowhere: nothing changes, and the result says so.
    EXPECT_FALSE(QVLabelText::pointFieldsAtColumns({other}, *list, {{QStringLiteral("Adresse"), QString()}}));
    EXPECT_TRUE(QVLabelText::pointFieldsAtColumns(
        {other}, *list, {{QStringLiteral("Adresse"), list->columns().front()->identifier()}}));
    EXPECT_EQ(street->columnIdentifier(), list->columns().front()->identifier());
    // Once pointed at a column, the field takes that column's title in place of its own.
    EXPECT_EQ(street->title(), QStringLiteral("Nombre"));
}
