#pragma once
// Work split into pieces that run side by side, for the long jobs: the
// import, the export, the file parser's counts. The calling thread takes the
// first piece itself, the others run on a QThreadPool of the job's own,
// whose threads end with the job: the memory their allocations kept goes
// with them, and a job that itself runs on the application's pool never
// waits for a thread of that pool.

#include <QtGlobal>

#include <functional>

class QVParallel
{
public:
    // The pieces worth making of a job of `size` units: one below
    // `threshold`, else as many as the machine runs threads, at most `most`.
    static int piecesFor(quint64 size, quint64 threshold, int most);

    // Runs work(0) .. work(count - 1), side by side, and returns once all
    // have run.
    static void forEach(int count, const std::function<void(int)> &work);
};
