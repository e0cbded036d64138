/*
 * Creates error nodes from an operator word and a message; the key and the range are left to their
 * setters.
 */
#include "formula/QVExpression_Error.h"

QVExpression_Error::QVExpression_Error(quint32 word, const QString &description)
    : QVExpression(word), mErrorDescription(description)
{
}

std::unique_ptr<QVExpression_Error>
QVExpression_Error::errorExpressionInErrorDescription(quint32 word, const QString &description)
{
    return std::make_unique<QVExpression_Error>(word, description);
}
