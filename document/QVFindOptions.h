#pragma once
// The find and replace bar's settings, which the headless document's find
// and replace read. Modes: 0 the cell text equals the find text, 1 begins
// with it, 2 ends with it, 3 contains it.
#include <QString>

struct QVFindOptions
{
    enum Mode : quint32
    {
        Equals = 0,
        BeginsWith = 1,
        EndsWith = 2,
        Contains = 3
    };

    QString findText;
    QString replaceText;
    quint32 mode = Equals;
    bool caseInsensitive = true;
};
