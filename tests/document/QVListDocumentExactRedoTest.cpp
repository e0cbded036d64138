// Random sessions of the exact-redo kind (see DocumentSessions.h): sorts,
// searches, edits, formula changes, breaks inserted and deleted, rows and
// columns, undo and redo, with many refreshes of the rows between them.
// After the last action everything is undone, then redone: each redo must
// give back the whole visible state as it was when its step was first
// done. A failing session is shrunk and printed as a recipe.
//
// QUIREL_EXACT_REDO_SESSIONS sets how many sessions run (30 by default);
// QUIREL_EXACT_REDO_SESSIONS_FIRST the first seed.
#include "DocumentSessions.h"

#include <gtest/gtest.h>

using namespace DocumentSessions;

namespace {

TEST(ListDocumentExactRedo, RedoingGivesBackWhatEachStepFirstLeftWhateverWasRefreshedSince)
{
    runRandomSessions(SessionKind::ExactRedo, 30, 3, "QUIREL_EXACT_REDO_SESSIONS",
                      "QUIREL_EXACT_REDO_SESSIONS_FIRST");
}

} // namespace
