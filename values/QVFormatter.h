#pragma once
// Turns cell values into text and back. The value arrays only need the first
// half to render a cell; the concrete formatters (numbers, dates, durations)
// implement both.

#include <QString>
#include <QVariant>

class QVFormatter
{
public:
    virtual ~QVFormatter() = default;

    // The text shown for a value (a number, a date, a string ...).
    virtual QString stringForObjectValue(const QVariant &value) const = 0;

    // Reads text typed by the user. A formatter that cannot read anything
    // refuses every text; `error` (when given) receives the reason.
    virtual bool getObjectValueForString(QVariant *out, const QString &text, QString *error) const
    {
        Q_UNUSED(text);
        if (out)
            *out = QVariant();
        if (error)
            error->clear();
        return false;
    }
};
