#pragma once
// A compiled formula: a tree of typed nodes.
//
// Every node carries an operator word: the family in the high 16 bits, the
// code in the low 16 bits. Family 0 holds the constants (word 1), the column
// references (word 2), the negation (word 3) and the binary operators (words
// 4 to 17); the function families are 0x10000 general, 0x20000 mathematics,
// 0x30000 text, 0x40000 dates and 0x50000 logic, their codes those of the
// function catalogue. An error node carries the family 0xFFFF0000.
//
// Node classes are named QVExpression_ + the result letter (N number, T text,
// D date) + the arity (0 to 3, X for a list) + one letter per operand: the
// result type each member is evaluated for. Each class implements the words
// that make sense for its types; a word a class does not implement answers
// 0, nothing or an empty value as that class documents.
//
// A tree is evaluated for one displayed row of a list, or over the column
// totals. It never writes to the list: the pass that calls it stores the
// result. A tree caches nothing but the handles of the columns it reads, so
// it answers the same value for the same row and the same cells. The running
// data-row number set on the root (setEvaluationRowNumber) reaches every
// row-number leaf. One pass at a time may evaluate a given tree.

#include "formula/QVFormulaColumns.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QVExpression;
using QVExpressionPtr = std::unique_ptr<QVExpression>;

class QVExpression
{
public:
    // Operator words of family 0 and the words the nodes implement.
    enum Word : quint32
    {
        ConstantWord = 1,
        ColumnWord = 2,
        NegationWord = 3,
        // The binary operators, codes 4 to 17 in the order of the compiler's
        // operator string.
        AdditionWord = 4,
        SubtractionWord = 5,
        AndWord = 6,
        OrWord = 7,
        LessWord = 8,
        LessOrEqualWord = 9,
        EqualWord = 10,
        GreaterOrEqualWord = 11,
        GreaterWord = 12,
        NotEqualWord = 13,
        MultiplicationWord = 14,
        DivisionWord = 15,
        PowerWord = 16,
        RemainderWord = 17,

        PreviousRowWord = 0x10001,
        RowNumberWord = 0x10002,

        MinimumWord = 0x20001,
        MaximumWord = 0x20002,
        BetweenWord = 0x20011,
        OutsideWord = 0x20012,
        CosineWord = 0x20021,
        SineWord = 0x20022,
        TangentWord = 0x20023,
        ArcCosineWord = 0x20024,
        ArcSineWord = 0x20025,
        ArcTangentWord = 0x20026,
        HyperbolicCosineWord = 0x20027,
        HyperbolicSineWord = 0x20028,
        HyperbolicTangentWord = 0x20029,
        ExponentialWord = 0x20031,
        NaturalLogarithmWord = 0x20032,
        DecimalLogarithmWord = 0x20033,
        SquareRootWord = 0x20034,
        AbsoluteValueWord = 0x20041,
        IntegerPartWord = 0x20042,
        RoundWord = 0x20043,
        NonZeroWord = 0x20044,
        RoundToDecimalsWord = 0x20045,
        AverageWord = 0x20051,
        WeightedAverageWord = 0x20052,

        ValueOfTextWord = 0x30001,
        TextOfNumberWord = 0x30002,
        PositionWord = 0x30003,
        InsertionWord = 0x30004,
        LengthWord = 0x30005,
        SameTextWord = 0x30006,
        MiddleWord = 0x30007,
        LeftWord = 0x30008,
        RightWord = 0x30009,
        ConcatenationWord = 0x3000A,
        CleanedTextWord = 0x3000B,

        YearWord = 0x40001,
        MonthWord = 0x40002,
        DayWord = 0x40003,
        HourWord = 0x40004,
        MinuteWord = 0x40005,
        SecondWord = 0x40006,
        AddYearsWord = 0x40011,
        AddMonthsWord = 0x40012,
        AddDaysWord = 0x40013,
        AddHoursWord = 0x40014,
        AddMinutesWord = 0x40015,
        AddSecondsWord = 0x40016,
        // Date differences are recognised by their code alone (33 to 38), in
        // whatever family the catalogue files them.
        YearsBetweenCode = 33,
        MonthsBetweenCode = 34,
        DaysBetweenCode = 35,
        HoursBetweenCode = 36,
        MinutesBetweenCode = 37,
        SecondsBetweenCode = 38,
        TodayWord = 0x40031,
        DateFromPartsWord = 0x40041,

        IfWord = 0x50001,
        AllTrueWord = 0x50002,
        AnyTrueWord = 0x50003,
        ExactlyOneTrueWord = 0x50004,
        IsEmptyWord = 0x50005,

        ErrorWord = 0xFFFF0000
    };

    enum Family : quint32
    {
        OperatorFamily = 0,
        GeneralFamily = 0x10000,
        MathematicsFamily = 0x20000,
        TextFamily = 0x30000,
        DateFamily = 0x40000,
        LogicFamily = 0x50000,
        ErrorFamily = 0xFFFF0000
    };

    // Relation flags: what a formula reads besides the cells of its row.
    enum RelationFlag : quint32
    {
        PreviousRowFlag = 1, // its own column in the previous data row
        RowNumberFlag = 2,   // the running data-row number
        TodayFlag = 4        // today's date
    };

    // The result types a member is evaluated for (the catalogue's codes).
    enum ValueType : int
    {
        NumberType = 2,
        TextType = 3,
        DateType = 4
    };

    explicit QVExpression(quint32 word);
    virtual ~QVExpression();
    QVExpression(const QVExpression &) = delete;
    QVExpression &operator=(const QVExpression &) = delete;

    quint32 expressionOperator() const { return mOperator; }
    quint32 expressionOperatorFamily() const { return mOperatorFamily; }
    quint32 expressionOperatorCode() const { return mOperatorCode; }
    // True for the node a failed compile answers.
    bool isError() const { return mOperatorFamily == ErrorFamily; }

