// The formula object of a column over a real list: compiling, the states and
// identifiers it keeps, its archive and the translation when it is read
// under another language, the list's questions about formulas, and the view
// of the list that trees read.
#include "formula/QVRelation.h"
#include "formula/QVListFormulaColumns.h"
#include "formula/QVListRelation.h"

#include "FormulaDocumentHelpers.h"

#include "formula/QVExpression_Compiler.h"
#include "formula/QVExpression_Error.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"
#include "values/QVDateAdditions.h"
#include "values/QVDoubleArray.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A list of a number column A, a number column B, a text column T and a
// date column D, three rows.
struct SampleList
{
    QVList list;
    QVColumnPtr a, b, t, d;
    SampleList()
    {
        a = list.addColumnOfDataType(QVColumn::Number);
        b = list.addColumnOfDataType(QVColumn::Number);
        t = list.addColumnOfDataType(QVColumn::Text);
        d = list.addColumnOfDataType(QVColumn::Date);
        // Sizes all four columns to three rows before the loop fills them. B gets no values here,
        // so its cells stay empty; a later test relies on reading NaN from them.
        list.populateWithTypeInLines(0, 3);
        for (quint32 r = 0; r < 3; ++r) {
            // A holds 1, 2, 3 in stored rows 0 to 2. Starting at 1 keeps real values apart from
            // the 0 that a break row or an out-of-range row reads as.
            a->setObjectValueAtLocation(double(r + 1), r);
            t->setObjectValueAtLocation(QStringLiteral("t%1").arg(r), r);
            d->setObjectValueAtLocation(QDateTime(QDate(2020, 1, int(r) + 1), QTime(0, 0)), r);
        }
    }
    // Formulas name a column by its identifier in brackets, as in [Rang 1], not by its title.
    QString ref(const QVColumnPtr &column) const
    {
        return QLatin1Char('[') + column->identifier() + QLatin1Char(']');
    }
    // Compiles the text for the column and then attaches the formula to it, replacing the one it
    // had. The relation is returned whatever state the compile left it in, so a test that needs a
    // usable tree has to check type() itself.
    std::shared_ptr<QVRelation> formula(const QVColumnPtr &column, const QString &text)
    {
        auto relation = std::make_shared<QVRelation>();
        relation->setFormule(text);
        relation->compileExpressionInColumn(list, column);
        column->setRelation(relation);
        return relation;
    }
};

