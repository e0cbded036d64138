/*
 * Fills a one-column list from the catalogue's family array and turns a change of its selection
 * into a stored family code and a signal. load() rebuilds the rows in silence, then selects one
 * with reports on again, so a listener that needs this first selection must be connected before
 * load() is called. The item type is the family code throughout, with 0 kept for the row of all
 * functions.
 */
#include "editors/QVFunctionFamilyOutlineView.h"

#include "formula/QVFunctions.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>

QVFunctionFamilyOutlineViewItem::QVFunctionFamilyOutlineViewItem(quint32 type, const QString &title)
    : QStandardItem(title), mType(type)
{
    setEditable(false);
}

QVFunctionFamilyOutlineView::QVFunctionFamilyOutlineView(QWidget *parent)
    : QTreeView(parent), mModel(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("QVFunctionFamilyOutlineView"));
    setModel(mModel);
    setIndentation(0);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    mModel->setHorizontalHeaderLabels({QVLocalizedString(QStringLiteral("QVFunctionSelection_Families"))});
    header()->setSectionsClickable(false);
    // setModel() creates the selection model, so this connection has to come after it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QVFunctionFamilyOutlineView::selectionDidChange);
}

void QVFunctionFamilyOutlineView::load(const QVariantList &families)
{
    mIgnoreSelectionDidChange = true;
    mModel->removeRows(0, mModel->rowCount());
    mModel->appendRow(
        new QVFunctionFamilyOutlineViewItem(0, QVLocalizedString(QStringLiteral("Toutes les fonctions"))));
    for (const QVariant &value : families) {
        const QVariantMap family = value.toMap();
        const QString name = family.value(QString(QVFunctions::kFamilyNameKey)).toString();
        // toUInt() gives 0 for a missing or unreadable code. Such a family is skipped, since its 0
        // would clash with the first row in itemWithType().
        const quint32 code = family.value(QString(QVFunctions::kFamilyCodeKey)).toUInt();
        if (name.isEmpty() || code == 0)
            continue;
        mModel->appendRow(new QVFunctionFamilyOutlineViewItem(code, name));
    }
    // Cleared before the selection below, so that setCurrentIndex() runs selectionDidChange() and
    // the choice is stored and reported during load().
    mIgnoreSelectionDidChange = false;
    const quint32 remembered =
        quint32(QVUserDefaults::intValueForKeyInDefaultValue(QString(kFamilyTypeKey), 0));
    // A stored 0 finds the first row; a stored code whose family is gone finds nothing and falls
    // back to that row too.
    QVFunctionFamilyOutlineViewItem *item = itemWithType(remembered);
    if (!item)
        item = itemAtIndex(0);
    mIsLoaded = true;
    if (item)
        setCurrentIndex(item->index());
}

QVFunctionFamilyOutlineViewItem *QVFunctionFamilyOutlineView::itemAtIndex(int row) const
{
    return row >= 0 && row < mModel->rowCount()
               ? static_cast<QVFunctionFamilyOutlineViewItem *>(mModel->item(row))
               : nullptr;
}

int QVFunctionFamilyOutlineView::numberOfRows() const
{
    return mModel->rowCount();
}

QVFunctionFamilyOutlineViewItem *QVFunctionFamilyOutlineView::itemWithType(quint32 type) const
{
    for (int row = 0; row < mModel->rowCount(); ++row)
        if (itemAtIndex(row)->itemType() == type)
            return itemAtIndex(row);
    return nullptr;
}

QVFunctionFamilyOutlineViewItem *QVFunctionFamilyOutlineView::selectedItem() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : itemAtIndex(rows.first().row());
}

void QVFunctionFamilyOutlineView::selectionDidChange()
{
    if (mIgnoreSelectionDidChange)
        return;
    QVFunctionFamilyOutlineViewItem *item = selectedItem();
    if (!item)
        return;
    // Stored before the signal, because the function list filled in answer compares its family
    // with this value.
    QVUserDefaults::setIntValueForKey(int(item->itemType()), QString(kFamilyTypeKey));
    emit qvFunctionFamilyOutlineViewSelectionDidChange(item);
}

void QVFunctionFamilyOutlineView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Right) {
        emit qvFunctionFamilyOutlineViewRightKey();
        event->accept();
        return;
    }
    // Accepting the event keeps it from QDialog, which would click its default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return in the families does nothing (and closes nothing).
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}
