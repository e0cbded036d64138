/*
 * Builds a readable summary of a list's sort keys, search criteria and hidden columns, and shows
 * it in a text view where each of these is a button. The build step turns the list and the two
 * patterns into a flat sequence of text runs and buttons, and keeps no link to them afterwards.
 * The pane rebuilds the sequence on show and on refresh, and empties it when it is left. A click
 * comes back with the button's type and column identifier: the body of the button selects the
 * column in the task editor, the close part undoes the sort, the search or the hiding through the
 * document. The button types 1, 2 and 3 are the contract between the build step and the click
 * handler, so they must change together.
 */
#include "editors/QVEditor_Task_Sort_Search_Facette_Synthese.h"

#include "document/QVListDocument.h"
#include "editors/QVEditorTexts.h"
#include "editors/QVEditor_Task.h"
#include "editors/QVSortSearch_TextView.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortPattern.h"
#include "platform/QVBundle.h"
#include "values/QVDateFormatter.h"
#include "values/QVNumberFormatter.h"
#include "values/QVTextFolding.h"
#include "values/QV_Date.h"
#include "values/QV_DateSearch.h"
#include "window/QVDocumentHost.h"

#include <QApplication>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

using Summary = QVSortSearchSummary;

namespace {

Summary::Piece summaryRun(const QString &text, Summary::Look look)
{
    Summary::Piece piece;
    piece.run = {text, look};
    return piece;
}

// The key goes through QVEditorText, so callers pass the French key and not a text that is already
// translated.
Summary::Piece summaryText(const char *key, Summary::Look look = Summary::Label)
{
    return summaryRun(QVEditorText(key), look);
}

QString summaryTitle(const QVList &list, const QString &identifier)
{
    const QString title = list.titleOfColumnWithIdentifier(identifier);
    // A column without a title still needs something to read and click on, so it gets a
    // placeholder in angle brackets, which also sets it apart from a column really named that way.
    if (title.isEmpty())
        return QStringLiteral("<%1>").arg(QVLocalizedString(QStringLiteral("Sans titre")));
    return QVStringAdditions::qvFlattenedColumnName(title);
}

// The identifier, not the title, is what the click handler uses to find the column again; two
// columns may show the same title. The type is 1 for a sort, 2 for a search and 3 for a hidden
// column.
Summary::Piece summaryButton(quint32 type, const QString &identifier, QList<Summary::Run> title)
{
    Summary::Piece piece;
    piece.isButton = true;
    piece.button.type = type;
    piece.button.identifier = identifier;
    piece.button.title = std::move(title);
    return piece;
}

// The text of a converted bound.
QString summaryBound(const QVList &list, const QString &identifier, quint32 type, const QVariant &converted,
                     const QVariant &typed)
{
    // An empty result means "no bound" to the caller, which then picks another phrase or writes
    // the text for an empty value. The failures below return the same empty string.
    if (!converted.isValid() || converted.isNull())
        return QString();
    if (type == QVColumn::Number) {
        bool ok = false;
        const double value = converted.toDouble(&ok);
        // A value that does not convert, or converts to NaN, reads as no bound rather than as
        // "nan" or 0.
        if (!ok || std::isnan(value))
            return QString();
        const QVFormatterPtr formatter = list.formatterOfColumnWithIdentifierInColumnType(identifier, 16);
        // When the column's number formatter carries this flag, the bound is shown as it was
        // entered, because the plain number would not read like the column's cells.
        if (auto *numbers = dynamic_cast<const QVNumberFormatter *>(formatter.get()))
            if (numbers->type() & 0x40000)
                return typed.toString();
        // The plain number ("2500", "12,5"), in the running language's
        // decimal mark, without the thousands' grouping.
        QLocale plain;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads "0.3", not
        // "0.30000000000000004". From 1e15 upwards this format switches to an exponent.
        return plain.toString(value, 'g', 15);
    }
    if (type == QVColumn::Date) {
        // The search rules hand a partial date, or a day as the cells hold
        // one (the start of that day). A whole day reads as the running
        // locale's short date, the one a criterion is typed in ("15.01.24"
        // in German), not always with slashes; a partial date as its parts.
        QDateTime day;
        // The stored type decides how the day is found. A partial date has no valid calendar day
        // and returns its own description at once; a type not listed here leaves the day invalid
        // and gives an empty text.
        if (converted.metaType() == QMetaType::fromType<QV_DateSearch>()) {
            const QV_DateSearch search = converted.value<QV_DateSearch>();
            day = search.calendarDate();
            if (!day.isValid())
                return search.descriptionForSearch();
        } else if (converted.metaType() == QMetaType::fromType<QV_Date>())
            day = converted.value<QV_Date>().calendarDate();
        else if (converted.metaType().id() == QMetaType::QDateTime)
            day = converted.toDateTime();
        else if (converted.metaType().id() == QMetaType::QDate)
            day = converted.toDate().startOfDay(Qt::LocalTime);
        if (!day.isValid())
            return QString();
        return QVDateFormatter::shortDateFormatter()->stringForObjectValue(day);
    }
    return converted.toString();
}

} // namespace

