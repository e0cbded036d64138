/*
 * Buffers raw bytes until a newline closes a line, then matches the line's prefix and records
 * progress, phase or failure in members that outlive the call; the returned flags tell the caller
 * which of them to read again. Bytes are decoded only once a line is whole, so a UTF-8 character
 * split between two chunks is joined first.
 */
#include "services/QVInstallerOutputParser.h"

#include <cmath>

QVInstallerOutputParser::Changes QVInstallerOutputParser::feed(const QByteArray &chunk)
{
    Changes changes;
    mPending += chunk;
    qsizetype start = 0;
    for (qsizetype end; (end = mPending.indexOf('\n', start)) >= 0; start = end + 1)
        examine(mPending.mid(start, end - start), changes);
    mPending.remove(0, start);
    return changes;
}

QVInstallerOutputParser::Changes QVInstallerOutputParser::finish()
{
    Changes changes;
    if (!mPending.isEmpty())
        examine(mPending, changes);
    mPending.clear();
    return changes;
}

void QVInstallerOutputParser::examine(const QByteArray &bytes, Changes &changes)
{
    if (mFailed)
        return;
    QString line = QString::fromUtf8(bytes);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.startsWith(QLatin1String("installer:%"))) {
        bool ok = false;
        // The 11 characters skipped are the prefix, so "installer:%0.25" gives 25.
        const double value = line.mid(11).trimmed().toDouble(&ok) * 100;
        if (ok && std::isfinite(value) && value > mProgress) {
            mProgress = std::min(value, 100.0);
            changes.progress = true;
        }
    } else if (line.startsWith(QLatin1String("installer:PHASE"))) {
        mPhase = line.mid(16);
        changes.phase = true;
    } else if (line.startsWith(QLatin1String("installer: Error"))) {
        mFailed = true;
        mErrorLine = line;
        changes.error = true;
    }
}
