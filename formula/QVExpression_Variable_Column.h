#pragma once
// A column named by a formula: the column's permanent identifier ("Rang 3"),
// which is what the formula stores, and its title when the formula was
// compiled, which is what the formula editor shows.

#include <QString>

class QVExpression_Variable_Column
{
public:
    QVExpression_Variable_Column() = default;
    QVExpression_Variable_Column(const QString &identifier, const QString &title)
        : mIdentifier(identifier), mTitle(title)
    {
    }
    static QVExpression_Variable_Column variableWithIdentifierInTitle(const QString &identifier,
                                                                      const QString &title)
    {
        return QVExpression_Variable_Column(identifier, title);
    }

    QString identifier() const { return mIdentifier; }
    void setIdentifier(const QString &identifier) { mIdentifier = identifier; }
    QString title() const { return mTitle; }
    void setTitle(const QString &title) { mTitle = title; }

    bool operator==(const QVExpression_Variable_Column &) const = default;

private:
    QString mIdentifier;
    QString mTitle;
};
