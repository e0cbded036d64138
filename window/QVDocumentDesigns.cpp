// The document's controllers of its label and record-sheet designs.
#include "window/QVDocument.h"

#include "designs/QVDesignController.h"

QVDesignController *QVDocument::designController(quint32 family) const
{
    const auto found = mDesignControllers.find(family);
    // An unknown family gives null, and so does a stored object that is not a QVDesignController.
    return found == mDesignControllers.end() ? nullptr
                                             : qobject_cast<QVDesignController *>(found->second.data());
}

void QVDocument::setDesignController(quint32 family, QVDesignController *controller)
{
    // Replaces the family's former entry; a null controller stays as an entry that looks up as
    // null.
    mDesignControllers[family] = controller;
}