// Joins the runs without their looks. The spaces between words are runs of their own, so nothing
// is added here.
QString Summary::Button::plainTitle() const
{
    QString text;
    for (const Run &run : title)
        text += run.text;
    return text;
}

// Either pattern may be null, which reads the same as a pattern with nothing in it. The three
// sections always come in the same order, each with a fallback text when it has no button.
Summary Summary::build(const QVList &list, const QVSortPattern *sort, const QVSearchPattern *search)
{
    Summary summary;
    QList<Piece> &out = summary.pieces;
    const Run newline{QStringLiteral("\n"), Plain};
    auto carriageReturn = [&out, &newline] {
        Piece piece;
        piece.run = newline;
        out << piece;
    };

    // The sort.
    out << summaryText("Liste triee par : ");
    // Set only when a button is really written, so a pattern whose entries all have order 0 still
    // reads as entry order. The flag is reset and used again for the two other sections.
    bool any = false;
    if (sort && sort->columnsSortedNumber() != 0)
        for (const QVSortColumnPatternPtr &entry : sort->columnsSortedForSorts())
            if (entry && entry->sortOrder() != 0) {
                out << summaryButton(1, entry->identifier(),
                                     {{summaryTitle(list, entry->identifier()), Plain}});
                any = true;
            }
    if (!any)
        out << summaryText("ordre de saisie");
    carriageReturn();
    carriageReturn();

    // The searches.
    out << summaryText("Liste filtree par : ");
    any = false;
    if (search && search->columnsSearchedNumber() != 0)
        for (const auto &entry : search->columns()) {
            if (!entry || entry->searchOperator() == 0)
                continue;
            const QString identifier = entry->identifier();
            // Each criterion ends its own line, so from the second one on a tab starts the line in
            // place of the section's label. Skipped entries do not set the flag, and the first
            // criterion written never gets a tab.
            if (any)
                out << summaryRun(QStringLiteral("\t"), Label);
            const quint32 type = list.typeOfColumnWithIdentifier(identifier);
            // The conversion to the column's type is done on a copy. The entry keeps the values as
            // typed, which are passed along as the second form of each bound.
            const auto prepared = entry->mutableCopy();
            prepared->prepareForSearchInList(type, &list);
            const QString b1 =
                summaryBound(list, identifier, type, prepared->minValueForSearch(), entry->minValue());
            const QString b2 =
                summaryBound(list, identifier, type, prepared->maxValueForSearch(), entry->maxValue());
            const QString empty = QVEditorText("vide (filtre tout ou rien)");
            // The title grows as runs, each phrase and bound preceded by a space. For operator 7
            // on a column "Prix" with bounds 10 and 20, the keys give "Prix est a l'interieur de
            // 10 et de 20", with the column and both bounds in bold.
            QList<Run> title{{summaryTitle(list, identifier), Bold}};
            const Run space{QStringLiteral(" "), Plain};
            auto phrase = [&title, &space](const char *key) {
                title << space << Run{QVEditorText(key), Plain};
            };
            auto bound = [&title, &space](const QString &text) { title << space << Run{text, Bold}; };
            const qint32 op = entry->searchOperator();
            const QString first = b1.isEmpty() ? empty : b1;
            const QString second = b2.isEmpty() ? empty : b2;
            switch (op) {
            case 1:
                // For equal and different, an empty bound is a question of its own: whether the
                // cell has a value. The other operators have no such reading and show the text for
                // an empty value instead.
                if (b1.isEmpty())
                    phrase("n'est pas valorisee");
                else
                    phrase("est egal a"), bound(b1);
                break;
            case 2:
                if (b1.isEmpty())
                    phrase("est valorisee");
                else
                    phrase("est different de"), bound(b1);
                break;
            case 3:
                phrase("est inferieur a"), bound(first);
                break;
            case 4:
                phrase("est inferieur ou egal a"), bound(first);
                break;
            case 5:
                phrase("est superieur a"), bound(first);
                break;
            case 6:
                phrase("est superieur ou egal a"), bound(first);
                break;
            case 7:
            case 8:
                phrase(op == 7 ? "est a l'interieur de" : "est a l'exterieur de");
                bound(first);
                phrase("et de");
                bound(second);
                break;
            case 9:
                phrase("commence par"), bound(first);
                break;
            case 10:
                phrase("ne commence pas par"), bound(first);
                break;
            case 11:
                phrase("contient"), bound(first);
                break;
            case 12:
                phrase("ne contient pas"), bound(first);
                break;
            // An operator outside 1 to 12 leaves the column's title alone, but the button is still
            // written and can be closed.
            default:
                break;
            }
            out << summaryButton(2, identifier, title);
            carriageReturn();
            any = true;
        }
    // The last criterion has already ended its line, so one more newline makes the blank line; the
    // fallback text has not, so it needs two.
    if (any) {
        carriageReturn();
    } else {
        out << summaryText("toutes les lignes");
        carriageReturn();
        carriageReturn();
    }

    // The hidden columns.
    out << summaryText("Colonne masquees : ");
    any = false;
    for (const QVColumnPtr &column : list.maskedColumns()) {
        out << summaryButton(3, column->identifier(), {{summaryTitle(list, column->identifier()), Plain}});
        any = true;
    }
    if (!any)
        out << summaryText("aucune");
    carriageReturn();
    return summary;
}

