#pragma once
// The built-in record-sheet designs: the bundle resource "QVSheet.plist",
// or "QVSheet_Letter.plist", the same designs on US Letter, where new
// pages are Letter (see QVBuiltInDesigns).

#include "model/QVBuiltInDesigns.h"
#include "model/QVSheetStore.h"

using QVBuiltInSheets = QVBuiltInDesigns<QVSheetStore>;
