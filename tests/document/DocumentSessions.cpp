/*
 * Drives a list document through pseudo-random commands and compares it with a small model of what
 * it should hold. A session builds its list from a seed, and perform then runs one action at a
 * time: it takes snapshots, runs the command, records the undo step and checks rows, formulas,
 * sort order, totals and breaks. Undo and redo pop those records and compare the document with the
 * snapshots in them. runSession replays a list of actions and ends by undoing and redoing
 * everything, and shrink relies on that replay to cut a failing list down. The seed and the
 * actions must therefore decide everything a session does.
 */
#include "DocumentSessions.h"

#include "model/QVQuickSearchItem.h"
#include "model/QVTask.h"

#include <gtest/gtest.h>

namespace DocumentSessions {

namespace {

// NaN stands for an empty number cell. It is unequal even to itself, so compare through sameNumber
// and test with std::isnan.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The addition and subtraction of formulas: an empty operand counts as
// nothing, not as a number.
double plus(double x, double y)
{
    // With both operands empty this returns y, which is NaN, so the result stays empty.
    return std::isnan(x) ? y : std::isnan(y) ? x : x + y;
}

double minus(double x, double y)
{
    // An empty x with a number y gives the negated y, so empty minus 2 is -2. Writing 0.0 - y
    // yields plain zero for a y of 0, where -y would yield negative zero.
    return std::isnan(y) ? x : std::isnan(x) ? 0.0 - y : x - y;
}

// Two empty values count as equal, which == alone would deny. There is no tolerance: the model
// functions have to reach the very same double as the formula.
bool sameNumber(double x, double y)
{
    return (std::isnan(x) && std::isnan(y)) || x == y;
}

// The shortest text that reads back as the same double keeps numbers of different value apart, so
// comparing snapshots as text loses no precision.
QString numberText(double value)
{
    return std::isnan(value) ? QStringLiteral("-")
                             : QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The row is a stored row, not a display position. Dates are written as their time interval, with
// the same precision as numbers, and texts are quoted so that neighbouring cells in a joined line
// stay apart.
QString cellText(const QVColumn &column, quint32 row)
{
    const QVariant value = column.objectValueAtLocation(row);
    switch (column.type()) {
    case QVColumn::Number:
        return numberText(value.toDouble());
    case QVColumn::Date:
        return numberText(QVDateArray::timeIntervalFromDateTime(value.toDateTime()));
    default:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    }
}

// Serves totals and break values, where the variant itself has to tell its type. An invalid
// variant reads nil without quotes and so differs from a text that says nil.
QString valueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
        return numberText(value.toDouble());
    case QMetaType::QDateTime:
        return numberText(QVDateArray::timeIntervalFromDateTime(value.toDateTime()));
    case QMetaType::UnknownType:
        return QStringLiteral("nil");
    default:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    }
}

// The address comes first on purpose: after an undo the snapshot must show the very same break
// line object, not just an equal one. Such texts can be compared only within one session.
QString lineText(const QVBreakLine &line)
{
    QStringList values;
    for (auto it = line.breakValues().begin(); it != line.breakValues().end(); ++it)
        values << it.key() + QLatin1Char('=') + valueText(it.value());
    return QStringLiteral("line %1 mask %2 level %3 [%4]")
        .arg(quintptr(&line), 0, 16)
        .arg(line.breakMask())
        .arg(line.breakLevel())
        .arg(values.join(QLatin1Char(' ')));
}

// Compares line by line and reports the first pair that differs, with (nothing) for a side that
// has run out. Three lines against two equal ones report the third as expected and (nothing) as
// got. Equal texts give a null string.
QString firstDifference(const QString &expected, const QString &actual)
{
    const QStringList a = expected.split(QLatin1Char('\n'));
    const QStringList b = actual.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = i < a.size() ? a[i] : QStringLiteral("(nothing)");
        const QString y = i < b.size() ? b[i] : QStringLiteral("(nothing)");
        if (x != y)
            return QStringLiteral("expected  %1\n     got  %2").arg(x, y);
    }
    return QString();
}

} // namespace

