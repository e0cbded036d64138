#pragma once
// The page controls of the label and record-sheet viewers: previous and
// next (with Alt, the first and the last page), "Page 2 sur 5", which
// turns into a go-to-page field when clicked, and the Print button. The
// viewer they drive is reached through three functions.

#include <QObject>

#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

class QVViewerPageControls : public QObject
{
    Q_OBJECT
public:
    struct Viewer
    {
        std::function<qint64()> pageIndex;
        std::function<qint64()> pageCount;
        // Shows a page known to be in range.
        std::function<void(qint64 page)> showPage;
        // The page shown again (the go-to field cancelled).
        std::function<void()> reload;
        std::function<void()> print;
    };
    QVViewerPageControls(QWidget *bar, Viewer viewer, const QString &printTip);

    // Stretch, previous, the page button and field, next, stretch.
    void addPageControls(QHBoxLayout *row);

    // "Page %d sur %d", or "Aucune page"; Print only with pages.
    void updatePageItems(qint64 count, qint64 index);
    // Brought into range; nothing without pages.
    void goToPage(qint64 page);
    void next();
    void previous();

    QToolButton *previousButton() const { return mPrevious; }
    QToolButton *nextButton() const { return mNext; }
    QPushButton *pageNumberButton() const { return mNumber; }
    QLineEdit *pageIndexText() const { return mIndexText; }
    QToolButton *printButton() const { return mPrint; }

private:
    Viewer mViewer;
    QToolButton *mPrevious = nullptr;
    QToolButton *mNext = nullptr;
    QPushButton *mNumber = nullptr;
    QLineEdit *mIndexText = nullptr;
    QToolButton *mPrint = nullptr;
};
