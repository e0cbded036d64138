#pragma once
// One copied cell: the text it showed, and its number and date where it has
// them. A cell of text reads its number or date from its text when a paste
// or the archive wants one (`readsText`), not when it is copied.
#include <QDateTime>
#include <QString>

#include <optional>

struct QVCopiedCell
{
    QString text;
    std::optional<double> number;
    QDateTime date;
    bool readsText = false;
};