// Makes 6 to 16 rows, so seed 25 gives 6 + 25 % 11 = 9. mList takes its value from mDoc, so mDoc
// has to be initialised first. The checks read through mList what the commands did through mDoc.
Session::Session(quint32 seed)
    : mDoc(std::shared_ptr<QVList>(listWithRows(6 + seed % 11).release())), mList(mDoc.editableList()),
      mRandom(seed)
{
    const quint32 rows = mList.numberOfRecordedRows();
    // Few distinct values, so that sort keys tie.
    const QVariantList numbers{-3.0, 0.0, 1.0, 2.0, 2.0, 2.5, 7.0, kNone};
    const QVariantList texts{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("Beta"),
                             QStringLiteral("gamma"), QString()};
    const QVariantList dates{day(2024, 1, 5), day(2024, 3, 1), day(2023, 12, 31), QVariant()};
    QVariantList a, b, t, d;
    // The four draws of a row come in a fixed order from the seeded generator. Adding, removing or
    // reordering a draw changes the cells of every seed, and recorded recipes no longer reproduce.
    for (quint32 r = 0; r < rows; ++r) {
        a << numbers[mRandom.bounded(int(numbers.size()))];
        b << numbers[mRandom.bounded(int(numbers.size()))];
        t << texts[mRandom.bounded(int(texts.size()))];
        d << dates[mRandom.bounded(int(dates.size()))];
    }
    mA = addColumn(mList, QVColumn::Number, a);
    mB = addColumn(mList, QVColumn::Number, b);
    mT = addColumn(mList, QVColumn::Text, t);
    mD = addColumn(mList, QVColumn::Date, d);
    // These five start without cells of their own; the formulas committed at the end of the
    // constructor fill them.
    mF1 = addColumn(mList, QVColumn::Number, {});
    mF2 = addColumn(mList, QVColumn::Number, {});
    mF3 = addColumn(mList, QVColumn::Number, {});
    mS1 = addColumn(mList, QVColumn::Text, {});
    mS2 = addColumn(mList, QVColumn::Text, {});
    // The order matters to recipes, because edit picks its column by position among these. Columns
    // that changeColumns inserts later are not added, so their cells are neither checked nor put
    // in the snapshots.
    mColumns = {mA, mB, mT, mD, mF1, mF2, mF3, mS1, mS2};
    const auto index = [this](const QVColumnPtr &column) { return visibleIndex(mList, column); };
    // Different total types are set so that checkTotalsAndBreaks recomputes sums, an average, a
    // count, a title and formula totals together.
    mList.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, index(mA));
    mList.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalAverage, index(mB));
    mList.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalTitle, index(mT));
    mList.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalCount, index(mD));
    mList.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalFormula, index(mF1));
    mList.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, index(mF2));
    mList.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalFormula, index(mF3));

    // The formulas each column may get; each reads only columns before it.
    const auto n = [this](const QVColumnPtr &column, const Row &row) { return number(column, row.stored); };
    const QString A = refOf(mA), B = refOf(mB), T = refOf(mT), F1 = refOf(mF1), F2 = refOf(mF2),
                  S1 = refOf(mS1);
    // The key must be exactly the text that the compiled formula gives back, since kindOf looks it
    // up by that. The flag is true where the text itself uses Row() or Previous().
    addKind(QStringLiteral("Row()*3"), true, {}, [](const Row &row) { return row.number * 3.0; });
    addKind(QStringLiteral("Previous()+1"), true, {}, [](const Row &row) { return plus(row.previous, 1); });
    // Multiplying needs no helper like plus: NaN times 2 stays NaN, so an empty operand gives an
    // empty result.
    addKind(A + "*2", false, {mA}, [n, this](const Row &row) { return n(mA, row) * 2; });
    // A running sum in display order. After a value of 1, an empty cell keeps 1 and a following 2
    // gives 3.
    addKind("Previous()+" + A, true, {mA},
            [n, this](const Row &row) { return plus(row.previous, n(mA, row)); });
    addKind(A + "+" + B, false, {mA, mB}, [n, this](const Row &row) { return plus(n(mA, row), n(mB, row)); });
    addKind(B + "-" + A, false, {mA, mB},
            [n, this](const Row &row) { return minus(n(mB, row), n(mA, row)); });
    addKind("Previous()+" + F1, true, {mF1},
            [n, this](const Row &row) { return plus(row.previous, n(mF1, row)); });
    // The flag is false although mF1 may follow the display order through the columns it reads. It
    // describes this text alone; isOrderDependent follows the reads.
    addKind(F1 + "*2", false, {mF1}, [n, this](const Row &row) { return n(mF1, row) * 2; });
    addKind(QStringLiteral("Row()"), true, {}, [](const Row &row) { return double(row.number); });
    addKind(F2 + "*2", false, {mF2}, [n, this](const Row &row) { return n(mF2, row) * 2; });
    addKind("Concat(" + T + ";\"-x\")", false, {mT},
            [this](const Row &row) { return QVariant(text(mT, row.stored) + QStringLiteral("-x")); });
    addKind("Concat(" + S1 + ";Text(Row()))", true, {mS1},
            [this](const Row &row) { return QVariant(text(mS1, row.stored) + QString::number(row.number)); });
    addKind("Concat(" + T + ";\"!\")", false, {mT},
            [this](const Row &row) { return QVariant(text(mT, row.stored) + QStringLiteral("!")); });
    // The first choice of each column is its starting formula, and an empty text means no formula,
    // so mA and mB begin as plain data. Each text needs its addKind above: without one kindOf
    // returns null and checkFormulas passes over the column.
    mFormulas = {
        {mA, {QString(), QStringLiteral("Row()*3"), QStringLiteral("Previous()+1")}},
        {mB, {QString(), A + "*2", "Previous()+" + A}},
        {mF1, {A + "*2", A + "+" + B, B + "-" + A, QString()}},
        {mF2, {"Previous()+" + A, "Previous()+" + F1, F1 + "*2", QString()}},
        {mF3, {QStringLiteral("Row()"), F2 + "*2", QString()}},
        {mS1, {"Concat(" + T + ";\"-x\")", QString()}},
        {mS2, {"Concat(" + S1 + ";Text(Row()))", "Concat(" + T + ";\"!\")", QString()}},
    };
    mDoc.updateTableView(true);
    for (const auto &[column, choices] : mFormulas)
        if (!choices.front().isEmpty())
            mDoc.commitUseColumnRelation(index(column), formula(choices.front()));
    // The starting formulas went through undoable commits. Closing their group and dropping them
    // leaves the undo manager as empty as mUndo, which travel requires from the first action on.
    mDoc.undoManager().closeImplicitGroup();
    mDoc.undoManager().removeAllActions();
}

// Inserting a text again replaces its earlier entry. Calls belong in the constructor, because
// kindOf hands out pointers into mKinds.
void Session::addKind(const QString &text, bool readsOrder, std::vector<QVColumnPtr> reads,
                      std::function<QVariant(const Row &)> value)
{
    mKinds.insert(text, Kind{readsOrder, std::move(reads), std::move(value)});
}

// Null means that the model has no expectation for the column: it has no compiled formula, or one
// with an unregistered text. Testing the type first also keeps relation() from being followed
// where there is no formula.
const Session::Kind *Session::kindOf(const QVColumn &column) const
{
    if (column.relationType() != QVColumnFormula::kCompiled)
        return nullptr;
    const auto it = mKinds.find(column.relation()->formule());
    return it == mKinds.end() ? nullptr : &it.value();
}

// Judges the formulas in force now, so the answer can change with each formula command. With mF3
// as twice mF2 and mF2 as Previous() plus mF1, mF3 depends on the order although its own text does
// not say so.
bool Session::isOrderDependent(const QVColumn &column) const
{
    const Kind *kind = kindOf(column);
    if (!kind)
        return false;
    if (kind->readsOrder)
        return true;
    // The recursion ends because a formula reads only columns that stand before its own. A formula
    // that read itself or a later column could make it endless.
    for (const QVColumnPtr &read : kind->reads)
        if (isOrderDependent(*read))
            return true;
    return false;
}