    // --- evaluation at one displayed row of `list`, for the formula of
    // `column` (its own column, which the previous-row leaf reads). Nothing
    // answers 0 as a number; as a text or a date it answers std::nullopt.
    double evaluateNumberRowInListInColumn(qint32 displayedRow, const QVFormulaColumns &list,
                                           int column) const;
    QVFormulaText evaluateTextRowInListInColumn(qint32 displayedRow, const QVFormulaColumns &list,
                                                int column) const;
    QVFormulaDate evaluateDateRowInListInColumn(qint32 displayedRow, const QVFormulaColumns &list,
                                                int column) const;
    // --- evaluation over the column totals: column references read the
    // referenced column's total, the previous-row and row-number leaves
    // answer nothing.
    double evaluateNumberTotal(const QVFormulaColumns &list) const;
    QVFormulaText evaluateTextTotal(const QVFormulaColumns &list) const;
    QVFormulaDate evaluateDateTotal(const QVFormulaColumns &list) const;

    // What a pass stores: the row's value for the own column's type (16
    // number, 32 date, 0 text) with nothing replaced by 0.0, the null date or
    // the empty text; an invalid QVariant for another column type.
    QVariant evaluateRowInListInColumn(qint32 displayedRow, const QVFormulaColumns &list, int column) const;
    // The same over the totals, for a column of type `columnType`.
    QVariant evaluateTotalInListForType(const QVFormulaColumns &list, quint32 columnType) const;

    // The running data-row number: the pass sets it on the root before the
    // first row (1 plus the data rows displayed above) and adds one after
    // every data row; break rows do not advance it.
    void setEvaluationRowNumber(qint32 rowNumber) { mEvaluationRowNumber = rowNumber; }
    qint32 evaluationRowNumber() const { return mEvaluationRowNumber; }

    // --- what a tree depends on
    // The flags of this tree alone.
    quint32 relationFlags() const;
    // With the flags of every compiled formula column the tree reads,
    // directly or through other formulas.
    quint32 relationFlags(const QVFormulaColumns &list) const;
    // True when the tree reads `column`, directly or through the compiled
    // formulas of the columns it reads, at any depth.
    bool crossReferenceInColumn(const QVFormulaColumns &list, int column) const;
    // Identifiers of the columns the tree names, each once, in the order
    // they first appear.
    QStringList columnsIdentifiers() const;
    // Identifiers of every column the tree depends on, directly or through
    // compiled formula columns, each once, ordered by the number that follows
    // the first four characters ("Rang 2" before "Rang 10"). Nothing when the
    // tree names no column.
    std::optional<QStringList> columnsIdentifiersLevelN(const QVFormulaColumns &list) const;
    // Appends each identifier of `source` that `target` lacks.
    static void addColumnsIdentifiersInColumnIdentifiers(QStringList &target, const QStringList &source);

    // --- for the nodes
    // One evaluation in progress: its list, the formula's own column, the
    // displayed row and the running row number, or the totals.
    struct Evaluation
    {
        const QVFormulaColumns &list;
        int column = QVFormulaColumns::kNoColumn;
        qint32 row = 0;
        qint32 rowNumber = 0;
        bool total = false;
    };

    // A run of consecutive displayed rows evaluated at once: the numbers of
    // a node for rows first ... first + count - 1, with the running data-row
    // number of each. Nodes that implement numberBlock work a whole run per
    // call into scratch buffers; the others answer row by row. A tree that
    // reads its own previous row cannot be evaluated this way: each row
    // needs the value stored for the row before.
    static constexpr qint32 kBlockRows = 512;
    struct Block
    {
        const QVFormulaColumns &list;
        int column = QVFormulaColumns::kNoColumn;
        qint32 first = 0;
        qint32 count = 0;
        const qint32 *rowNumbers = nullptr;
    };
    // The numbers of the node at each row of the block into out[0 ... count).
    virtual void numberBlock(const Block &block, double *out) const;
    // The numbers of a whole tree over a block, as evaluateNumberRow would
    // answer them row by row.
    void evaluateNumberBlock(const Block &block, double *out) const { numberBlock(block, out); }

    // Each class overrides those of its result type. Nothing reads as 0 in
    // numberValue; textValue and dateValue tell it apart.
    virtual double numberValue(const Evaluation &evaluation) const;
    virtual QVFormulaText textValue(const Evaluation &evaluation) const;
    virtual QVFormulaDate dateValue(const Evaluation &evaluation) const;
    // The value for a node that looks at the kind of its operand's total (a
    // text column's total may be a count): by default the value of `type`
    // (an invalid QVariant for nothing); a column reference answers its
    // column's total as it is.
    virtual QVariant objectValue(const Evaluation &evaluation, ValueType type) const;

    // The members, in source order.
    virtual qsizetype memberCount() const;
    virtual const QVExpression *member(qsizetype index) const;
    // The identifier of a column reference; null for every other node.
    virtual QString columnIdentifier() const;

protected:
    // The flags of this node alone, members left out.
    virtual quint32 ownRelationFlags() const;

private:
    Evaluation rowEvaluation(qint32 displayedRow, const QVFormulaColumns &list, int column) const;
    bool crossReferenceToIdentifier(const QVFormulaColumns &list, const QString &identifier,
                                    QStringList &visited) const;
    quint32 relationFlagsFollowing(const QVFormulaColumns &list, QStringList &visited) const;
    void collectLevelN(const QVFormulaColumns &list, QStringList &identifiers, QStringList &visited) const;

    quint32 mOperator;
    quint32 mOperatorFamily;
    quint32 mOperatorCode;
    qint32 mEvaluationRowNumber = 0;
};