TEST(Relation, CompileStatesAndIdentifiers)
{
    // Function names are read in the current language, so the language has to be in place before a
    // formula is compiled.
    Language english("English");
    SampleList s;
    auto relation = std::make_shared<QVRelation>();
    EXPECT_EQ(relation->type(), QVColumnFormula::kNoFormula);
    EXPECT_EQ(relation->formuleLanguage(), 1u);

    // A is named twice on purpose: the identifier list checked below holds it once.
    relation->setFormule(s.ref(s.a) + "*2+" + s.ref(s.a));
    relation->compileExpressionInColumn(s.list, s.b);
    EXPECT_EQ(relation->type(), QVColumnFormula::kCompiled);
    EXPECT_EQ(relation->column(), s.b);
    EXPECT_EQ(relation->columnsIdentifiers(), QStringList{s.a->identifier()});
    ASSERT_TRUE(relation->expression());
    const QVListFormulaColumns columns(s.list);
    // Row 1 holds 2 in A, so the formula gives 2*2+2 = 6. The handle passed last is that of the
    // column owning the formula.
    EXPECT_EQ(
        relation->expression()->evaluateNumberRowInListInColumn(1, columns, columns.columnHandle(s.b.get())),
        6);

    // The compiler's own entry for a column of a list.
    const QVExpressionPtr direct =
        QVExpression_Compiler::compileExpressionInListInColumn("Abs(-2)", s.list, *s.b);
    ASSERT_TRUE(direct && !direct->isError());
    QVColumn outside;
    // A column that is not in the list yields a null pointer, not an error expression, so callers
    // must test for null before asking isError().
    EXPECT_EQ(QVExpression_Compiler::compileExpressionInListInColumn("1", s.list, outside), nullptr);

    // A failed compile keeps the identifiers of the last good one.
    relation->setFormule(s.ref(s.t) + "+1");
    relation->compileExpressionInColumn(s.list, s.b);
    EXPECT_EQ(relation->type(), QVColumnFormula::kCompileError);
    ASSERT_TRUE(relation->expression() && relation->expression()->isError());
    EXPECT_EQ(static_cast<const QVExpression_Error &>(*relation->expression()).errorKey(),
              "QVExpression_Error_Variable_Not_Numerique");
    EXPECT_EQ(relation->columnsIdentifiers(), QStringList{s.a->identifier()});

    // No text is no formula.
    relation->setFormule(QString());
    relation->compileExpressionInColumn(s.list, s.b);
    EXPECT_EQ(relation->type(), QVColumnFormula::kNoFormula);
    EXPECT_FALSE(relation->expression());

    // A copy shares the tree and starts as a new formula.
    relation->setFormule("1+1");
    relation->compileExpressionInColumn(s.list, s.b);
    // A non-zero value, so that the 0 expected from the copy proves the flags are not carried
    // over.
    relation->setFlags(2);
    const auto copy = relation->mutableCopy();
    // This compares pointers: both relations hold the same tree. Evaluation state kept in the
    // tree, such as the evaluation row number, is therefore common to both.
    EXPECT_EQ(copy->expression(), relation->expression());
    EXPECT_EQ(copy->formule(), "1+1");
    EXPECT_EQ(copy->column(), s.b);
    EXPECT_EQ(copy->type(), QVColumnFormula::kNoFormula);
    EXPECT_EQ(copy->flags(), 0u);
    EXPECT_TRUE(relation->description().contains(s.b->identifier()));
}

TEST(Relation, ArchiveKeepsTextAndLanguageOnly)
{
    Language french("French");
    SampleList s;
    // The French name of the square root, which compiles because French is current.
    const auto relation = s.formula(s.b, "Racine(" + s.ref(s.a) + ")");
    ASSERT_EQ(relation->type(), QVColumnFormula::kCompiled);
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(relation));
    const QVariant root = QVKeyedUnarchiver::unarchiveObjectWithData(data, {"QVRelation"});
    const auto decoded = qvObjectFromVariant<QVRelation>(root);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->formule(), relation->formule());
    EXPECT_EQ(decoded->formuleLanguage(), 2u);
    // The decoded relation has neither tree nor column, so it must be compiled in a column again
    // before it can be evaluated.
    EXPECT_EQ(decoded->type(), QVColumnFormula::kNoFormula);
    EXPECT_FALSE(decoded->expression());
    EXPECT_FALSE(decoded->column());
    EXPECT_TRUE(decoded->columnsIdentifiers().isEmpty());
}

