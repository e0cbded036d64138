#pragma once
// Small behaviours every window of the program shares.

#include <functional>

class QWidget;

namespace QVWindowAdditions {

// Escape closes a window that is not a dialog (a dialog's Escape already
// cancels it): `cancel` runs when given, else the window is closed as by
// its close box (so that it may still refuse). Escape that a control of the
// window uses itself (an open list, an edit in a table) stays the control's.
void closeOnEscape(QWidget *window, std::function<void()> cancel = {});

// After a text of the window changed (a message that wraps), the window
// grows to show all of its lines; it never shrinks here.
void growToFitContents(QWidget *window);

} // namespace QVWindowAdditions
