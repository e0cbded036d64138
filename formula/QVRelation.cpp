/*
 * Keeps one column's formula as text and turns it into an expression tree on demand. Compiling
 * sets the state, flags, tree and direct identifiers together, and the dependency comparison
 * trusts the tree only in the compiled state. Decoding restores just the text and its language,
 * drops everything derived from them, and translates function names when the languages differ, so
 * a compile has to follow before the formula can be ordered against others.
 */
#include "formula/QVRelation.h"

#include "formula/QVExpression_Compiler.h"
#include "formula/QVFormulaTranslation.h"
#include "formula/QVListFormulaColumns.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "platform/QVKeyedArchiver.h"
#include "values/QVLocalization.h"
#include "values/QVTextFolding.h"

namespace {

// Constructed during static initialisation; the first name is the same string archiveClassName()
// returns.
const QVRegisterClass<QVRelation> registerRelation(QStringLiteral("QVRelation"),
                                                   {QStringLiteral("QVRelation"),
                                                    QStringLiteral("NSObject")});

} // namespace

QVRelation::QVRelation() : mFormuleLanguage(runningLanguage()) {}

QVRelation::~QVRelation() = default;

quint32 QVRelation::runningLanguage()
{
    return quint32(QVLocalization::sharedManager().currentLanguage());
}

void QVRelation::compileExpressionInColumn(const QVList &list, const std::shared_ptr<QVColumn> &column)
{
    mColumn = column;
    mFlags = 0;
    if (mFormule.isEmpty() || !column) {
        mType = kNoFormula;
        mExpression.reset();
        return;
    }
    QVExpressionPtr tree = QVExpression_Compiler::compileExpressionInListInColumn(mFormule, list, *column);
    if (!tree) {
        mType = kNoFormula;
        mExpression.reset();
        return;
    }
    // An error node is kept as the tree, so a non-null mExpression does not prove success; mType
    // has to be checked too.
    if (tree->isError()) {
        mType = kCompileError;
        mExpression = std::move(tree);
        return;
    }
    mType = kCompiled;
    // The identifiers and flags are read before the std::move below, which leaves `tree` null.
    mColumnsIdentifiers = tree->columnsIdentifiers();
    // Its own flags at once; those it inherits from the formula columns it
    // reads come when the document orders its formulas.
    mFlags = tree->relationFlags();
    mExpression = std::move(tree);
}

void QVRelation::formuleLanguageConversion()
{
    const quint32 running = runningLanguage();
    if (running == mFormuleLanguage || mFormule.isEmpty())
        return;
    const std::optional<QVFormulaTranslation::Result> result =
        QVFormulaTranslation::translateFunctionNames(mFormule, mFormuleLanguage, running);
    // Without a result the language stays as it was, so it still describes the untouched text and
    // a later call can try again.
    if (!result)
        return;
    if (result->changed)
        mFormule = result->text;
    mFormuleLanguage = running;
}

// If B's formula reads A's column, directly or through other formula columns, B compared with A
// gives 1 and A compared with B gives -1. A formula whose weakly held column is gone cannot be
// found as a dependency, so that side's test is skipped.
int QVRelation::compareOrderInList(const QVRelation &other, const QVList &list) const
{
    if (mType != kCompiled || other.mType != kCompiled || !mExpression || !other.mExpression)
        return 0;
    const QVListFormulaColumns columns(list);
    const std::shared_ptr<QVColumn> ownColumn = column();
    const std::shared_ptr<QVColumn> otherColumn = other.column();
    if (otherColumn) {
        const std::optional<QStringList> mine = mExpression->columnsIdentifiersLevelN(columns);
        if (mine && mine->contains(otherColumn->identifier()))
            return 1;
    }
    if (ownColumn) {
        const std::optional<QStringList> theirs = other.mExpression->columnsIdentifiersLevelN(columns);
        if (theirs && theirs->contains(ownColumn->identifier()))
            return -1;
    }
    return 0;
}

std::shared_ptr<QVRelation> QVRelation::mutableCopy() const
{
    // The copy has a tree but its mType stays kNoFormula, so compareOrderInList answers 0 for it
    // until it is compiled or given a type.
    auto copy = std::make_shared<QVRelation>();
    copy->mFormule = mFormule;
    copy->mExpression = mExpression;
    copy->mFormuleLanguage = mFormuleLanguage;
    copy->mColumn = mColumn;
    copy->mColumnsIdentifiers = mColumnsIdentifiers;
    return copy;
}

QString QVRelation::description() const
{
    const std::shared_ptr<QVColumn> owner = column();
    return QStringLiteral("<QVRelation %1>, Identifier = %2, Titre = %3")
        .arg(quintptr(this), 0, 16)
        .arg(owner ? owner->identifier() : QString(),
             owner ? QVStringAdditions::qvFlattenedColumnName(owner->titre()) : QString());
}

void QVRelation::encodeWithCoder(QVKeyedArchiver &coder) const
{
    // A null text is archived as a null QVariant, which keeps it distinct from an empty one.
    coder.encodeObjectForKey(mFormule.isNull() ? QVariant() : QVariant(mFormule), kFormuleTexteKey);
    coder.encodeIntForKey(qint32(mFormuleLanguage), kFormuleLanguageKey);
}

void QVRelation::initWithCoder(QVKeyedUnarchiver &coder)
{
    mFormule =
        coder.containsValueForKey(kFormuleTexteKey) ? coder.decodeStringForKey(kFormuleTexteKey) : QString();
    const qint32 language = coder.decodeIntForKey(kFormuleLanguageKey);
    // Archives from before the language was kept were written in French.
    mFormuleLanguage = language == 0 ? quint32(QVLocalization::French) : quint32(language);
    mType = kNoFormula;
    mFlags = 0;
    mExpression.reset();
    mColumn.reset();
    mColumnsIdentifiers.clear();
    mColumnsIdentifiersLevelN.reset();
    // Runs last because the translation needs both the decoded text and its language.
    if (mFormuleLanguage != runningLanguage())
        formuleLanguageConversion();
}