// Takes a stored row of zero or more. A negative display entry names a break line and would turn
// into a huge row number in the cast.
double Session::number(const QVColumnPtr &column, qint32 row) const
{
    return column->objectValueAtLocation(quint32(row)).toDouble();
}

QString Session::text(const QVColumnPtr &column, qint32 row) const
{
    return column->objectValueAtLocation(quint32(row)).toString();
}

// --- commands

std::optional<bool> Session::command(const Action &action)
{
    // True promises perform that an undo step was registered and false that none was. No value
    // means the rows were rebuilt without a step, after which perform also has the sort order
    // checked.
    switch (action.op) {
    case Op::Edit:
        return edit(action);
    case Op::Sort:
        return sort(action);
    case Op::Search:
        return search(action);
    case Op::QuickSearch:
        quickSearch(action);
        return std::nullopt;
    case Op::Refresh:
        mDoc.updateTableViewRows(true);
        return std::nullopt;
    case Op::AddBreak:
        return addBreak(action);
    case Op::DeleteBreak:
        return deleteBreak(action);
    case Op::Formula:
        return changeFormula(action);
    case Op::AddRows:
        return addRows(action);
    case Op::DeleteRows:
        return deleteRows(action);
    case Op::Clear:
        return clear(action);
    case Op::HideBreaks:
        return mDoc.showHideBreaks();
    case Op::HideDatas:
        return mDoc.showHideDatas();
    case Op::InsertBreaks:
        return insertBreaks(action);
    case Op::Column:
        return changeColumns(action);
    case Op::Task:
        return task(action);
    default:
        return false;
    }
}

bool Session::edit(const Action &action)
{
    // Gathers display positions rather than stored rows, since that is what commitCellValue is
    // given. Break rows have negative entries and are left out.
    std::vector<quint32> rows;
    for (quint32 p = 0; p < mList.currentRows().numberOfItems(); ++p)
        if (mList.currentRows().intAtLocation(p) >= 0)
            rows.push_back(p);
    std::vector<QVColumnPtr> columns;
    // Which columns can be edited varies during a session, as a formula command may give mA a
    // formula or take one from mF1.
    for (const QVColumnPtr &column : mColumns)
        if (column->relationType() == QVColumnFormula::kNoFormula)
            columns.push_back(column);
    // Besides having nothing to edit, an empty vector would make the modulo below divide by zero.
    if (rows.empty() || columns.empty())
        return false;
    const QVColumnPtr &column = columns[action.b % columns.size()];
    QVariant value;
    switch (column->type()) {
    case QVColumn::Number: {
        const QVariantList values{-3.0, 0.0, 1.0, 2.0, 2.5, 7.0, QVariant()};
        value = values[action.c % values.size()];
        break;
    }
    case QVColumn::Date: {
        const QVariantList values{day(2024, 1, 5), day(2024, 3, 1), day(2022, 6, 30), QVariant()};
        value = values[action.c % values.size()];
        break;
    }
    default: {
        const QVariantList values{QStringLiteral("alpha"), QStringLiteral("BETA"), QStringLiteral("delta"),
                                  QString()};
        value = values[action.c % values.size()];
        break;
    }
    }
    // The visible index is looked up at the last moment, because column commands may have moved
    // the column since it was made.
    return mDoc.commitCellValue(rows[action.a % rows.size()], visibleIndex(mList, column), value);
}

std::optional<bool> Session::sort(const Action &action)
{
    const QVColumnPtr keys[] = {mA, mT, mD, mF1, mF2, mB};
    // Zero stands twice, so two of the seven choices sort without any break.
    const quint32 masks[] = {0,
                             0,
                             QVBreakLine::Subtotal,
                             QVBreakLine::Subtotal | QVBreakLine::RunningSum,
                             QVBreakLine::EmptyLine,
                             QVBreakLine::PageBreak,
                             QVBreakLine::Subtotal | QVBreakLine::EmptyLine};
    auto pattern = QVSortPattern::sortPatternWithName(QStringLiteral("sort"));
    // The digits of a and b choose independently. For a = 15 and b = 3 the first key is mF1,
    // descending, and since 3 is divisible by 3 a second key follows: 15 / 7 = 2 picks mD,
    // descending as well.
    if (action.a % 7 != 0) { // else no key: the stored order
        pattern->addColumnWithIdentifierInSortOrderInSortRank(keys[action.a % 6]->identifier(),
                                                              action.b % 2 ? -1 : 1, 1);
        pattern->setBreakMaskOfColumnAtIndex(masks[action.c % 7], 0);
        if (action.b % 3 == 0) {
            const QVColumnPtr &second = keys[(action.a / 7) % 6];
            // A column is not entered a second time; a repeated pick leaves the sort with one key.
            if (second != keys[action.a % 6])
                pattern->addColumnWithIdentifierInSortOrderInSortRank(second->identifier(),
                                                                      (action.b / 3) % 2 ? -1 : 1, 2);
        }
    }
    // Has to be worked out before the commit, which puts the new pattern in place of the one
    // compared here.
    const bool differs = !mList.currentSort()->isEqual(*pattern);
    mDoc.commitUseSort(pattern);
    if (!differs) // the same sort again rebuilds the rows without a step
        return std::nullopt;
    return true;
}

