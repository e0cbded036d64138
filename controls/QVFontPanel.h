#pragma once
// The program's font panel: one non-modal tool window for every document,
// showing the font of the active document's selection (a note says when
// the selection holds several) and sending the font the user chooses to the
// font manager's target. It follows the font manager: what the manager is
// told to show, the panel shows. It is a tool window of the document window
// in front, so that a click in that window never puts it behind.

#include <QWidget>

class QFontDialog;
class QLabel;

class QVFontPanel : public QWidget
{
    Q_OBJECT
public:
    // The panel, made on first use and kept for the run.
    static QVFontPanel &sharedFontPanel();
    static bool hasSharedFontPanel();

    // Shows the panel in front, with the manager's font.
    void orderFrontFontPanel();

    QFontDialog &fontDialog() const { return *mDialog; }
    QLabel &multipleNote() const { return *mMultiple; }

protected:
    void showEvent(QShowEvent *event) override;
    // Escape closes the panel.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVFontPanel();
    void followManager();
    // Makes the panel a tool window of `window` (a document's), so that it
    // stays above it.
    void keepAbove(QWidget *window);

    QFontDialog *mDialog;
    QLabel *mMultiple;
    bool mUpdating = false;
    // A choice reached the target since the last press in one of the
    // dialog's lists.
    bool mChoseInClick = true;
    bool mPlaced = false;
    QFont mShownFont;
};