// Buttons are put in square brackets to tell them from the text around them; a sort on "Nom" gives
// "[Nom]".
QString Summary::plainText() const
{
    QString text;
    for (const Piece &piece : pieces)
        text += piece.isButton ? QStringLiteral("[%1]").arg(piece.button.plainTitle()) : piece.run.text;
    return text;
}

// ---- the pane

QVEditor_Task_Sort_Search_Facette_Synthese::QVEditor_Task_Sort_Search_Facette_Synthese()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("QVEditor_Task_Sort_Search_Facette_Synthese"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    mSortSearchTextView = new QVSortSearch_TextView(view);
    layout->addWidget(mSortSearchTextView);
    // The text view only reports which button was hit and whether on its close part; the pane
    // decides what that does.
    mSortSearchTextView->onClick = [this](const QVSortSearchSummary::Button &button, bool inCloseButton) {
        sortSearchTextAttachmentCellDidClick(button, inCloseButton);
    };
    setView(view);
}

QVEditor_Task_Sort_Search_Facette_Synthese::~QVEditor_Task_Sort_Search_Facette_Synthese() = default;

// Must run before a host asks for the pane of this number.
void QVEditor_Task_Sort_Search_Facette_Synthese::registerPane()
{
    Registry::setFactory(kSynthese,
                         [] { return std::make_unique<QVEditor_Task_Sort_Search_Facette_Synthese>(); });
}

// The text view is the pane's only stop in the focus chain, so it is both the first and the last.
QWidget *QVEditor_Task_Sort_Search_Facette_Synthese::firstKeyView() const
{
    return mSortSearchTextView;
}

QWidget *QVEditor_Task_Sort_Search_Facette_Synthese::lastKeyView() const
{
    return mSortSearchTextView;
}

// Leaving the pane empties the summary, so it has to be built again each time the pane is shown.
void QVEditor_Task_Sort_Search_Facette_Synthese::show(QWidget *host)
{
    QVEditor_Task_Sort_Search_Facette::show(host);
    refreshUI();
}

// Also called from hide, so it may run twice in a row; the second call changes nothing.
void QVEditor_Task_Sort_Search_Facette_Synthese::willHide()
{
    mSummary = {};
    mSortSearchTextView->setSummary(mSummary);
}

