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
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("QUIREL_EXACT_REDO_SESSIONS", &ok);
    const quint32 sessions = ok && asked > 0 ? quint32(asked) : 30;
    const quint32 first = quint32(qMax(1, qEnvironmentVariableIntValue("QUIREL_EXACT_REDO_SESSIONS_FIRST")));
    int failures = 0;
    for (quint32 seed = first; seed < first + sessions && failures < 3; ++seed) {
        const std::vector<Action> actions = randomActions(seed, 40, SessionKind::ExactRedo);
        const std::optional<Failure> failure = runSession(seed, actions, SessionKind::ExactRedo);
        if (!failure)
            continue;
        const std::vector<Action> recipe = shrink(seed, actions, SessionKind::ExactRedo);
        const std::optional<Failure> shrunk = runSession(seed, recipe, SessionKind::ExactRedo);
        ADD_FAILURE() << "seed " << seed << ", recipe {" << describe(recipe).toStdString() << "}\n"
                      << (shrunk ? shrunk->message : failure->message).toStdString();
        ++failures;
    }
}

} // namespace
