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
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("QUIREL_DOCUMENT_SESSIONS", &ok);
    const quint32 sessions = ok && asked > 0 ? quint32(asked) : 300;
    const quint32 first = quint32(qMax(1, qEnvironmentVariableIntValue("QUIREL_DOCUMENT_SESSIONS_FIRST")));
    int failures = 0;
    for (quint32 seed = first; seed < first + sessions && failures < 5; ++seed) {
        const std::vector<Action> actions = randomActions(seed, 40);
        const std::optional<Failure> failure = runSession(seed, actions);
        if (!failure)
            continue;
        const std::vector<Action> recipe = shrink(seed, actions);
        const std::optional<Failure> shrunk = runSession(seed, recipe);
        ADD_FAILURE() << "seed " << seed << ", recipe {" << describe(recipe).toStdString() << "}\n"
                      << (shrunk ? shrunk->message : failure->message).toStdString();
        ++failures;
    }
}

} // namespace
