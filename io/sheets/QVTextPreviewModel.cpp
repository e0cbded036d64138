#include "io/sheets/QVTextPreviewModel.h"

#include "platform/QVBundle.h"

#include <QColor>

QVTextPreviewModel::QVTextPreviewModel(QObject *parent) : QAbstractTableModel(parent) {}

void QVTextPreviewModel::setContents(Contents contents)
{
    beginResetModel();
    mContents = std::move(contents);
    endResetModel();
}

QVTextPreviewModel::Mark QVTextPreviewModel::markAt(int row, int column) const
{
    const size_t at = size_t(row) * size_t(mContents.titles.size()) + size_t(column);
    return row >= 0 && column >= 0 && column < mContents.titles.size() && at < mContents.marks.size()
               ? Mark(mContents.marks[at])
               : Plain;
}

int QVTextPreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mContents.rows.size());
}

int QVTextPreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mContents.titles.size());
}

QVariant QVTextPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= mContents.rows.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::UserRole:
        // Line breaks kept in a field show as such in the cell.
        return mContents.rows[size_t(index.row())].value(index.column());
    case Qt::BackgroundRole:
        switch (markAt(index.row(), index.column())) {
        case Unreadable:
            return QColor(255, 205, 205);
        case Ambiguous:
            return QColor(255, 240, 175);
        default:
            return QVariant();
        }
    case Qt::ForegroundRole:
        // The marked backgrounds are light whatever the theme.
        return markAt(index.row(), index.column()) != Plain ? QVariant(QColor(Qt::black)) : QVariant();
    case Qt::ToolTipRole:
        switch (markAt(index.row(), index.column())) {
        case Unreadable:
            return QVLocalizedString(QStringLiteral("Import_Illisible"));
        case Ambiguous:
            return QVLocalizedString(QStringLiteral("Import_Date_Ambigue"));
        default:
            return QVariant();
        }
    default:
        return QVariant();
    }
}

QVariant QVTextPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return mContents.titles.value(section);
    return size_t(section) < mContents.lineNumbers.size() ? QVariant(mContents.lineNumbers[size_t(section)])
                                                          : QVariant();
}
