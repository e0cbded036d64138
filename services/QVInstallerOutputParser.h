#pragma once
// Reads the installer's output as it arrives, in chunks that may split a
// line anywhere (even inside a character). Only whole lines are examined,
// the last one when the output ends:
// - "installer:%<fraction>": the progress, fraction x 100; it never goes back;
// - "installer:PHASE:<text>": the text of the phase now running;
// - "installer: Error...": the installation failed; nothing after it is
//   examined, so a later line can neither hide the failure nor move the bar.

#include <QByteArray>
#include <QString>

class QVInstallerOutputParser
{
public:
    // What a chunk changed.
    struct Changes
    {
        bool progress = false;
        bool phase = false;
        bool error = false;
    };

    Changes feed(const QByteArray &chunk);
    // Examines the last line when it has no line end.
    Changes finish();

    double progress() const { return mProgress; } // 0 to 100
    QString phase() const { return mPhase; }
    bool failed() const { return mFailed; }
    QString errorLine() const { return mErrorLine; }

private:
    void examine(const QByteArray &line, Changes &changes);

    QByteArray mPending; // the line not yet ended
    double mProgress = 0;
    QString mPhase;
    bool mFailed = false;
    QString mErrorLine;
};
