/*
 * Routes each beep to the installed beeper, else to the system's; nested counters must be
 * destroyed in reverse order, since each restores the one it found.
 */
#include "values/gui/QVBeep.h"

#include <QApplication>

namespace {

class SystemBeeper : public QVBeeper
{
public:
    void beep() override { QApplication::beep(); }
};

QVBeeper *gCurrentBeeper = nullptr;

} // namespace

QVBeeper &QVBeeper::current()
{
    static SystemBeeper system;
    return gCurrentBeeper ? *gCurrentBeeper : system;
}

void QVBeeper::setCurrent(QVBeeper *beeper)
{
    gCurrentBeeper = beeper;
}

void QVBeep()
{
    QVBeeper::current().beep();
}

QVBeepCounter::QVBeepCounter() : mPrevious(gCurrentBeeper)
{
    setCurrent(this);
}

QVBeepCounter::~QVBeepCounter()
{
    // A beeper installed since then stays in use.
    if (gCurrentBeeper == this)
        setCurrent(mPrevious);
}
