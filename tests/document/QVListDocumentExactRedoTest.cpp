// Random sessions of the exact-redo kind (see DocumentSessions.h): sorts,
// searches, quick searches, edits, formula changes (some reading the
// previous row or the row number), breaks inserted and deleted by hand
// (page breaks among them), rows and columns, tasks, undo and redo, with
// many refreshes of the rows between them. Each undo must give back the
// whole visible state as it was before its step, and each redo as it was
// when its step was first done, whatever was refreshed in between, under
// the same quick search. After the last action everything is undone, then
// redone. A failing session is shrunk and printed as a recipe.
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