// A formula archived before the language was kept: only the text.
class TextOnlyRelation : public QVCoding
{
public:
    QString text;
    // Archived under the name of the real class, so that unarchiving builds a QVRelation from this
    // data.
    QString archiveClassName() const override { return QStringLiteral("QVRelation"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override
    {
        // Writes the text key and nothing else, leaving the reader without a stored language.
        coder.encodeObjectForKey(text, QString(QVRelation::kFormuleTexteKey));
    }
    // Empty because objects of this type are only written here; reading goes through QVRelation.
    void initWithCoder(QVKeyedUnarchiver &) override {}
};

TEST(Relation, ReadUnderAnotherLanguageTranslatesNames)
{
    auto old = std::make_shared<TextOnlyRelation>();
    // French function names, with one more inside a quoted string. Under English, Si and Racine
    // become If and Sqrt, while the quoted Racine( must come through untouched.
    old->text = QStringLiteral("Si([Rang 1]>0;Racine([Rang 1]);\"Racine(\")");
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(old));
    {
        // The language must be current before unarchiving, since the text is already translated in
        // the object that comes back. With no language in the archive, the text is taken as
        // French.
        Language english("English");
        const auto decoded =
            qvObjectFromVariant<QVRelation>(QVKeyedUnarchiver::unarchiveObjectWithData(data, {"QVRelation"}));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->formule(), "If([Rang 1]>0;Sqrt([Rang 1]);\"Racine(\")");
        EXPECT_EQ(decoded->formuleLanguage(), 1u);
    }
    {
        Language french("French");
        const auto decoded =
            qvObjectFromVariant<QVRelation>(QVKeyedUnarchiver::unarchiveObjectWithData(data, {"QVRelation"}));
        // French text read under French needs no translation and comes back as it was archived.
        EXPECT_EQ(decoded->formule(), old->text);
        EXPECT_EQ(decoded->formuleLanguage(), 2u);
    }
}

TEST(Relation, LanguageConversionLeavesTextWithoutNames)
{
    Language spanish("Spanish");
    QVRelation relation;
    relation.setFormuleLanguage(1);
    relation.setFormule("[Rang 1]+1");
    relation.formuleLanguageConversion();
    EXPECT_EQ(relation.formule(), "[Rang 1]+1");
    // The language moves on to the current one even though no name had to be replaced; otherwise a
    // later conversion would start from the wrong language.
    EXPECT_EQ(relation.formuleLanguage(), 3u);
    // The conversion above left 3, the current language, so the text has to be marked as English
    // again for its names to be translated.
    relation.setFormuleLanguage(1);
    relation.setFormule("And(1;Or(0;[Rang 1]))");
    relation.formuleLanguageConversion();
    EXPECT_EQ(relation.formule(), "Y(1;O(0;[Rang 1]))");
    // An empty text keeps its language.
    relation.setFormuleLanguage(4);
    // 4 differs from the current language, 3, so an unchanged 4 shows that the empty text stopped
    // the conversion.
    relation.setFormule(QString());
    relation.formuleLanguageConversion();
    EXPECT_EQ(relation.formuleLanguage(), 4u);
}

TEST(Relation, ColumnsWithFormulasNamingAColumn)
{
    Language english("English");
    SampleList s;
    const QVColumnPtr c = s.list.addColumnOfDataType(QVColumn::Number);
    const QVColumnPtr e = s.list.addColumnOfDataType(QVColumn::Number);
    s.formula(s.b, s.ref(s.a) + "+1");
    // Compiled once, then in error: still a formula naming A.
    const auto broken = s.formula(c, s.ref(s.a) + "*2");
    // The first compile recorded A; the dangling operator makes the second one fail, and the
    // recorded identifiers survive it.
    broken->setFormule(s.ref(s.a) + "*");
    broken->compileExpressionInColumn(s.list, c);
    ASSERT_EQ(broken->type(), QVColumnFormula::kCompileError);
    // A formula in the state "no formula" does not count.
    auto none = std::make_shared<QVRelation>();
    // The identifiers are set by hand and the state is left at its initial value, so only the
    // state can keep this column out of the result.
    none->setColumnsIdentifiers({s.a->identifier()});
    e->setRelation(none);
    // A column is never listed for itself, even by a formula that names it.
    auto self = std::make_shared<QVRelation>();
    self->setType(QVColumnFormula::kCompiled);
    self->setColumnsIdentifiers({s.a->identifier()});
    s.a->setRelation(self);

    using QVListRelation::columnsWithRelationColumnInIgnoreColumns;
    EXPECT_EQ(columnsWithRelationColumnInIgnoreColumns(s.list, *s.a), (std::vector<QVColumnPtr>{s.b, c}));
    EXPECT_EQ(columnsWithRelationColumnInIgnoreColumns(s.list, *s.a, {s.b}), (std::vector<QVColumnPtr>{c}));
    EXPECT_TRUE(columnsWithRelationColumnInIgnoreColumns(s.list, *s.t).empty());
    // B and C both read A; the single-column question answers with the first of them.
    EXPECT_EQ(QVListRelation::columnWithRelationColumn(s.list, *s.a), s.b);
    EXPECT_EQ(QVListRelation::columnWithRelationColumn(s.list, *s.b), nullptr);
}

