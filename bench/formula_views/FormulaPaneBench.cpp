// Applying a product of two columns from the formula pane of a real window
// to a 1,000,000-row list, against the document's formula command alone on
// the same list. Each side's apply is undone outside the timing, so both
// sides start from the same list every time.
#include "../BenchRatio.h"

#include "app/QVDocumentController.h"
#include "document/QVListDocument.h"
#include "editors/QVEditor_Task.h"
#include "editors/QVEditor_Task_Column_Facette_Formule.h"
#include "formula/QVFunctions.h"
#include "formula/QVRelation.h"
#include "model/QVList.h"
#include "platform/QVUndoManager.h"
#include "values/QVDoubleArray.h"
#include "window/QVDocument.h"

#include <QApplication>
#include <QMainWindow>

#include <memory>

namespace {

// Applies the product of the first two columns to the third in two ways per iteration: through the
// formula pane of a shown window, then by calling commitUseColumnRelation on the same document.
// The order apply, read the last cell, undo matters on both sides, since the undo takes the result
// away and gives the other side the same starting list. Setting the formula and undoing lie
// outside the two timers, whose sums go to report.
constexpr quint32 kRows = 1000000;

std::unique_ptr<QVListDocument> productList()
{
    auto list = std::make_shared<QVList>();
    list->setNumberOfRecordedRows(kRows);
    QVIntegerArray all(kRows);
    // Row r holds r, so the current rows are the recorded ones in their own order.
    for (quint32 r = 0; r < kRows; ++r)
        all.setIntAtLocation(qint32(r), r);
    list->setCurrentRows(all);
    list->setNumberOfDisplayedRows(kRows);
    const auto add = [&](const QString &title, double factor) {
        QVList::ColumnRecord record;
        record.columnType = QVColumn::Number;
        list->addColumnFromDictionary(record);
        record.column->setTitre(title);
        auto cells = std::make_unique<QVDoubleArray>();
        // Values repeat every 1,000 rows. The last row, 999,999, has r % 1000 = 999, which gives a
        // price of 1498.5 and a quantity of 999.
        for (quint32 r = 0; r < kRows; ++r)
            cells->appendDouble(factor * double(r % 1000));
        record.column->changeContenu(std::move(cells));
    };
    add(QStringLiteral("Prix"), 1.5);
    add(QStringLiteral("Qte"), 1);
    // The third column gets a title but no cells here; it is the one the formula fills.
    QVList::ColumnRecord result;
    result.columnType = QVColumn::Number;
    list->addColumnFromDictionary(result);
    result.column->setTitre(QStringLiteral("Total"));
    auto document = std::make_unique<QVListDocument>(list);
    document->updateTableView(true);
    return document;
}

void BM_PaneApplyProductVsCommandAlone(benchmark::State &state)
{
    QVFunctions::sharedManager().loadFunctions();
    QVEditor_Task::installFactory();
    QVDocumentController::Opening opening;
    opening.document = productList();
    QVDocument window(std::move(opening));
    window.mainWindow().resize(1100, 700);
    window.showWindow();
    window.showTaskEditor(QStringLiteral("1"));
    auto *editor = qobject_cast<QVEditor_Task *>(window.qvEditor());
    // The document was moved into the window with the opening, so from here on it is reached
    // through the window.
    QVListDocument &core = window.listDocument();
    const QVList &list = core.list();
    // The lookup goes by identifier, not title: the columns added first, second and third answer
    // to "Rang 1", "Rang 2" and "Rang 3", the names the formula uses as well.
    const quint32 total = list.indexOfColumnWithIdentifier(QStringLiteral("Rang 3"));
    QVDocumentSelection selection;
    selection.columns = {int(total)};
    core.selectAndAnnounce(selection);
    // Lets events queued by the selection run before the facet is chosen.
    QCoreApplication::processEvents();
    editor->columnFacetteTableView().selectRow(int(QVEditor_Task_Column_Facette::kFormule) - 1);
    // The cast gives null when the editor shown is not the formula one; same then starts out
    // false.
    auto *pane = dynamic_cast<QVEditor_Task_Column_Facette_Formule *>(editor->columnFacetteEditor());
    const QString formula = QStringLiteral("[Rang 1]*[Rang 2]");

    QElapsedTimer timer;
    double paneSeconds = 0;
    double commandSeconds = 0;
    bool same = pane != nullptr;
    for (auto _ : state) {
        if (!pane)
            break;
        pane->relationText().setFormule(formula);
        pane->relationText().setOriginalText(QString());
        timer.start();
        const bool applied = pane->applyRelationAction();
        paneSeconds += seconds(timer);
        const double byPane =
            list.columnAtIndex(total)->contenu()->objectValueAtLocation(kRows - 1).toDouble();
        core.undoManager().undo();

        // A new relation for each round, built before the timer starts so that only the commit is
        // timed.
        auto relation = std::make_shared<QVRelation>();
        relation->setFormule(formula);
        timer.start();
        core.commitUseColumnRelation(total, relation);
        commandSeconds += seconds(timer);
        const double byCommand =
            list.columnAtIndex(total)->contenu()->objectValueAtLocation(kRows - 1).toDouble();
        core.undoManager().undo();
        // The last row must be 1498.5 * 999 = 1497001.5. Every step of that product is exact in a
        // double, so comparing with == is sound.
        same = same && applied && byPane == byCommand && byPane == 1.5 * 999 * 999;
    }
    report(state, paneSeconds, commandSeconds);
    state.counters["same_result"] = same ? 1 : 0;
}
// The time the benchmark itself prints spans the undos as well; the two sides' own figures come
// from the timer.
BENCHMARK(BM_PaneApplyProductVsCommandAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
