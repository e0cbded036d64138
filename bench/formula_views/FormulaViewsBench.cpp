// The formula editor at scale (window layers, offscreen): a keystroke in a
// long formula against a short one, and completion candidates on a list of
// 2,000 columns against 20. Both sides run in the same iterations
// (BenchRatio.h) and do the same work.
#include "../BenchRatio.h"
#include "../BenchWindowMain.h"

#include "formula/QVFunctions.h"
#include "formula/views/QVRelation_TextView.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <memory>
#include <random>

namespace {

// Titles made of syllables, so that their first letters spread as in a real
// list; the same seed gives the same list.
QStringList titles(int count, unsigned seed)
{
    static const char *syllables[] = {"ba", "co", "di", "fa", "ge", "li", "ma", "no", "pa", "qui",
                                      "ra", "so", "tu", "va", "xe", "yo", "za", "en", "or", "hu"};
    std::mt19937 random(seed);
    QStringList result;
    for (int i = 0; i < count; ++i) {
        QString title;
        const int length = 2 + int(random() % 3);
        for (int s = 0; s < length; ++s)
            title += QString::fromLatin1(syllables[random() % 20]);
        title[0] = title[0].toUpper();
        result.append(title + QString::number(i));
    }
    return result;
}

std::unique_ptr<QVList> makeList(const QStringList &names)
{
    auto list = std::make_unique<QVList>();
    QList<quint32> types(names.size(), QVColumn::Number);
    list->addColumnsOfDataTypes(types, names);
    return list;
}

// The pane's answer to each change: whether the text still is the loaded one.
class Owner : public QVRelationTextViewOwner
{
public:
    void qvRelationTextDidChange(QVRelation_TextView &view) override { unchanged = view.isOriginalText(); }
    bool unchanged = true;
};

// A formula of `tokens` references among plain text, about `length` characters long.
QString formula(int length, int tokens, int columns)
{
    QString text;
    const int plain = std::max(1, (length - tokens * 10) / std::max(1, tokens));
    for (int i = 0; i < tokens; ++i) {
        text += QStringLiteral("[Rang %1]").arg(1 + i % columns);
        text += QStringLiteral("+Somme(12;\"abc\";3.5)").left(plain).leftJustified(plain, u'1');
    }
    return text;
}

struct Editor
{
    Editor(const QVList &list, const QString &text)
    {
        view.resize(600, 200);
        view.setList(&list);
        view.setOwnDelegate(&owner);
        view.setFormule(text);
        view.show();
        QTextCursor end(view.document());
        end.movePosition(QTextCursor::End);
        view.setTextCursor(end);
    }
    // A digit typed, then taken back: two keystrokes that leave the text as it was.
    void twoKeystrokes()
    {
        QKeyEvent type(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QCoreApplication::sendEvent(&view, &type);
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &erase);
    }
    Owner owner;
    QVRelation_TextView view;
};

void BM_KeystrokeLongFormulaVsShort(benchmark::State &state)
{
    QVFunctions::sharedManager().loadFunctions();
    const auto list = makeList(titles(100, 1));
    const QString longText = formula(2000, 100, 100);
    const QString shortText = formula(200, 10, 100);
    Editor longEditor(*list, longText);
    Editor shortEditor(*list, shortText);
    QElapsedTimer timer;
    double longSeconds = 0;
    double shortSeconds = 0;
    for (auto _ : state) {
        timer.start();
        for (int i = 0; i < 10; ++i)
            longEditor.twoKeystrokes();
        longSeconds += seconds(timer);
        timer.start();
        for (int i = 0; i < 10; ++i)
            shortEditor.twoKeystrokes();
        shortSeconds += seconds(timer);
    }
    report(state, longSeconds, shortSeconds);
    state.counters["long_chars"] = double(longEditor.view.displayedText().size());
    state.counters["short_chars"] = double(shortEditor.view.displayedText().size());
    state.counters["same_result"] = longEditor.view.storedText() == longText &&
                                            shortEditor.view.storedText() == shortText &&
                                            longEditor.owner.unchanged && shortEditor.owner.unchanged
                                        ? 1
                                        : 0;
}
BENCHMARK(BM_KeystrokeLongFormulaVsShort)->Unit(benchmark::kMillisecond)->UseRealTime();

// One letter's candidates, the whole catalogue included. `letter` "q" finds
// few columns in either list (the range search alone); "m" finds columns in
// proportion to the list's size.
void candidates(benchmark::State &state, const QString &letter)
{
    QVFunctions::sharedManager().loadFunctions();
    const auto large = makeList(titles(2000, 2));
    const auto small = makeList(titles(20, 2));
    QVRelation_TextView largeView;
    QVRelation_TextView smallView;
    largeView.setList(large.get());
    smallView.setList(small.get());
    // The indexes are built once, when the columns are given.
    largeView.qvCompletionItemsForString(letter);
    smallView.qvCompletionItemsForString(letter);
    QElapsedTimer timer;
    double largeSeconds = 0;
    double smallSeconds = 0;
    qsizetype largeCount = 0;
    qsizetype smallCount = 0;
    for (auto _ : state) {
        timer.start();
        for (int i = 0; i < 100; ++i)
            largeCount = largeView.qvCompletionItemsForString(letter).size();
        largeSeconds += seconds(timer);
        timer.start();
        for (int i = 0; i < 100; ++i)
            smallCount = smallView.qvCompletionItemsForString(letter).size();
        smallSeconds += seconds(timer);
    }
    report(state, largeSeconds, smallSeconds);
    state.counters["large_found"] = double(largeCount);
    state.counters["small_found"] = double(smallCount);
}
void BM_CandidatesFewMatches2000Vs20(benchmark::State &state)
{
    candidates(state, QStringLiteral("q"));
}
void BM_CandidatesProportional2000Vs20(benchmark::State &state)
{
    candidates(state, QStringLiteral("m"));
}
// No column title starts with "a", so both lists offer the same functions:
// what is left is the cost of the lookup itself, which the number of columns
// must not change.
void BM_CandidatesSameMatches2000Vs20(benchmark::State &state)
{
    candidates(state, QStringLiteral("a"));
}
BENCHMARK(BM_CandidatesFewMatches2000Vs20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CandidatesProportional2000Vs20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CandidatesSameMatches2000Vs20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}