bool Session::search(const Action &action)
{
    using P = QVSearchColumnPattern;
    // Covers data columns as well as mF1 and mF2, whose values are computed. Every choice counts
    // as a step, including taking the search away when there is none.
    switch (action.a % 7) {
    case 0:
        mDoc.commitUseSearch(nullptr);
        break;
    case 1:
        mDoc.commitUseSearch(searchOf(mA->identifier(), P::AtLeast, QStringLiteral("1")));
        break;
    case 2:
        mDoc.commitUseSearch(searchOf(mT->identifier(), P::Equal, QStringLiteral("beta")));
        break;
    case 3:
        mDoc.commitUseSearch(searchOf(mF1->identifier(), P::Greater, QStringLiteral("2")));
        break;
    case 4:
        mDoc.commitUseSearch(searchOf(mB->identifier(), P::AtMost, QStringLiteral("1")));
        break;
    case 5:
        mDoc.commitUseSearch(searchOf(mF2->identifier(), P::AtLeast, QStringLiteral("3")));
        break;
    default:
        mDoc.commitUseSearch(searchOf(mT->identifier(), P::Contains, QStringLiteral("a")));
        break;
    }
    return true;
}

void Session::quickSearch(const Action &action)
{
    const QString words[] = {QString(),           QStringLiteral("beta"), QStringLiteral("2"),
                             QStringLiteral("7"), QStringLiteral("-x"),   QStringLiteral("alpha 2"),
                             QStringLiteral("5")};
    // The options are changed in place and stay in force for later rebuilds. No undo step is made,
    // which is why each record notes the quick search around its command.
    QVRowPipelineOptions &options = mDoc.rowOptions();
    options.quickSearchWords = QVQuickSearchItem::itemsWithFilterString(words[action.a % 7]);
    options.quickSearchFlags =
        action.b % 2 ? QVRowPipelineOptions::kQuickSearchCells : QVRowPipelineOptions::kQuickSearchLines;
    mDoc.updateTableViewRows(true);
}

bool Session::addBreak(const Action &action)
{
    // Adding 1 below lets the position be one past the last row and also keeps the modulo valid
    // when no row is displayed.
    const quint32 masks[] = {QVBreakLine::Subtotal, QVBreakLine::RunningSum, QVBreakLine::EmptyLine,
                             QVBreakLine::PageBreak};
    return mDoc.commitAddBreak(action.a % (mList.currentRows().numberOfItems() + 1), masks[action.b % 4]);
}

// Offers display positions of break rows only. With none there, the && stops before the modulo by
// zero and reports no step.
bool Session::deleteBreak(const Action &action)
{
    std::vector<quint32> rows;
    for (quint32 p = 0; p < mList.currentRows().numberOfItems(); ++p)
        if (mList.currentRows().intAtLocation(p) < 0)
            rows.push_back(p);
    return !rows.empty() && mDoc.commitDeleteBreak(rows[action.a % rows.size()]);
}

bool Session::changeFormula(const Action &action)
{
    const auto &[column, texts] = mFormulas[action.a % mFormulas.size()];
    const QString text = texts[qsizetype(action.b % texts.size())];
    // Read before the commit, which may change the relation type. Clearing a column that has no
    // formula is the one case without a step; giving a column the same formula again still counts
    // as one.
    const bool registers = !(text.isEmpty() && column->relationType() == QVColumnFormula::kNoFormula);
    mDoc.commitUseColumnRelation(visibleIndex(mList, column), formula(text));
    return registers;
}

bool Session::addRows(const Action &action)
{
    // Mostly a few rows, now and then many.
    const quint32 count = action.a % 5 == 0 ? 1 + action.a % 40 : 1 + action.a % 3;
    // The number of rows comes from a: 35 is divisible by 5 and gives 1 + 35 % 40 = 36, while 7
    // gives 1 + 7 % 3 = 2. The position may reach two past the last displayed row.
    const auto select = action.c % 2 ? QVListDocument::RowSelection::LastRow
                                     : QVListDocument::RowSelection::FirstEditableCell;
    return mDoc.commitAddRows(action.b % (mList.currentRows().numberOfItems() + 2), count, select);
}

bool Session::deleteRows(const Action &action)
{
    // One or two runs of rows, the total row (one past the last) sometimes
    // among them.
    const quint32 count = mList.currentRows().numberOfItems() + 1;
    // Holds display positions, not sorted and possibly repeated, as runs wrap around and may
    // overlap. With a count of 3, a = 2 and three rows the first run is 2, 0, 1.
    QList<int> rows;
    for (quint32 i = 0; i <= action.b % 3; ++i)
        rows.append(int((action.a + i) % count));
    // For c = 15 the second run has 1 + 5 % 4 = 2 rows and starts at 15 / 12 = 1.
    if (action.c % 3 == 0)
        for (quint32 i = 0; i <= (action.c / 3) % 4; ++i)
            rows.append(int((action.c / 12 + i) % count));
    // Foretells the answer before the commit changes the rows: at least one position must lie
    // before the total row, and nothing can be deleted while the data rows are hidden.
    bool any = false;
    for (const int p : rows)
        any = any || (p < int(count - 1) && !mList.datasHidden());
    const bool done = mDoc.commitDeleteRows(rows);
    // A wrong answer goes into mFailure because the return value is already taken by the question
    // whether a step was registered. perform reads it right after the command.
    if (done != any)
        mFailure = QStringLiteral("deleting rows answered %1").arg(done);
    return done;
}

bool Session::clear(const Action &action)
{
    const int rows = int(mList.currentRows().numberOfItems()) + 1;
    const int columns = int(mList.numberOfVisibleColumns());
    QVDocumentSelection selection;
    // The rectangle holds column, row, width and height. For c = 7 it is 2 columns wide and 3 rows
    // high. It may begin on the total row and reach beyond the last column or row.
    selection.cells = {QRect(int(action.a % columns), int(action.b % rows), 1 + int(action.c % 3),
                             1 + int((action.c / 3) % 4))};
    mDoc.setSelection(selection);
    return mDoc.clearSelection();
}

bool Session::insertBreaks(const Action &action)
{
    const int rows = int(mList.currentRows().numberOfItems()) + 1;
    QVDocumentSelection selection;
    // Spans every visible column and one or two rows, the total row among the possible starts.
    selection.cells = {
        QRect(0, int(action.a % rows), int(mList.numberOfVisibleColumns()), 1 + int(action.b % 2))};
    mDoc.setSelection(selection);
    // The first mask runs from 1 to 15 and the second from 1 to 3, so neither is zero: c = 20
    // gives 6 and 2.
    return mDoc.insertBreakWithMasks({1 + action.c % 15, 1 + (action.c / 15) % 3});
}

