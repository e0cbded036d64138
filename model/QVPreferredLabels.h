#pragma once
// The user's favourite label designs, shared by every document: the file
// named by the localized "QVLabels.plist" in the personal favourites
// folder (see QVPreferredDesigns), in file order.

#include "model/QVLabelStore.h"
#include "model/QVPreferredDesigns.h"

using QVPreferredLabels = QVPreferredDesigns<QVLabelStore>;