TEST(Relation, DependencyOrderOfTwoFormulas)
{
    Language english("English");
    SampleList s;
    const QVColumnPtr c = s.list.addColumnOfDataType(QVColumn::Number);
    const auto first = s.formula(s.b, s.ref(s.a) + "+1");
    const auto second = s.formula(c, s.ref(s.b) + "*2");
    // 1 places the relation after its argument: C reads B, whose formula is the first one.
    // Swapping the two gives -1.
    EXPECT_EQ(second->compareOrderInList(*first, s.list), 1);
    EXPECT_EQ(first->compareOrderInList(*second, s.list), -1);
    // Giving A a formula makes B depend on it, so the constant sorts before the first formula
    // although it reads nothing itself.
    const auto constant = s.formula(s.a, "1");
    EXPECT_EQ(constant->compareOrderInList(*first, s.list), -1);
    EXPECT_EQ(constant->compareOrderInList(*constant, s.list), 0);
    // The second formula still names B, but a formula in error no longer counts for the order, and
    // the two compare as equal.
    first->setType(QVColumnFormula::kCompileError);
    EXPECT_EQ(second->compareOrderInList(*first, s.list), 0);
}

TEST(ListFormulaColumns, ReadsTheListAtDisplayedRows)
{
    Language english("English");
    SampleList s;
    // Displayed: break row, rows 2, 0, break row, row 1.
    QVIntegerArray rows;
    // Negative entries are break rows; the others are stored row numbers. Display row 1 is thus
    // stored row 2, and display row 4 is stored row 1.
    for (qint32 entry : {-1, 2, 0, -2, 1})
        rows.appendInt(entry);
    s.list.setCurrentRows(rows);
    s.a->setTotal(6.0);
    s.t->setTotal(QStringLiteral("Total"));

    const QVListFormulaColumns columns(s.list);
    const int a = columns.columnWithIdentifier(s.a->identifier());
    const int t = columns.columnWithIdentifier(s.t->identifier());
    const int d = columns.columnWithIdentifier(s.d->identifier());
    ASSERT_NE(a, QVFormulaColumns::kNoColumn);
    EXPECT_EQ(columns.columnWithIdentifier(u"Rang 999"), QVFormulaColumns::kNoColumn);
    EXPECT_EQ(columns.typeOfColumn(d), 32u);
    EXPECT_EQ(columns.titleOfColumn(a), s.a->titre());

    // Display row 1 maps to stored row 2, where A holds 3.
    EXPECT_EQ(columns.numberAtRow(a, 1), 3);
    EXPECT_EQ(columns.numberAtRow(a, 0), 0); // a break row: nothing
    // Only five rows are displayed; a row beyond them reads as 0, like a break row.
    EXPECT_EQ(columns.numberAtRow(a, 17), 0);
    // An empty cell of a data row reads as NaN, unlike the 0 of a break row.
    EXPECT_TRUE(std::isnan(columns.numberAtRow(columns.columnWithIdentifier(s.b->identifier()), 1)));
    EXPECT_EQ(columns.textAtRow(t, 2), QStringLiteral("t0"));
    // Display row 3 is a break row, which gives no text at all, as distinct from an empty one.
    EXPECT_FALSE(columns.textAtRow(t, 3).has_value());
    EXPECT_EQ(columns.dateAtRow(d, 4), QDateTime(QDate(2020, 1, 2), QTime(0, 0)));
    EXPECT_EQ(columns.previousDataRow(2), 1);
    // Only a break row lies above, so there is no previous data row.
    EXPECT_EQ(columns.previousDataRow(1), -1);
    // Asked from a break row the answer is -1, even though display row 2 above it holds data.
    EXPECT_EQ(columns.previousDataRow(3), -1);
    // The result is a display position: the break row at 3 is skipped and 2 is returned.
    EXPECT_EQ(columns.previousDataRow(4), 2);
    EXPECT_EQ(columns.totalOfColumn(a), QVariant(6.0));
    EXPECT_EQ(columns.totalOfColumn(t), QVariant(QStringLiteral("Total")));

    // Only compiled formulas are followed.
    const auto formula = s.formula(s.b, s.ref(s.a) + "+Row()");
    const int b = columns.columnWithIdentifier(s.b->identifier());
    EXPECT_EQ(columns.compiledExpressionOfColumn(b), formula->expression().get());
    EXPECT_EQ(columns.compiledExpressionOfColumn(a), nullptr);
    // The relation still holds its tree, but the state alone decides whether the view hands it
    // out.
    formula->setType(QVColumnFormula::kCompileError);
    EXPECT_EQ(columns.compiledExpressionOfColumn(b), nullptr);
}

