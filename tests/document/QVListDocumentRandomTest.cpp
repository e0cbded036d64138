// Random sessions on the headless document (see DocumentSessions.h): a few
// hundred seeded sessions of commands, each checked after every command,
// undo and redo, then undone and redone whole. A failing session is shrunk
// to the shortest recipe that still fails, which is printed; recipes found
// so are kept in QVListDocumentUndoRecipesTest.cpp.
//
// QUIREL_DOCUMENT_SESSIONS sets how many sessions run (300 by default);
// QUIREL_DOCUMENT_SESSIONS_FIRST the first seed.
#include "DocumentSessions.h"

#include <gtest/gtest.h>

using namespace DocumentSessions;

namespace {

TEST(ListDocumentRandomSessions, EveryCommandKeepsTheDocumentRightAndEveryStepUndoesExactly)
{
    runRandomSessions(SessionKind::Loose, 300, 5, "QUIREL_DOCUMENT_SESSIONS",
                      "QUIREL_DOCUMENT_SESSIONS_FIRST");
}

} // namespace
