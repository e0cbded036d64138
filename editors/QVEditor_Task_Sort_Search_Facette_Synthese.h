#pragma once
// The summary of the sort-and-search tab (pane 2): three short paragraphs
// telling by which columns the list is sorted, which searches filter it and
// which columns are hidden. Every column named is a capsule in the text
// (QVSortSearchTextAttachmentCell, drawn inline by QVSortSearch_TextView); a
// click on its title selects the column in the tab, a click on its last 18
// points removes the sort or the search, or shows the hidden column.
//
// The text is a plain model (runs and buttons) built from the task editor's
// copies and the list, then laid into the text view.
#include "editors/QVEditor_Task_Sort_Search_Facette.h"

#include <QList>
#include <QString>

class QVList;
class QVSearchPattern;
class QVSortPattern;
class QVSortSearch_TextView;

struct QVSortSearchSummary
{
    // How a run of text looks: the paragraph's label (indented lines), plain
    // or bold.
    enum Look
    {
        Label,
        Plain,
        Bold
    };
    struct Run
    {
        QString text;
        Look look = Plain;
        bool operator==(const Run &) const = default;
    };
    struct Button
    {
        quint32 type = 1; // 1 sort key, 2 search criterion, 3 hidden column
        QString identifier;
        QList<Run> title;
        QString plainTitle() const;
        bool operator==(const Button &) const = default;
    };
    // A piece of the text: a run, or a button when `isButton`.
    struct Piece
    {
        bool isButton = false;
        Run run;
        Button button;
    };
    QList<Piece> pieces;

    static QVSortSearchSummary build(const QVList &list, const QVSortPattern *sort,
                                     const QVSearchPattern *search);
    // The text with each button as "[title]".
    QString plainText() const;
};

class QVEditor_Task_Sort_Search_Facette_Synthese : public QVEditor_Task_Sort_Search_Facette
{
    Q_OBJECT
public:
    QVEditor_Task_Sort_Search_Facette_Synthese();
    ~QVEditor_Task_Sort_Search_Facette_Synthese() override;
    static void registerPane();

    quint32 identification() const override { return kSynthese; }
    void show(QWidget *host) override;
    void hide() override;
    void willHide() override;
    void refreshUI() override;
    void viewFrameDidChangeNotification() override;
    QWidget *firstKeyView() const override;
    QWidget *lastKeyView() const override;

    QVSortSearch_TextView &textView() const { return *mSortSearchTextView; }
    const QVSortSearchSummary &summary() const { return mSummary; }
    // A click on a button (its cross zone or not).
    void sortSearchTextAttachmentCellDidClick(const QVSortSearchSummary::Button &button, bool inCloseButton);

private:
    QVSortSearch_TextView *mSortSearchTextView = nullptr;
    QVSortSearchSummary mSummary;
};
