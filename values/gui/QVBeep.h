#pragma once
// The system beep, the program's only answer to a refused key, edit or find.
// Code calls QVBeep(); the sound comes from the beeper in use, which tests
// replace with one that counts.

class QVBeeper
{
public:
    virtual ~QVBeeper() = default;
    virtual void beep() = 0;

    // The beeper in use: the system's (QApplication::beep) unless another is installed.
    static QVBeeper &current();
    // Makes `beeper` (not owned) the one in use; null restores the system's.
    static void setCurrent(QVBeeper *beeper);
};

// Sounds the beep of the beeper in use.
void QVBeep();

// A beeper that only counts; it installs itself while it lives, so a test
// declares one and reads the count.
class QVBeepCounter : public QVBeeper
{
public:
    QVBeepCounter();
    ~QVBeepCounter() override;
    QVBeepCounter(const QVBeepCounter &) = delete;
    QVBeepCounter &operator=(const QVBeepCounter &) = delete;

    void beep() override { ++mCount; }
    int count() const { return mCount; }
    void reset() { mCount = 0; }

private:
    int mCount = 0;
    QVBeeper *mPrevious = nullptr;
};
