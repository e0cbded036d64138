#pragma once
// The built-in label designs: the bundle resource "QVLabel.plist", or
// "QVLabel_Letter.plist", the same designs on US Letter sheets of labels,
// where new pages are Letter (see QVBuiltInDesigns).

#include "model/QVBuiltInDesigns.h"
#include "model/QVLabelStore.h"

using QVBuiltInLabels = QVBuiltInDesigns<QVLabelStore>;
