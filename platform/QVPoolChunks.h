#pragma once
// Short work split into chunks that the calling thread and the free threads
// of the application's pool take in turn, for jobs that last milliseconds
// (an edit's recomputation): starting threads of a pool of their own would
// cost a good part of that. Only threads free at once are asked, and the
// calling thread takes chunks too, so the work never waits for a thread the
// pool is busy with, nor for one the machine has not run yet; a chunk is
// taken by whoever is free first, so a thread the machine stops slows the
// job by one chunk at most. The work must not allocate much: the pool's
// threads live on after it.

#include <QtGlobal>

#include <functional>

class QVPoolChunks
{
public:
    // The pool's threads worth asking for a job (at most `most`): none on a
    // machine that runs one thread at a time.
    static int helpersFor(int most);

    // Runs work(0) .. work(count - 1), each once, on the calling thread and
    // at most `helpers` threads of the application's pool; returns once all
    // have run.
    static void run(int count, int helpers, const std::function<void(int)> &work);
};