std::optional<bool> Session::task(const Action &action)
{
    // Two names suffice to make saving hit a name already in use, and using a task hit one not
    // saved yet.
    const QString names[] = {QStringLiteral("one"), QStringLiteral("two")};
    const QString &name = names[action.b % 2];
    switch (action.a % 4) {
    case 0:
        return mDoc.commitSaveTask(name, QVTask::PresentationFlag | QVTask::SearchFlag | QVTask::SortFlag);
    case 1: {
        const QVTaskPtr task = mDoc.taskToUse(name, action.c % 3 == 0);
        return task && mDoc.commitUseTask(task);
    }
    case 2:
        return mDoc.commitApplyCurrentTask(action.c % 2);
    default: {
        const quint32 type = action.c % 7;
        // Compared before the type is set. Choosing the type already shown must not leave a step.
        const bool changes = mDoc.displayType() != type;
        mDoc.setDisplayType(type, true);
        return changes;
    }
    }
}

// --- undo and redo

QString Session::quickSearchInForce()
{
    // Sums up the quick search for comparison. The cells mode wins if both mode flags are set, and
    // without words or without a mode nothing is filtered, so the text is empty.
    const QVRowPipelineOptions &options = mDoc.rowOptions();
    QStringList words;
    for (const QVQuickSearchItem &item : options.quickSearchWords)
        words << QString::number(item.type) + QLatin1Char(':') + item.stringValue;
    const quint32 mode = options.quickSearchFlags & QVRowPipelineOptions::kQuickSearchCells
                             ? QVRowPipelineOptions::kQuickSearchCells
                             : options.quickSearchFlags & QVRowPipelineOptions::kQuickSearchLines;
    if (words.isEmpty() || mode == 0)
        return QString();
    return QString::number(mode) + QLatin1Char(' ') + words.join(QLatin1Char(' '));
}

// Undoes (back) or redoes the last step; what it gives must be what the
// session saw before it (after it), all of it under the same quick search,
// else its stored data.
std::optional<QString> Session::travel(bool back)
{
    // One body serves both directions: a record moves from one stack to the other, and the names
    // and expected snapshots are chosen to match.
    std::vector<Record> &from = back ? mUndo : mRedo;
    std::vector<Record> &to = back ? mRedo : mUndo;
    const char *name = back ? "undo" : "redo";
    const bool can = back ? mDoc.undoManager().canUndo() : mDoc.undoManager().canRedo();
    // The manager must offer a step exactly when the session has recorded one. Both sides being
    // equal here means that one has a step and the other has none.
    if (from.empty() == can)
        return QStringLiteral("the undo manager has %1 step to %2").arg(can ? "a" : "no", name);
    if (from.empty())
        return std::nullopt;
    // Copied out first, since pop_back destroys the element. A record that fails its comparison is
    // not put on the other stack.
    Record record = from.back();
    from.pop_back();
    if (back)
        mDoc.undoManager().undo();
    else
        mDoc.undoManager().redo();
    // Stored data must come back under any quick search, so it is compared first and
    // unconditionally.
    const QString &data = back ? record.dataBefore : record.dataAfter;
    if (const QString now = dataSnapshot(); now != data)
        return QStringLiteral("%1: stored data\n").arg(name) + firstDifference(data, now);
    // The quick search is not undone and decides which rows are displayed, so the full snapshots
    // can be compared only when the same one is in force as when they were taken.
    if (quickSearchInForce() == (back ? record.quickBefore : record.quickAfter)) {
        const QString &all = back ? record.before : record.after;
        if (const QString now = snapshot(); now != all)
            return QStringLiteral("%1\n").arg(name) + firstDifference(all, now);
    }
    to.push_back(std::move(record));
    return std::nullopt;
}

std::optional<QString> Session::perform(const Action &action)
{
    mRefreshed = false;
    std::optional<QString> failure;
    if (action.op == Op::Undo || action.op == Op::Redo) {
        failure = travel(action.op == Op::Undo);
    } else {
        Record record;
        // Taken before it is known whether the command makes a step, because afterwards the old
        // state is gone. Without a step the record is simply dropped.
        record.before = snapshot();
        record.dataBefore = dataSnapshot();
        record.quickBefore = quickSearchInForce();
        mFailure.reset();
        const std::optional<bool> registered = command(action);
        // Bundles what the command registered into one undo step. Left open, the group could take
        // in the next command too, and the manager would no longer have one step per record.
        mDoc.undoManager().closeImplicitGroup();
        if (mFailure)
            return mFailure;
        if (!registered) {
            mRefreshed = true; // a rebuild that is no step
        } else if (*registered) {
            // Must be taken before the checks below, as checkTotalsAndBreaks recomputes totals and
            // break values in the document.
            record.after = snapshot();
            record.dataAfter = dataSnapshot();
            record.quickAfter = quickSearchInForce();
            mUndo.push_back(std::move(record));
            // A new step ends the chance to redo. The comparison below holds the manager to the
            // same, and also to keeping its redo steps when a command made none.
            mRedo.clear();
        }
        if (mDoc.undoManager().canRedo() != !mRedo.empty())
            failure = QStringLiteral("the undo manager and the session disagree on redo");
    }
    if (!failure)
        failure = check();
    // Runs last because it recalculates the document's values in place, after which stale ones
    // could no longer be seen by check.
    if (!failure)
        failure = checkTotalsAndBreaks();
    return failure;
}

std::optional<QString> Session::undoAndRedoEverything()
{
    // Counted once beforehand, since each undo moves a record out of mUndo. The same number of
    // redos then has to bring everything back, with the usual checks after every single step.
    const std::size_t steps = mUndo.size();
    for (std::size_t i = 0; i < steps; ++i)
        if (std::optional<QString> failure = perform({Op::Undo}))
            return failure;
    if (mDoc.undoManager().canUndo())
        return QStringLiteral("steps are left to undo");
    for (std::size_t i = 0; i < steps; ++i)
        if (std::optional<QString> failure = perform({Op::Redo}))
            return failure;
    return std::nullopt;
}

