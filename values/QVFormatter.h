#pragma once
// What every formatter of the program answers: the text of a cell value and
// the value of a typed text.

#include <QString>
#include <QVariant>

class QVFormatter
{
public:
    virtual ~QVFormatter() = default;
    virtual QString stringForObjectValue(const QVariant &value) const = 0;
    virtual bool getObjectValueForString(QVariant *out, const QString &text, QString *error) const = 0;
};
