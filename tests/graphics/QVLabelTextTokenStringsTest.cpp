// Token strings of the token text view, the clipboard through them, and
// the bracket matcher.
#include "ListWithColumns.h"

#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextFunctionAttachmentCell.h"
#include "graphics/QVLabelTextFunctions.h"
#include "graphics/QVLabelTextLayout.h"
#include "graphics/QVLabelTextView.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "values/QVStringArray.h"
#include "values/QVTextFolding.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>

#include <gtest/gtest.h>

using GraphicsTest::listWithColumns;

namespace {

// Compares the titles exactly as they are, line breaks and trailing spaces included, and returns
// the first match, or an empty string if there is none.
QString identifierOf(const QVList &list, const QString &title)
{
    for (const QVColumnPtr &c : list.columns())
        if (c->titre() == title)
            return c->identifier();
    return {};
}

// The tokens of the view's text, in order: "col:<identifier>" or "fn:<code>".
QStringList tokens(const QVLabelTextView &view)
{
    QStringList out;
    QTextCursor cursor(view.document());
    // The character count includes the paragraph end that closes a document, so the loop stops one
    // short of it.
    for (int i = 0; i + 1 < view.document()->characterCount(); ++i) {
        cursor.setPosition(i);
        // charFormat() gives the format of the character before the cursor, so the cursor has to
        // stand at i + 1 to read character i.
        cursor.setPosition(i + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat format = cursor.charFormat();
        if (format.objectType() != QVLabelTextLayout::kTokenObjectType)
            continue;
        const QVCodingPtr cell = format.property(QVLabelTextLayout::kTokenCellProperty).value<QVCodingPtr>();
        // A token bound to no column gives a bare "col:". Function codes are written in
        // hexadecimal, so 0x20001 becomes "fn:20001".
        if (const auto c = std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(cell))
            out << QStringLiteral("col:") + c->columnIdentifier();
        else if (const auto f = std::dynamic_pointer_cast<QVLabelTextFunctionAttachmentCell>(cell))
            out << QStringLiteral("fn:%1").arg(f->functionCode(), 0, 16);
    }
    return out;
}
} // namespace

// Form 3 expects a name and an identifier parted by one ";", and form 1 an identifier alone.
// Brackets with the wrong number of parts still make a token, but a blank one: "[a;b;c]" gives
// "k:||0".
TEST(QVLabelTextTokenStrings, Parsing)
{
    struct Case
    {
        const char *text;
        int form;
        const char *pieces; // "t:" plain, "k:name|id|2" token
    };
    const Case cases[] = {
        {"Bonjour [Nom;Rang 1] !", 3, "t:Bonjour |k:Nom|Rang 1|2|t: !"},
        {"[Nom]", 3, "k:||0"},               // no ";": no column can match
        {"a[]b", 3, "t:a|t:]b"},             // empty brackets: the "]" stays
        {"a[Nom;Rang", 3, "t:a|t:Nom;Rang"}, // no closing bracket: "[" dropped
        {"[Rang 2] et [Rang 3]", 1, "k:|Rang 2|0|t: et |k:|Rang 3|0"},
        {"[a;b;c]", 3, "k:||0"},
        {"", 3, ""},
    };
    // Writes the pieces back as one string, so that a row of the table shows kinds, order and
    // contents together. The number at the end of a token is 2 when it had both parts and 0
    // otherwise.
    for (const Case &c : cases) {
        QStringList got;
        for (const auto &p : QVLabelTextView::parseTokenString(QString::fromUtf8(c.text), c.form))
            got << (p.token ? QStringLiteral("k:%1|%2|%3").arg(p.name, p.identifier).arg(p.twoParts ? 2 : 0)
                            : QStringLiteral("t:") + p.text);
        EXPECT_EQ(got.join(u'|'), QString::fromUtf8(c.pieces)) << c.text;
    }
}

TEST(QVLabelTextTokenStrings, WrittenAndReadBack)
{
    // A title with a line break and brackets is written flattened and found
    // again by that name; of two columns of one flattened name, the later.
    auto list = listWithColumns({QStringLiteral("Nom"), QStringLiteral("Code\n[postal]"),
                                 QStringLiteral("Ville;"), QStringLiteral("Ville ")});
    QVLabelTextView view;
    view.setList(list);
    const QString code = identifierOf(*list, QStringLiteral("Code\n[postal]"));
    view.addColumnTokenInRange(code, QStringLiteral("Code"), 0, 0);
    QTextCursor cursor = view.textCursor();
    // textCursor() returns a copy. The insertion changes the document, but the view's own cursor
    // follows when the copy is set back.
    cursor.insertText(QStringLiteral(" et "));
    view.setTextCursor(cursor);
    // Position 5 is the end of the text so far: one character for the column token and four for "
    // et ".
    view.addFunctionTokenInRange(
        QVLabelTextFunctions::sharedManager().functionName(QVLabelTextFunctions::kPageIndex),
        QVLabelTextFunctions::kPageIndex, 5, 0);
    const int end = view.document()->characterCount() - 1;
    const QString form3 = view.untokenizedString(QVLabelTextView::kNameForm, 0, end);
    const QString pageName =
        QVLabelTextFunctions::sharedManager().functionName(QVLabelTextFunctions::kPageIndex);
    // The line break and the "[" each become a space, hence the two spaces in "Code  postal"; the
    // "]" leaves nothing at the end. A function has no identifier to write, so its name stands
    // after the ";" with nothing before it.
    EXPECT_EQ(form3, QStringLiteral("[Code  postal;%1] et [;%2]").arg(code, pageName));
    EXPECT_EQ(view.untokenizedString(QVLabelTextView::kIdentifierForm, 0, end),
              QStringLiteral("[%1] et [%2]").arg(code, pageName));

    QVLabelTextView back;
    back.setList(list);
    back.insertTokenizedString(form3, QVLabelTextView::kNameForm);
    // The function token comes back as itself, the column by its name.
    EXPECT_EQ(tokens(back),
              (QStringList{QStringLiteral("col:") + code,
                           QStringLiteral("fn:%1").arg(QVLabelTextFunctions::kPageIndex, 0, 16)}));
    // Writing the restored text again must give the same string, so nothing is lost on the way.
    EXPECT_EQ(back.untokenizedString(QVLabelTextView::kNameForm, 0, back.document()->characterCount() - 1),
              form3);

    QVLabelTextView twins;
    twins.setList(list);
    // No column has the identifier "x", so the name has to decide. Both "Ville;" and "Ville "
    // flatten to it.
    twins.insertTokenizedString(QStringLiteral("[Ville;x]"), QVLabelTextView::kNameForm);
    QString later;
    // Runs on without stopping at a match, so the last column of that name is the one kept.
    for (const QVColumnPtr &c : list->columns())
        if (QVStringAdditions::qvFlattenedColumnName(c->titre()) == QLatin1String("Ville"))
            later = c->identifier();
    EXPECT_EQ(tokens(twins), (QStringList{QStringLiteral("col:") + later}));

    // Unknown names: a token of no column.
    QVLabelTextView unknown;
    unknown.setList(list);
    // The first token matches by neither part. The second names a column the list does have, but
    // without a ";" it is not looked up by name.
    unknown.insertTokenizedString(QStringLiteral("[Rue;Rang 99] [Nom]"), QVLabelTextView::kNameForm);
    EXPECT_EQ(tokens(unknown), (QStringList{QStringLiteral("col:"), QStringLiteral("col:")}));
}

TEST(QVLabelTextTokenStrings, ClipboardPasteIsUndoable)
{
    auto list = listWithColumns({QStringLiteral("Nom"), QStringLiteral("Ville")});
    QVLabelTextView view;
    view.setList(list);
    view.setPlainText(QStringLiteral("Cher "));
    QTextCursor cursor = view.textCursor();
    cursor.movePosition(QTextCursor::End);
    view.setTextCursor(cursor);
    // Clears the steps left by the set-up, so that the undo below can take back nothing but the
    // paste.
    view.document()->clearUndoRedoStacks();
    const QString nom = identifierOf(*list, QStringLiteral("Nom"));
    // The clipboard takes ownership of the data, so it is not deleted here.
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(QVLabelTextView::kPboardType),
                  QStringLiteral("[Nom;%1] !").arg(nom).toUtf8());
    QApplication::clipboard()->setMimeData(data);
    view.paste();
    EXPECT_EQ(tokens(view), (QStringList{QStringLiteral("col:") + nom}));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Cher \uFFFC !"));
    // One undo must remove the token and the " !" after it together.
    view.undo();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Cher "));
    EXPECT_TRUE(tokens(view).isEmpty());

