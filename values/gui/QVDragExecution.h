#pragma once
// Runs a drag started by the program's lists and token fields. Tests
// replace the runner: the offscreen platform has no drag loop of its own,
// so a test's runner carries the drag's data to the target as the window
// system would, enter, move and drop.

#include <QDrag>

#include <functional>

namespace QVDragExecution {

using Runner =
    std::function<Qt::DropAction(QDrag &drag, Qt::DropActions actions, Qt::DropAction defaultAction)>;
// Null restores QDrag's own loop.
void setRunner(Runner runner);
Qt::DropAction exec(QDrag &drag, Qt::DropActions actions, Qt::DropAction defaultAction);
// The widget a drag run by exec started from, while it runs (null
// otherwise): what a target of this program asks when the window system
// does not say (a test's runner, which carries the data itself).
QObject *runningDragSource();

} // namespace QVDragExecution