void QVEditor_Task_Sort_Search_Facette_Synthese::hide()
{
    willHide();
    QVEditor_Task_Sort_Search_Facette::hide();
}

// The text view is hidden while the pane area has no height, and comes back as soon as it has
// some.
void QVEditor_Task_Sort_Search_Facette_Synthese::viewFrameDidChangeNotification()
{
    if (view())
        mSortSearchTextView->setVisible(view()->height() > 0);
}

void QVEditor_Task_Sort_Search_Facette_Synthese::refreshUI()
{
    QVDocumentHost *document = qvDocument();
    QVEditor_Task *task = taskEditor();
    // Without a document or a task editor there is nothing to describe, and an old summary would
    // offer buttons that no longer apply.
    if (!document || !task) {
        mSummary = {};
        mSortSearchTextView->setSummary(mSummary);
        return;
    }
    // The sort and search come from the task editor's patterns, the titles, types and hidden
    // columns from the document's list.
    mSummary = QVSortSearchSummary::build(document->listDocument().list(), task->documentSortPattern().get(),
                                          task->documentSearchPattern().get());
    mSortSearchTextView->setSummary(mSummary);
}

void QVEditor_Task_Sort_Search_Facette_Synthese::sortSearchTextAttachmentCellDidClick(
    const QVSortSearchSummary::Button &button, bool inCloseButton)
{
    QVEditor_Task *task = taskEditor();
    QVDocumentHost *document = qvDocument();
    if (!task || !document)
        return;
    if (!inCloseButton) {
        task->sortSearchSelectColumnWithIdentifier(button.identifier);
        return;
    }
    // A commit may rebuild widgets, so the focus is held by a guarded pointer that turns null if
    // its widget is destroyed. It is given back at the end, also when a case breaks off early.
    QPointer<QWidget> focus = QApplication::focusWidget();
    QVListDocument &core = document->listDocument();
    switch (button.type) {
    case 1: {
        if (!task->documentSortPattern())
            break;
        // The sort is changed on a copy, which is then handed over to the document; the task
        // editor's pattern is not touched here.
        std::shared_ptr<QVSortPattern> sort = task->documentSortPattern()->mutableCopy();
        const quint32 index = sort->indexOfColumnWithIdentifier(button.identifier);
        const auto entry = sort->columnAtIndex(index);
        // The button may be older than the pattern: a column that is gone or no longer sorted
        // leaves nothing to commit.
        if (!entry || entry->sortOrder() == 0)
            break;
        // Taking the key out closes the gap in the ranks.
        sort->setSortOrderOfColumnAtIndex(0, index);
        QVListDocument::ComponentFlags flags;
        flags.componentDirty = core.list().isCurrentSortDirty();
        flags.taskDirty = core.currentTaskCheckFlagsDirty(0x100);
        core.commitUseSort(std::move(sort), flags);
        break;
    }
    case 2: {
        if (!task->documentSearchPattern())
            break;
        // Unlike the sort, the task editor's own search pattern is changed in place, and the
        // document gets a copy of it.
        QVSearchPattern &search = *task->documentSearchPattern();
        if (!search.columnWithIdentifier(button.identifier))
            search.addColumnWithIdentifier(button.identifier);
        if (const auto entry = search.columnWithIdentifier(button.identifier))
            entry->setSearchMask(0);
        QVListDocument::ComponentFlags flags;
        // The dirty state is read before the commit, which takes it as an argument.
        flags.componentDirty = core.list().isCurrentSearchDirty();
        flags.taskDirty = core.currentTaskCheckFlagsDirty(0x10);
        core.commitUseSearch(search.mutableCopy(), flags);
        break;
    }
    case 3: {
        // A column that has become visible since the summary was built must not be shown a second
        // time.
        if (core.list().isColumnWithIdentifierVisible(button.identifier))
            break;
        const qint32 selected = core.selectedColumn();
        // The column goes just after the selected one, or last when none is selected: with column
        // 2 selected the place is 3; with no selection and 5 visible columns it is 5.
        const quint32 place = selected >= 0 ? quint32(selected) + 1 : core.list().numberOfVisibleColumns();
        core.commitShowColumnWithIdentifierAtIndex(button.identifier, place);
        break;
    }
    default:
        break;
    }
    if (focus)
        focus->setFocus();
}
