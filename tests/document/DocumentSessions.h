#pragma once
// Sessions of commands on the headless document, checked after every
// command, undo and redo: a list of every column type with formula columns
// (some reading the previous row or the row number), cell commits, sorts
// with breaks, searches, quick searches and refreshes (which rebuild the rows
// and are not undoable), hand-inserted breaks added and deleted, formula
// changes, column commands (widths, alignments, moves, locks, new
// columns); rows added and deleted (break rows with them), cells cleared,
// break rows and data rows hidden and shown, and breaks inserted around the
// selection.
//
// After each command the document must be right in itself: every formula
// cell of a displayed row holds what the formula gives there, and so does
// every cell of a formula that reads its own row only, shown or not; totals
// and break values are what recomputing them gives; each break row names a
// line, none twice; the computed-breaks flag says whether a subtotal or
// running-sum row shows; every column's index is in order, equal values by
// stored row. Right after a refresh the data rows follow the sort, equal keys
// by stored row.
//
// Undo and redo must be exact: undoing a step gives back what was shown
// before it (every stored cell, the displayed rows by identity, break lines
// and their values, totals, every cell of the rows shown, the sort and the
// search), and redoing it what it showed when first done, whatever rebuilt
// the rows in between (a refresh, a quick search) as long as the rows would
// be made the same way: under another quick search than the one the step
// saw, only the stored data cells and formulas must come back, and the
// document must still be right in itself.
//
// The two kinds of session differ by the commands they draw: the exact-redo
// kind refreshes more often and uses tasks.
#include "document/QVListDocument.h"

#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"
#include "model/QVColumnOrder.h"
#include "model/QVList.h"
#include "platform/QVUndoManager.h"
#include "values/QVDateArray.h"

#include <QLocale>
#include <QRandomGenerator>

#include <cmath>
#include <functional>
#include <iterator>
#include <optional>

namespace DocumentSessions {

using namespace QVListFixtures;

enum class Op
{
    Edit,
    Sort,
    Search,
    QuickSearch,
    Refresh,
    AddBreak,
    DeleteBreak,
    Formula,
    AddRows,
    DeleteRows,
    Clear,
    HideBreaks,
    HideDatas,
    InsertBreaks,
    Undo,
    Redo,
    Column,
    Task
};

// What each number means depends on the command; each is taken modulo what
// the document offers when the command runs, so that a recipe stays valid
// when commands are taken out of it.
struct Action
{
    Op op;
    quint32 a = 0;
    quint32 b = 0;
    quint32 c = 0;
};

// Where and how a session went wrong.
struct Failure
{
    std::size_t step = 0; // the action, or the count of actions for the final undo and redo
    QString message;
};

inline QString describe(const Action &action)
{
    static const char *const names[] = {"Edit",     "Sort",        "Search",    "QuickSearch",  "Refresh",
                                        "AddBreak", "DeleteBreak", "Formula",   "AddRows",      "DeleteRows",
                                        "Clear",    "HideBreaks",  "HideDatas", "InsertBreaks", "Undo",
                                        "Redo",     "Column",      "Task"};
    return QStringLiteral("{Op::%1, %2, %3, %4}")
        .arg(QLatin1String(names[int(action.op)]))
        .arg(action.a)
        .arg(action.b)
        .arg(action.c);
}

inline QString describe(const std::vector<Action> &actions)
{
    QStringList parts;
    for (const Action &action : actions)
        parts << describe(action);
    return parts.join(QStringLiteral(", "));
}

// The commands a session draws (see above).
enum class SessionKind
{
    Loose,
    ExactRedo
};

// The actions of a random session.
inline std::vector<Action> randomActions(quint32 seed, std::size_t count,
                                         SessionKind kind = SessionKind::Loose)
{
    QRandomGenerator random(seed * 7919u + 17u);
    // Weights of the commands, in the order of Op: an exact-redo session
    // refreshes more often and uses tasks.
    static const int looseWeights[] = {24, 8, 7, 8, 4, 12, 8, 10, 9, 8, 5, 3, 2, 5, 15, 7, 10, 0};
    static const int exactWeights[] = {24, 8, 7, 5, 12, 12, 8, 10, 9, 8, 5, 3, 2, 5, 15, 7, 10, 6};
    const int *weights = kind == SessionKind::ExactRedo ? exactWeights : looseWeights;
    int total = 0;
    for (std::size_t op = 0; op < std::size(looseWeights); ++op)
        total += weights[op];
    std::vector<Action> actions;
    for (std::size_t i = 0; i < count; ++i) {
        int pick = int(random.bounded(total));
        int op = 0;
        while (pick >= weights[op])
            pick -= weights[op++];
        actions.push_back({Op(op), random.generate(), random.generate(), random.generate()});
    }
    return actions;
}

class Session
{
public:
    explicit Session(quint32 seed);