bool Session::changeColumns(const Action &action)
{
    const quint32 count = mList.numberOfVisibleColumns();
    QVDocumentSelection selection;
    // Each bit of b selects a column, so b = 5 selects columns 0 and 2. The i % 32 keeps the shift
    // within the width of b; from column 32 on the bits repeat.
    for (quint32 i = 0; i < count; ++i)
        if ((action.b >> (i % 32)) & 1)
            selection.columns.append(int(i));
    mDoc.setSelection(selection);
    switch (action.a % 6) {
    case 0:
        return mDoc.commitColumnWidth(float(30 + action.c % 200));
    case 1:
        return action.c % 2 ? mDoc.commitIncreaseColumnWidth() : mDoc.commitDecreaseColumnWidth();
    case 2:
        return mDoc.commitAlignColumn(action.c % 3);
    case 3:
        // Source and target may be the same column; whether that makes a step is left to the
        // commit's answer.
        return mDoc.commitMoveColumn(action.b % count, action.c % count);
    case 4:
        return mDoc.commitFixColumns();
    default: {
        // For c = 5 this inserts two date columns before the place the selection gives: 5 % 3 = 2,
        // 1 + 5 % 2 = 2 and 5 % 4 = 1.
        QVListDocument::InsertColumnsOptions options;
        options.type = action.c % 3 == 0   ? QVColumn::Text
                       : action.c % 3 == 1 ? QVColumn::Number
                                           : QVColumn::Date;
        options.count = 1 + action.c % 2;
        options.position = action.c % 4 < 2 ? options.Before : options.After;
        return mDoc.commitInsertColumns(options);
    }
    }
}

// --- snapshots and checks

