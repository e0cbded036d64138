#pragma once
// What a view can tell of where it is shown.

#include <QSizeF>

class QWidget;

namespace QVViewAdditions {

// The logical resolution, in dots per inch, of the screen the view's window
// is on; 72 by 72 while the view has no window shown anywhere.
QSizeF qvResolution(const QWidget &view);

} // namespace QVViewAdditions
