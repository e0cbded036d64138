/*
 * Runs a drag through the installed runner, or through QDrag's own loop when none is set, and
 * remembers the drag's source for just that time.
 */
#include "values/gui/QVDragExecution.h"

#include <QPointer>

namespace QVDragExecution {

namespace {

Runner &installedRunner()
{
    static Runner runner;
    return runner;
}

QPointer<QObject> &runningSource()
{
    static QPointer<QObject> source;
    return source;
}

} // namespace

void setRunner(Runner runner)
{
    installedRunner() = std::move(runner);
}

Qt::DropAction exec(QDrag &drag, Qt::DropActions actions, Qt::DropAction defaultAction)
{
    // The previous source is put back afterwards, so a drag started inside another leaves the
    // outer one's source in place. The QPointer turns null if the source is deleted during the
    // drag.
    const QPointer<QObject> outer = runningSource();
    runningSource() = drag.source();
    const Qt::DropAction done = installedRunner() ? installedRunner()(drag, actions, defaultAction)
                                                  : drag.exec(actions, defaultAction);
    runningSource() = outer;
    return done;
}

QObject *runningDragSource()
{
    return runningSource();
}

} // namespace QVDragExecution
