#pragma once
// The user's favourite record-sheet designs, shared by every document: the
// file named by the localized "QVSheets.plist" in the personal favourites
// folder (see QVPreferredDesigns), in file order.

#include "model/QVPreferredDesigns.h"
#include "model/QVSheetStore.h"

using QVPreferredSheets = QVPreferredDesigns<QVSheetStore>;
