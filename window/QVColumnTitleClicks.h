#pragma once
// The column commands' rule for clicks on the titles of a pair of tables:
// a click that leaves one column selected over both tables, on the title
// of the column the last such click selected, sorts by it when it comes
// within two seconds of that click (the column joins the current sort, or
// its order turns); with Alt the sort becomes that column alone, whatever
// the time. A selection the user makes of anything but one column
// forgets the remembered click, and so does a new data source (a list read
// again): the rule lives as long as the source it is given.
//
// While the titles are editable (the corner's lock), a click waits the
// double-click interval before it acts: a second click on the same title
// within it asks for the title's editor instead, and a click on another
// title replaces the one waiting, which then does nothing.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QVDocumentDataSource;
class QVListDocument;
class QVTablePair;
class QVTableView;
class QVTimer;

class QVColumnTitleClicks : public QObject
{
    Q_OBJECT
public:
    // Hears the titles of both tables of `tables` and the selections the
    // user makes through `source`, which owns it.
    QVColumnTitleClicks(QVListDocument &document, QVTablePair &tables, QVDocumentDataSource &source);
    ~QVColumnTitleClicks() override;

    // A click on the title of `column` of `table` ended without a drag, the
    // title selected by it; `alone` when Alt was held.
    void titleClicked(QVTableView &table, qint32 column, bool alone);
    // A click of the title-editing mode waits for a second one.
    bool isClickPending() const;

signals:
    // A click that left the list's column at `location` alone selected,
    // told before it sorts (the docked editor follows the title clicked).
    void columnClicked(quint32 location);
    // Two clicks on the title of the list's column at `location` within the
    // double-click interval, while the titles are editable.
    void titleEditRequested(quint32 location);

private:
    // What a click does once it is known not to be the first of two.
    void singleClick(QVTableView &table, qint32 column, bool alone);
    // The user selected something: anything but one column forgets the
    // remembered click.
    void selectionChosen();

    QVListDocument &mDocument;
    QVTablePair &mTables;
    // The last single click on a sole selected column, for the sorting click.
    QString mSelectedColumnIdentifier;
    QDateTime mSelectedColumnDate;
    // The click of the title-editing mode waiting for a second one.
    std::unique_ptr<QVTimer> mClickTimer;
    QPointer<QVTableView> mClickTable;
    qint32 mClickColumn = -1;
    bool mClickAlone = false;
};