    // Runs the action and checks the document; the failure, if any.
    std::optional<QString> perform(const Action &action);
    // Undoes every step, then redoes every step, checking each.
    std::optional<QString> undoAndRedoEverything();

    QVListDocument &document() { return mDoc; }
    QVList &list() { return mList; }

private:
    // What a formula of the pools computes at a stored row.
    struct Row
    {
        qint32 stored = 0;
        double previous = 0; // the own value at the data row displayed above; 0 without one
        qint32 number = 0;   // the row number among the displayed data rows
    };
    struct Kind
    {
        bool readsOrder = false; // the previous row or the row number
        std::vector<QVColumnPtr> reads;
        std::function<QVariant(const Row &)> value;
    };
    struct Record
    {
        QString before, after;           // everything
        QString dataBefore, dataAfter;   // data cells and formulas
        QString quickBefore, quickAfter; // the quick search that filtered the rows
    };

    void addKind(const QString &text, bool readsOrder, std::vector<QVColumnPtr> reads,
                 std::function<QVariant(const Row &)> value);
    const Kind *kindOf(const QVColumn &column) const;
    bool isOrderDependent(const QVColumn &column) const;
    double number(const QVColumnPtr &column, qint32 row) const;
    QString text(const QVColumnPtr &column, qint32 row) const;

    // Runs the command; true when it registered an undo step, nothing when
    // it rebuilt the rows without one, false otherwise.
    std::optional<bool> command(const Action &action);
    bool edit(const Action &action);
    std::optional<bool> sort(const Action &action);
    bool search(const Action &action);
    void quickSearch(const Action &action);
    bool addBreak(const Action &action);
    bool deleteBreak(const Action &action);
    bool changeFormula(const Action &action);
    // A column command: a width, an alignment, a move, a lock or a new column.
    bool changeColumns(const Action &action);
    bool addRows(const Action &action);
    bool deleteRows(const Action &action);
    bool clear(const Action &action);
    bool insertBreaks(const Action &action);
    // A task saved, used or applied again, or another display type.
    std::optional<bool> task(const Action &action);
    std::optional<QString> travel(bool back);
    // The quick search as it filters the rows: empty when it keeps them all.
    QString quickSearchInForce();

    QString snapshot() const;
    QString dataSnapshot() const;
    std::optional<QString> check() const;
    std::optional<QString> checkFormulas() const;
    std::optional<QString> checkSortOrder() const;
    std::optional<QString> checkTotalsAndBreaks();

    Language mEnglish{QStringLiteral("English")};
    QVListDocument mDoc;
    QVList &mList;
    QRandomGenerator mRandom;
    QVColumnPtr mA, mB, mT, mD, mF1, mF2, mF3, mS1, mS2;
    std::vector<QVColumnPtr> mColumns;                          // every column, dependencies first
    std::vector<std::pair<QVColumnPtr, QStringList>> mFormulas; // the texts each column may get
    QHash<QString, Kind> mKinds;
    std::vector<Record> mUndo;
    std::vector<Record> mRedo;
    bool mRefreshed = false;         // the last command rebuilt the rows
    std::optional<QString> mFailure; // found by the command itself
};

// Runs the actions in a new session of the seed, then undoes and redoes
// everything; the first failure.
std::optional<Failure> runSession(quint32 seed, const std::vector<Action> &actions);

// The shortest sub-list of the actions that still fails, taking out one
// action at a time.
std::vector<Action> shrink(quint32 seed, std::vector<Action> actions);

// Runs random sessions of 40 actions, one per seed, and reports each that
// fails (at most `failures` of them) with its shrunk recipe. The number of
// sessions and the first seed may be set by the environment variables named.
void runRandomSessions(SessionKind kind, quint32 sessions, int failures, const char *sessionsVariable,
                       const char *firstSeedVariable);

} // namespace DocumentSessions