    // Copying writes both types, the plain one as the same token string.
    view.selectAll();
    view.redo();
    // Selected again, since the redo has just brought back text that the selection made before it
    // did not cover.
    view.selectAll();
    view.copy();
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text(), QStringLiteral("Cher [Nom;%1] !").arg(nom));
    EXPECT_EQ(QString::fromUtf8(copied->data(QString::fromLatin1(QVLabelTextView::kPboardType))),
              copied->text());
}

TEST(QVLabelTextTokenStrings, BraceMatcher)
{
    // An outer pair around the given number of inner ones, so two pairs give "((()))". Going from
    // the last bracket to the first means passing all the inner pairs.
    const auto nested = [](int pairs) {
        return QStringLiteral("(") + QString(pairs, u'(') + QString(pairs, u')') + QStringLiteral(")");
    };
    struct Case
    {
        QString text;
        int position;
        int match; // -1 for none
    };
    // 200 and 202 characters long; the two sit on either side of the limit.
    const QString n99 = nested(99), n100 = nested(100);
    const Case cases[] = {
        {QStringLiteral("f(a, (b))"), 8, 1},
        {QStringLiteral("f(a, (b))"), 1, 8},
        {QStringLiteral("[x(y)z]"), 6, 0},
        {QStringLiteral("(x]"), 2, -1},   // "]" whose nearest open is "(": a mismatch
        {QStringLiteral("x)"), 1, -1},    // nothing opened
        {QStringLiteral("(x"), 0, -1},    // never closed
        {QStringLiteral("abc"), 1, -1},   // no bracket
        {n99, int(n99.size()) - 1, 0},    // 99 nested pairs inside: found
        {n100, int(n100.size()) - 1, -1}, // 100: the limit
    };
    for (const Case &c : cases) {
        // No match is an empty optional, turned into -1 to compare with the table; 0 could not
        // serve, being a real position.
        const std::optional<int> got = QVLabelTextView::findMatchingBrace(c.text, c.position);
        EXPECT_EQ(got.value_or(-1), c.match) << c.text.left(20).toStdString() << " at " << c.position;
    }
}