QString Session::dataSnapshot() const
{
    // The part of the state that no quick search influences: formula texts and entered cells.
    // Computed cells are left out, as they may follow the rows on display.
    QStringList lines;
    for (const QVColumnPtr &column : mColumns) {
        const QString formula = column->relation() ? column->relation()->formule() : QString();
        lines << column->identifier() + QStringLiteral(" formula ") + formula;
        if (column->relationType() != QVColumnFormula::kNoFormula)
            continue;
        QStringList cells;
        for (quint32 r = 0; r < column->nombre(); ++r)
            cells << cellText(*column, r);
        lines << QStringLiteral("  cells ") + cells.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

QString Session::snapshot() const
{
    QStringList lines;
    lines << dataSnapshot();
    const QVIntegerArray &rows = mList.currentRows();
    // Marks by stored row what is displayed, for the order-dependent cells further down.
    std::vector<bool> shown(mList.numberOfRecordedRows(), false);
    QStringList displayed;
    for (quint32 p = 0; p < rows.numberOfItems(); ++p) {
        const qint32 entry = rows.intAtLocation(p);
        if (entry >= 0) {
            displayed << QString::number(entry);
            // The bound keeps a wrong entry from writing outside the vector while a snapshot is
            // being taken.
            if (quint32(entry) < shown.size())
                shown[quint32(entry)] = true;
        } else if (const QVBreakLinePtr line = mList.currentBreaks()->breakLineAtPosition(quint32(-entry))) {
            displayed << lineText(*line);
        } else {
            // An entry that names no break line is written down instead of being followed, so the
            // snapshot can still be compared.
            displayed << QStringLiteral("no line %1").arg(entry);
        }
    }
    lines << QStringLiteral("rows ") + displayed.join(QStringLiteral(", "));
    // The cells of every formula of every stored row, but those that follow
    // the display order on rows not displayed: they mean nothing there and
    // are recomputed when the rows show.
    for (const QVColumnPtr &column : mColumns) {
        const bool ordered = isOrderDependent(*column);
        QStringList cells;
        for (quint32 r = 0; r < column->nombre(); ++r)
            cells << (ordered && !shown[r] ? QStringLiteral("?") : cellText(*column, r));
        lines << column->identifier() + QStringLiteral(" type ") + QString::number(column->relationType()) +
                     QStringLiteral(" total ") + valueText(column->total()) + QStringLiteral(" cells ") +
                     cells.join(QLatin1Char(' '));
    }
    QStringList breaks;
    // Lists all break lines by address, displayed or not, so that a line lost or replaced while
    // hidden shows up as well.
    for (const QVBreakLinePtr &line : mList.currentBreaks()->breaksLines())
        breaks << QString::number(quintptr(line.get()), 16);
    lines << QStringLiteral("breaks ") + breaks.join(QLatin1Char(' ')) + QStringLiteral(" computed ") +
                 QString::number(mList.hasComputedBreaks()) + QStringLiteral(" hidden ") +
                 QString::number(mList.breaksHidden()) + QString::number(mList.datasHidden());
    QStringList layout;
    // Reads the layout by visible position, so inserted and moved columns show here although
    // mColumns does not know them.
    for (quint32 i = 0; i < mList.numberOfVisibleColumns(); ++i)
        layout << QStringLiteral("%1:%2:%3:%4")
                      .arg(mList.identifierOfColumnAtIndex(i))
                      .arg(mList.widthOfColumnAtIndex(i))
                      .arg(mList.alignmentOfColumnAtIndex(i))
                      .arg(mList.lockStateOfColumnAtIndex(i));
    lines << QStringLiteral("columns %1 of %2, presentation modified %3")
                 .arg(layout.join(QLatin1Char(' ')))
                 .arg(mList.numberOfColumns())
                 .arg(mList.isCurrentPatternDirty());
    // The same sort given again is no step but puts its own, equal, pattern
    // in place: across such rebuilds only what the sort says can come back.
    QStringList keys; // as sorts compare: the keys with an order
    for (const QVSortColumnPatternPtr &entry : mList.currentSort()->columns())
        if (entry->sortOrder() != 0)
            keys << QStringLiteral("%1:%2:%3:%4:%5:%6")
                        .arg(entry->identifier())
                        .arg(entry->sortOrder())
                        .arg(entry->sortRank())
                        .arg(entry->breakMask())
                        .arg(entry->breakType())
                        .arg(entry->breakValue().toString());
    // The search is told by its address, unlike the sort: undo has to put back the same pattern
    // object.
    lines << QStringLiteral("sort %1 search %2")
                 .arg(keys.join(QLatin1Char(' ')))
                 .arg(quintptr(mList.currentSearch().get()), 0, 16);
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> Session::check() const
{
    // Comes first because the steps after it index by the displayed entries and rely on them being
    // in range.
    if (!mList.isConsistent())
        return QStringLiteral("the list is not consistent (counts, displayed rows or a column's index)");
    const QVIntegerArray &rows = mList.currentRows();
    const QVBreaksPtr &breaks = mList.currentBreaks();
    std::vector<bool> lineShown(breaks->breaksNumber() + 1, false);
    bool valuesShown = false;
    for (quint32 p = 0; p < rows.numberOfItems(); ++p) {
        const qint32 entry = rows.intAtLocation(p);
        if (entry >= 0)
            continue;
        const quint32 n = quint32(-entry);
        // Has to stand before lineShown[n], which would otherwise be read past its end.
        if (n > breaks->breaksNumber())
            return QStringLiteral("displayed row %1 names break line %2 of %3")
                .arg(p)
                .arg(n)
                .arg(breaks->breaksNumber());
        if (lineShown[n])
            return QStringLiteral("break line %1 is displayed twice").arg(n);
        lineShown[n] = true;
        valuesShown = valuesShown || breaks->breakLineAtPosition(n)->showsValues();
    }
    // The flag must be set exactly when some displayed break line shows values. While breaks are
    // hidden none is displayed to judge by, so the flag is not compared.
    if (!mList.breaksHidden() && mList.hasComputedBreaks() != valuesShown)
        return QStringLiteral("the computed-breaks flag is %1").arg(mList.hasComputedBreaks());
    if (std::optional<QString> failure = checkFormulas())
        return failure;
    // The order is demanded only after a rebuild that was no step. After other commands it is not
    // checked, so an edited sort key may leave its row where it was.
    if (mRefreshed)
        return checkSortOrder();
    return std::nullopt;
}

std::optional<QString> Session::checkFormulas() const
{
    const QVIntegerArray &rows = mList.currentRows();
    for (const QVColumnPtr &column : mColumns) {
        const Kind *kind = kindOf(*column);
        if (!kind)
            continue;
        // Compares one cell with the model. Text is compared as strings and anything else exactly
        // by sameNumber; where describes the row in the failure text.
        const auto compare = [&](const Row &row, const QString &where) -> std::optional<QString> {
            const QVariant expected = kind->value(row);
            const bool same = column->type() == QVColumn::Text
                                  ? expected.toString() == text(column, row.stored)
                                  : sameNumber(expected.toDouble(), number(column, row.stored));
            if (same)
                return std::nullopt;
            return QStringLiteral("%1 (%2) at stored row %3 %4: expected %5, holds %6")
                .arg(column->identifier(), column->relation()->formule())
                .arg(row.stored)
                .arg(where, valueText(expected), cellText(*column, quint32(row.stored)));
        };
        std::vector<bool> shown(mList.numberOfRecordedRows(), false);
        // One Row is carried through the whole display. Its number rises only on data rows, so a
        // break between two of them leaves no gap, and previous is not reset at a break either.
        Row row;
        for (quint32 p = 0; p < rows.numberOfItems(); ++p) {
            const qint32 entry = rows.intAtLocation(p);
            if (entry < 0)
                continue;
            shown[quint32(entry)] = true;
            row.stored = entry;
            ++row.number;
            if (std::optional<QString> failure = compare(row, QStringLiteral("displayed at %1").arg(p)))
                return failure;
            // Takes the value the cell holds, which compare has just found equal to the expected
            // one. Text columns pass 0, as no text formula here reads previous.
            row.previous = column->type() == QVColumn::Number ? number(column, entry) : 0;
        }
        // What remains does not depend on the order, so rows filtered away must hold right values
        // too. The zeros given for number and previous are never read by such formulas.
        if (isOrderDependent(*column))
            continue;
        for (quint32 r = 0; r < shown.size(); ++r)
            if (!shown[r])
                if (std::optional<QString> failure =
                        compare(Row{qint32(r), 0, 0}, QStringLiteral("not displayed")))
                    return failure;
    }
    return std::nullopt;
}

std::optional<QString> Session::checkSortOrder() const
{
    struct Key
    {
        QVColumnPtr column;
        bool ascending;
    };
    std::vector<Key> keys;
    // The order of this list is the order in which compareRows tries the keys.
    for (const QVSortColumnPatternPtr &entry : mList.currentSort()->columnsSortedForSorts()) {
        const qint32 order = entry->sortOrder();
        if (order != QVSortColumnPattern::Ascending && order != QVSortColumnPattern::Descending)
            continue;
        const QVColumnPtr column = mList.columnWithIdentifier(entry->identifier());
        if (!column)
            continue;
        // One such key ends the whole check, not just its own part, because the keys after it can
        // be judged only among rows that tie on it.
        if (isOrderDependent(*column)) // sorted by the values it had before they were recomputed
            return std::nullopt;
        keys.push_back({column, order == QVSortColumnPattern::Ascending});
    }
    const auto compareRows = [&](qint32 x, qint32 y) {
        for (const Key &key : keys) {
            const QVColumn &column = *key.column;
            int c = 0;
            if (column.type() == QVColumn::Text)
                c = QVColumnOrder::compareText(text(key.column, x), text(key.column, y));
            else if (column.type() == QVColumn::Number)
                c = QVColumnOrder::compareKeys(QVColumnOrder::numberKey(number(key.column, x)),
                                               QVColumnOrder::numberKey(number(key.column, y)));
            else
                c = QVColumnOrder::compareKeys(QVColumnOrder::dateKey(QVDateArray::timeIntervalFromDateTime(
                                                   column.objectValueAtLocation(quint32(x)).toDateTime())),
                                               QVColumnOrder::dateKey(QVDateArray::timeIntervalFromDateTime(
                                                   column.objectValueAtLocation(quint32(y)).toDateTime())));
            c = c < 0 ? -1 : (c > 0 ? 1 : 0);
            // Descending turns round the comparison of keys but not of ties. Values 2, 5, 2 in
            // stored rows 0, 1, 2 sort descending to rows 1, 0, 2.
            if (c != 0)
                return key.ascending ? c < 0 : c > 0;
        }
        return x < y; // equal keys: stored order
    };
    std::vector<qint32> shown;
    for (quint32 p = 0; p < mList.currentRows().numberOfItems(); ++p)
        if (mList.currentRows().intAtLocation(p) >= 0)
            shown.push_back(mList.currentRows().intAtLocation(p));
    // Sorts the very rows that are shown, so only their order is checked and not which rows a
    // search lets through.
    std::vector<qint32> expected = shown;
    std::stable_sort(expected.begin(), expected.end(), compareRows);
    if (shown == expected)
        return std::nullopt;
    QStringList a, b;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        a << QString::number(expected[i]);
        b << QString::number(shown[i]);
    }
    return QStringLiteral("rebuilt rows out of sort order: expected %1, shown %2")
        .arg(a.join(QLatin1Char(' ')), b.join(QLatin1Char(' ')));
}

std::optional<QString> Session::checkTotalsAndBreaks()
{
    // Writes totals and displayed break rows as text, once as the document kept them and once
    // recomputed. lineText includes addresses, so adjustBreaks has to update the existing lines
    // rather than replace them.
    const auto values = [this] {
        QStringList lines;
        for (const QVColumnPtr &column : mColumns)
            lines << column->identifier() + QStringLiteral(" total ") + valueText(column->total());
        const QVIntegerArray &rows = mList.currentRows();
        for (quint32 p = 0; p < rows.numberOfItems(); ++p)
            if (rows.intAtLocation(p) < 0)
                lines << QStringLiteral("row %1 ").arg(p) +
                             lineText(*mList.currentBreaks()->breakLineAtPosition(
                                 quint32(-rows.intAtLocation(p))));
        return lines.join(QLatin1Char('\n'));
    };
    const QString kept = values();
    // Recomputes from scratch what the commands should already have kept up to date. The
    // recomputed text is the expected side in the message.
    mDoc.adjustTotals();
    mDoc.adjustBreaks();
    if (const QString computed = values(); computed != kept)
        return "totals or break values are stale\n" + firstDifference(computed, kept);
    return std::nullopt;
}

// --- running and shrinking

std::optional<Failure> runSession(quint32 seed, const std::vector<Action> &actions)
{
    // A fresh session for every run leaves no state behind, so the same seed and actions can be
    // replayed as often as shrink needs.
    Session session(seed);
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (std::optional<QString> failure = session.perform(actions[i]))
            return Failure{i, describe(actions[i]) + QStringLiteral(": ") + *failure};
    // A failure here has no action of its own, so its step is actions.size(), one past the last
    // index.
    if (std::optional<QString> failure = session.undoAndRedoEverything())
        return Failure{actions.size(), QStringLiteral("undoing and redoing everything: ") + *failure};
    return std::nullopt;
}

void runRandomSessions(SessionKind kind, quint32 sessions, int failures, const char *sessionsVariable,
                       const char *firstSeedVariable)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue(sessionsVariable, &ok);
    // The variable replaces the caller's number only if it holds a positive number; unset,
    // unreadable or zero leaves the default.
    if (ok && asked > 0)
        sessions = quint32(asked);
    // An unset variable reads as 0 and so starts at seed 1.
    const quint32 first = quint32(qMax(1, qEnvironmentVariableIntValue(firstSeedVariable)));
    int failed = 0;
    // ADD_FAILURE does not end the test, so further seeds run until the allowed number of failures
    // is reached.
    for (quint32 seed = first; seed < first + sessions && failed < failures; ++seed) {
        const std::vector<Action> actions = randomActions(seed, 40, kind);
        const std::optional<Failure> failure = runSession(seed, actions);
        if (!failure)
            continue;
        const std::vector<Action> recipe = shrink(seed, actions);
        // Run once more for the message that belongs to the shortened recipe; the first message is
        // the fallback.
        const std::optional<Failure> shrunk = runSession(seed, recipe);
        ADD_FAILURE() << "seed " << seed << ", recipe {" << describe(recipe).toStdString() << "}\n"
                      << (shrunk ? shrunk->message : failure->message).toStdString();
        ++failed;
    }
}

std::vector<Action> shrink(quint32 seed, std::vector<Action> actions)
{
    // Actions after the failing one play no part: a failure at step 4 keeps 5 actions. One from
    // the final undo and redo has step size(), and std::min then keeps the whole list.
    if (std::optional<Failure> failure = runSession(seed, actions))
        actions.resize(std::min(actions.size(), failure->step + 1));
    bool shorter = true;
    // Repeats until a full pass removes nothing, as dropping one action can make another
    // superfluous. In the end no single action can be left out without losing the failure.
    while (shorter) {
        shorter = false;
        // Going backwards keeps the smaller indices valid after an erase. The decrement inside the
        // condition lets the unsigned index reach 0 without wrapping in the body.
        for (std::size_t i = actions.size(); i-- > 0;) {
            std::vector<Action> fewer = actions;
            fewer.erase(fewer.begin() + std::ptrdiff_t(i));
            // Any failure counts, even at another step or with another message, so the short
            // recipe may fail differently from the first one.
            if (runSession(seed, fewer)) {
                actions = std::move(fewer);
                shorter = true;
            }
        }
    }
    return actions;
}

} // namespace DocumentSessions
