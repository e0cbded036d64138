/*
 * Filters the catalogue by family and search words, shows the matching names as rows sorted by
 * name, and keeps track of the selected one. A load runs filter, rows, sort and selection in that
 * order, and reports either the selected item or null for an empty list. Selection changes pass
 * through one slot that stores the function name and emits the signal; mIgnoreSelectionDidChange
 * silences it while rows are moved. The stored family and function name decide which row the next
 * load selects.
 */
#include "editors/QVFunctionOutlineView.h"

#include "controls/QVHeaderSortMarks.h"
#include "editors/QVFunctionFamilyOutlineView.h"
#include "formula/QVFunctions.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "table/QVTableViewSeparatorCell.h"
#include "values/QVTextFolding.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>

#include <algorithm>

QVFunctionOutlineViewItem::QVFunctionOutlineViewItem(quint32 type, const QString &title)
    : QStandardItem(title), mType(type)
{
    setEditable(false);
    if (type == 0)
        setFlags(Qt::NoItemFlags);
}

// Joins the groups in catalogue order; a name listed in two families appears twice.
QStringList QVFunctionOutlineView::filteredFunctionNames(const QVariantList &families, quint32 familyType,
                                                         quint32 searchMode, const QString &searchText)
{
    QStringList names;
    for (const QStringList &group : filteredFunctionGroups(families, familyType, searchMode, searchText))
        names += group;
    return names;
}

QList<QStringList> QVFunctionOutlineView::filteredFunctionGroups(const QVariantList &families,
                                                                 quint32 familyType, quint32 searchMode,
                                                                 const QString &searchText)
{
    QList<QStringList> groups;
    const QString text = QVStringAdditions::trimBlanks(searchText);
    // An empty text and a text without words part ways here: the first skips the word test below,
    // the second lets no function through.
    const QStringList words = text.isEmpty() ? QStringList() : QVStringAdditions::wordArray(text);
    const auto begins = [](const QString &in, const QString &word) {
        return QVStringAdditions::qvFindWordBeginningWith(in, word);
    };
    for (const QVariant &value : families) {
        const QVariantMap family = value.toMap();
        const QString familyName = family.value(QString(QVFunctions::kFamilyNameKey)).toString();
        const quint32 code = family.value(QString(QVFunctions::kFamilyCodeKey)).toUInt();
        const QVariantList functions = family.value(QString(QVFunctions::kFamilyFunctionsKey)).toList();
        // Family type 0 lets every family with a name, a code and functions through. With type 3,
        // families of code 1 and 2 are skipped.
        if (familyName.isEmpty() || code == 0 || (familyType != 0 && code != familyType) ||
            functions.isEmpty())
            continue;
        QStringList names;
        for (const QVariant &entry : functions) {
            const QVariantMap function = entry.toMap();
            const QString name = function.value(QString(QVFunctions::kFunctionNameKey)).toString();
            if (name.isEmpty())
                continue;
            if (!text.isEmpty()) {
                if (words.isEmpty())
                    continue;
                const QString description =
                    function.value(QString(QVFunctions::kFunctionDescriptionKey)).toString();
                const QVariantList parameters =
                    function.value(QString(QVFunctions::kFunctionParametersKey)).toList();
                // Each word may match in a different place. With mode 3 and two words, the first
                // may begin a word of the name and the second a word of a parameter name; in mode
                // 1 both must be found in the name. Mode 0 matches no word.
                const bool all = std::all_of(words.begin(), words.end(), [&](const QString &word) {
                    if ((searchMode & kSearchNames) && begins(name, word))
                        return true;
                    if (!(searchMode & kSearchDescriptions))
                        return false;
                    if (begins(description, word))
                        return true;
                    return std::any_of(parameters.begin(), parameters.end(), [&](const QVariant &parameter) {
                        return begins(
                            parameter.toMap().value(QString(QVFunctions::kParameterNameKey)).toString(),
                            word);
                    });
                });
                if (!all)
                    continue;
            }
            // A function whose code is 0 or missing is left out even if it matches, and a family
            // that keeps no function adds no group.
            if (function.value(QString(QVFunctions::kFunctionCodeKey)).toUInt() != 0)
                names.append(name);
        }
        if (!names.isEmpty())
            groups.append(names);
    }
    return groups;
}

QVFunctionOutlineView::QVFunctionOutlineView(QWidget *parent)
    : QTreeView(parent), mModel(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("QVFunctionOutlineView"));
    setModel(mModel);
    setItemDelegate(new QVTableViewSeparatorDelegate(
        [this](const QModelIndex &index) {
            const QVFunctionOutlineViewItem *item = itemAtIndex(index.row());
            return item && item->itemType() == QVFunctionOutlineViewItem::kSeparatorType;
        },
        this));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    mModel->setHorizontalHeaderLabels({QVLocalizedString(QStringLiteral("QVFunctionSelection_Functions"))});
    header()->setSectionsClickable(true);
    // Ascending points up, as in the list's titles.
    QVHeaderSortMarks::install(*header());
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(0, Qt::AscendingOrder);
    connect(header(), &QHeaderView::sectionClicked, this, [this] { changeSortColumn(); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QVFunctionOutlineView::selectionDidChange);
    connect(this, &QTreeView::doubleClicked, this, [this] {
        if (QVFunctionOutlineViewItem *item = selectedItem())
            emit qvFunctionOutlineViewDidDoubleClicItem(item);
    });
}

