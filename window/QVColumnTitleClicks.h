#pragma once
// The column commands' rule for clicks on the titles of a pair of tables:
// a click that leaves one column selected over both tables, on the title
// of the column the last such click selected, sorts by it when it comes
// within two seconds of that click (the column joins the current sort, or
// its order turns); with Alt the sort becomes that column alone, whatever
// the time. A selection the user makes of anything but one column
// forgets the remembered click, and so does a new data source (a list read
// again): the rule lives as long as the source it is given.

#include <QDateTime>
#include <QObject>
#include <QString>

class QVDocumentDataSource;
class QVListDocument;
class QVTablePair;
class QVTableView;

class QVColumnTitleClicks : public QObject
{
    Q_OBJECT
public:
    // Hears the titles of both tables of `tables` and the selections the
    // user makes through `source`, which owns it.
    QVColumnTitleClicks(QVListDocument &document, QVTablePair &tables, QVDocumentDataSource &source);

    // A click on the title of `column` of `table` ended without a drag, the
    // title selected by it; `alone` when Alt was held.
    void titleClicked(QVTableView &table, qint32 column, bool alone);

signals:
    // A click that left the list's column at `location` alone selected,
    // told before it sorts (the docked editor follows the title clicked).
    void columnClicked(quint32 location);

private:
    // The user selected something: anything but one column forgets the
    // remembered click.
    void selectionChosen();

    QVListDocument &mDocument;
    QVTablePair &mTables;
    // The last single click on a sole selected column, for the sorting click.
    QString mSelectedColumnIdentifier;
    QDateTime mSelectedColumnDate;
};
