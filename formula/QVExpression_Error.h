#pragma once
// What a failed compile answers instead of a tree: the operator family
// 0xFFFF0000, by which every caller recognises it, the localized message, the
// key of the message in the string table and the range of the formula text
// where the error was noticed. It evaluates to nothing everywhere.

#include "formula/QVExpression.h"
#include "values/QVTextFolding.h"

class QVExpression_Error : public QVExpression
{
public:
    QVExpression_Error(quint32 word, const QString &description);

    static std::unique_ptr<QVExpression_Error> errorExpressionInErrorDescription(quint32 word,
                                                                                 const QString &description);

    QString errorDescription() const { return mErrorDescription; }
    void setErrorDescription(const QString &description) { mErrorDescription = description; }
    // The string-table key of the message ("ErrSyntaxe" ...).
    QString errorKey() const { return mErrorKey; }
    void setErrorKey(const QString &key) { mErrorKey = key; }
    // Where the error was noticed, in UTF-16 units of the formula text.
    QVStringAdditions::Range errorRange() const { return mErrorRange; }
    void setErrorRange(QVStringAdditions::Range range) { mErrorRange = range; }

private:
    QString mErrorDescription;
    QString mErrorKey;
    QVStringAdditions::Range mErrorRange;
};