void QVFunctionOutlineView::loadDataSourceWithFamilyInSearchModeInSearchString(const QVariantList &families,
                                                                               quint32 familyType,
                                                                               quint32 searchMode,
                                                                               const QString &searchText)
{
    // Removing, adding and sorting rows can change the selection; with the flag set, none of this
    // overwrites the stored function name.
    mIgnoreSelectionDidChange = true;
    mModel->removeRows(0, mModel->rowCount());
    // Every family at once shows all their functions together, in one order.
    for (const QString &name : filteredFunctionNames(families, familyType, searchMode, searchText))
        mModel->appendRow(new QVFunctionOutlineViewItem(QVFunctionOutlineViewItem::kFunctionType, name));
    sortDataSource(false);
    mIgnoreSelectionDidChange = false;
    // selectionDidChange() stays silent when nothing is selected, so an empty list has to report
    // null itself. The stored function name is left alone and can be found again once the filter
    // lets it through.
    if (mModel->rowCount() == 0) {
        emit qvFunctionOutlineViewSelectionDidChange(nullptr);
        return;
    }
    QVFunctionOutlineViewItem *item = nullptr;
    const QString familyKey(QVFunctionFamilyOutlineView::kFamilyTypeKey);
    // The stored name counts only when the stored family is the one being loaded. The family view
    // stores its code before its signal, which makes the two equal, so a function found in both
    // the old and the new family stays selected.
    if (quint32(QVUserDefaults::intValueForKeyInDefaultValue(familyKey, 0)) == familyType)
        item = itemWithName(
            QVUserDefaults::stringValueForKeyInDefaultValue(QString(kFunctionNameKey), QString()));
    if (!item)
        item = itemAtIndex(0);
    // The flag is off by now, so this stores and reports the row. When the first row stands in for
    // a function filtered out, its name replaces the stored one, and clearing the search doesn't
    // bring the earlier function back.
    setCurrentIndex(item->index());
    scrollTo(item->index());
    QVUserDefaults::setIntValueForKey(int(familyType), familyKey);
}

void QVFunctionOutlineView::sortDataSource(bool keepSelection)
{
    // Read before the rows are taken, as taking them out of the model ends the selection.
    const QString selected = keepSelection && selectedItem() ? selectedItem()->name() : QString();
    QList<QList<QStandardItem *>> rows;
    // takeRow() hands over the items without deleting them, so the same objects return in the new
    // order and pointers to them stay valid.
    while (mModel->rowCount() > 0)
        rows.append(mModel->takeRow(0));
    // Names that differ only in case compare equal, and the stable sort keeps their former order
    // in either direction. For "Abs" and "Max" the order is negative, so -1 puts "Abs" first and 1
    // puts "Max" first.
    std::stable_sort(rows.begin(), rows.end(), [this](const auto &a, const auto &b) {
        const int order = a.first()->text().compare(b.first()->text(), Qt::CaseInsensitive);
        return mSortOrder == 1 ? order > 0 : order < 0;
    });
    for (const auto &row : rows)
        mModel->appendRow(row);
    header()->setSortIndicator(0, mSortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (!selected.isEmpty())
        if (QVFunctionOutlineViewItem *item = itemWithName(selected)) {
            setCurrentIndex(item->index());
            scrollTo(item->index());
        }
}

void QVFunctionOutlineView::changeSortColumn()
{
    mSortOrder = mSortOrder == -1 ? 1 : -1;
    const bool ignoring = mIgnoreSelectionDidChange;
    // The same function is selected again after the sort, so nothing needs storing or reporting.
    // Putting back the earlier flag value keeps a silence set by a caller.
    mIgnoreSelectionDidChange = true;
    sortDataSource(true);
    mIgnoreSelectionDidChange = ignoring;
}

QVFunctionOutlineViewItem *QVFunctionOutlineView::itemAtIndex(int row) const
{
    return row >= 0 && row < mModel->rowCount() ? static_cast<QVFunctionOutlineViewItem *>(mModel->item(row))
                                                : nullptr;
}

int QVFunctionOutlineView::numberOfRows() const
{
    return mModel->rowCount();
}

QStringList QVFunctionOutlineView::names() const
{
    QStringList result;
    for (int row = 0; row < mModel->rowCount(); ++row)
        if (itemAtIndex(row)->itemType() != QVFunctionOutlineViewItem::kSeparatorType)
            result.append(itemAtIndex(row)->name());
    return result;
}

QVFunctionOutlineViewItem *QVFunctionOutlineView::itemWithName(const QString &name) const
{
    // An empty name gives null, which makes a load select the first row. Among names equal but for
    // case, the first row wins.
    if (name.isEmpty())
        return nullptr;
    for (int row = 0; row < mModel->rowCount(); ++row)
        if (itemAtIndex(row)->name().compare(name, Qt::CaseInsensitive) == 0)
            return itemAtIndex(row);
    return nullptr;
}

QVFunctionOutlineViewItem *QVFunctionOutlineView::selectedItem() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : itemAtIndex(rows.first().row());
}

void QVFunctionOutlineView::selectionDidChange()
{
    if (mIgnoreSelectionDidChange)
        return;
    QVFunctionOutlineViewItem *item = selectedItem();
    if (!item)
        return;
    if (item->itemType() == QVFunctionOutlineViewItem::kFunctionType)
        QVUserDefaults::setStringValueForKey(item->name(), QString(kFunctionNameKey));
    emit qvFunctionOutlineViewSelectionDidChange(item);
}

void QVFunctionOutlineView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The event is accepted even when nothing is selected, so Return doesn't go on to the
        // dialog's default button.
        if (QVFunctionOutlineViewItem *item = selectedItem())
            emit qvFunctionOutlineViewDidDoubleClicItem(item);
        event->accept();
        return;
    case Qt::Key_Left:
        emit qvFunctionOutlineViewLeftKey();
        event->accept();
        return;
    default:
        QTreeView::keyPressEvent(event);
    }
}
