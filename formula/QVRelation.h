#pragma once
// The formula of a column ("relation" always means this formula object):
// the text as the user applied it, the language its function names are
// written in, whether it compiled, the relation flags recomputation reads,
// the compiled tree, the owning column, and the identifiers of the columns
// it reads directly and through other formula columns.
//
// Only the text and the language are archived; the rest is rebuilt by
// compiling again whenever the document builds its table columns. A decoded
// formula written under another interface language has its function names
// translated first.
//
// In the text a column is named by its identifier in square brackets, the
// column Rang 3 as [Rang 3]; the formula editor shows titles instead.

#include "formula/QVExpression.h"
#include "model/QVColumnFormula.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QVColumn;
class QVList;

class QVRelation : public QVColumnFormula
{
public:
    static constexpr QLatin1StringView kFormuleTexteKey{"QVRelation_Formule_Texte"};
    static constexpr QLatin1StringView kFormuleLanguageKey{"QVRelation_Formule_Language"};

    // No formula, in the running language.
    QVRelation();
    ~QVRelation() override;

    QString formule() const override { return mFormule; }
    // Does not compile.
    void setFormule(const QString &formule) { mFormule = formule; }
    // 1 English, 2 French, 3 Spanish, 4 German.
    quint32 formuleLanguage() const { return mFormuleLanguage; }
    void setFormuleLanguage(quint32 language) { mFormuleLanguage = language; }
    // The tree: null when there is none, the error node after a failed compile.
    const std::shared_ptr<QVExpression> &expression() const { return mExpression; }
    void setExpression(std::shared_ptr<QVExpression> expression) { mExpression = std::move(expression); }
    std::shared_ptr<QVColumn> column() const { return mColumn.lock(); }
    void setColumn(const std::shared_ptr<QVColumn> &column) { mColumn = column; }
    // The state: kNoFormula, kCompiled, kCompileError or kImported.
    qint32 type() const { return mType; }
    void setType(qint32 type) { mType = type; }
    qint32 relationType() const override { return mType; }
    // Relation flags (QVExpression::RelationFlag): the tree's own when it
    // compiles, then those it inherits from the formula columns it reads,
    // set by the ordering of recomputation.
    quint32 flags() const { return mFlags; }
    void setFlags(quint32 flags) { mFlags = flags; }
    // The same flags, as the list's quick search asks them.
    qint32 relationFlags() const override { return qint32(mFlags); }
    const QStringList &columnsIdentifiers() const { return mColumnsIdentifiers; }
    void setColumnsIdentifiers(const QStringList &identifiers) { mColumnsIdentifiers = identifiers; }
    // Nothing when the formula names no column.
    const std::optional<QStringList> &columnsIdentifiersLevelN() const { return mColumnsIdentifiersLevelN; }
    void setColumnsIdentifiersLevelN(const std::optional<QStringList> &identifiers)
    {
        mColumnsIdentifiersLevelN = identifiers;
    }

    // Compiles the text for `column` of `list` and sets the column, the tree,
    // the state and, when it compiled, the direct identifiers. A blank text
    // is no formula.
    void compileExpressionInColumn(const QVList &list, const std::shared_ptr<QVColumn> &column);
    // Rewrites the function names into the running language; afterwards the
    // formula's language is the running one. Left alone when the formula's
    // language or the running one has no catalogue, or the text is empty.
    void formuleLanguageConversion();
    // 1 when this formula depends on the other's column, -1 when the other
    // depends on this one's, 0 otherwise or when either is not compiled.
    int compareOrderInList(const QVRelation &other, const QVList &list) const;

    // A new formula with the same text, tree (shared), language, column and
    // direct identifiers, in the state of a new formula.
    std::shared_ptr<QVRelation> mutableCopy() const;
    std::shared_ptr<QVColumnFormula> mutableCopyFormula() const override { return mutableCopy(); }
    QString description() const;

    QString archiveClassName() const override { return QStringLiteral("QVRelation"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

    static quint32 runningLanguage();

private:
    QString mFormule;
    std::shared_ptr<QVExpression> mExpression;
    quint32 mFormuleLanguage = 0;
    qint32 mType = kNoFormula;
    quint32 mFlags = 0;
    std::weak_ptr<QVColumn> mColumn;
    QStringList mColumnsIdentifiers;
    std::optional<QStringList> mColumnsIdentifiersLevelN;
};

using QVRelationPtr = std::shared_ptr<QVRelation>;