TEST(ListFormulaColumns, APassOverTheList)
{
    Language english("English");
    SampleList s;
    const auto formula = s.formula(s.b, "Previous()+" + s.ref(s.a));
    ASSERT_EQ(formula->type(), QVColumnFormula::kCompiled);
    const QVListFormulaColumns columns(s.list);
    const int own = columns.columnHandle(s.b.get());
    QVExpression &tree = *formula->expression();
    // The caller keeps the row numbering: it starts at 1 for the first data row and is advanced by
    // hand after each evaluation.
    tree.setEvaluationRowNumber(1);
    for (quint32 p = 0; p < s.list.numberOfDisplayedRows(); ++p) {
        // Each result is stored before the next row is evaluated, because Previous() reads it back
        // from B. With A at 1, 2, 3 the pass gives 0+1 = 1, then 1+2 = 3, then 3+3 = 6.
        s.list.setObjectValueForColumnRow(tree.evaluateRowInListInColumn(qint32(p), columns, own), *s.b, p);
        tree.setEvaluationRowNumber(tree.evaluationRowNumber() + 1);
    }
    EXPECT_EQ(s.b->objectValueAtLocation(0), QVariant(1.0));
    EXPECT_EQ(s.b->objectValueAtLocation(1), QVariant(3.0));
    EXPECT_EQ(s.b->objectValueAtLocation(2), QVariant(6.0));
    // The column's contents replaced: the view reads the new array.
    s.a->changeContenu(std::make_unique<QVDoubleArray>(3, 10.0));
    EXPECT_EQ(columns.numberAtRow(columns.columnHandle(s.a.get()), 0), 10);
}

TEST(ListFormulaColumns, ColumnArchiveCarriesTheFormula)
{
    Language english("English");
    SampleList s;
    s.formula(s.b, "Abs(" + s.ref(s.a) + ")");
    // The column is archived alone, without its list; the formula refers to A only by the
    // identifier in its text.
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(s.b));
    const auto column =
        qvObjectFromVariant<QVColumn>(QVKeyedUnarchiver::unarchiveObjectWithData(data, {"QVColumn"}));
    ASSERT_TRUE(column);
    // The column hands out its formula as a more general type, so the cast also checks that a
    // QVRelation was rebuilt.
    const auto relation = std::dynamic_pointer_cast<QVRelation>(column->relation());
    ASSERT_TRUE(relation);
    EXPECT_EQ(relation->formule(), "Abs(" + s.ref(s.a) + ")");
    EXPECT_EQ(relation->formuleLanguage(), 1u);
}

} // namespace
