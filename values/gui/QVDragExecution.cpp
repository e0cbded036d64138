#include "values/gui/QVDragExecution.h"

namespace QVDragExecution {

namespace {
Runner &installedRunner()
{
    static Runner runner;
    return runner;
}
} // namespace

void setRunner(Runner runner)
{
    installedRunner() = std::move(runner);
}

Qt::DropAction exec(QDrag &drag, Qt::DropActions actions, Qt::DropAction defaultAction)
{
    if (installedRunner())
        return installedRunner()(drag, actions, defaultAction);
    return drag.exec(actions, defaultAction);
}

} // namespace QVDragExecution
