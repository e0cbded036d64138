/*
 * Builds the paging buttons, the go-to field and Print, and turns their clicks into calls to the
 * viewer's functions. No page number is stored: each step asks the viewer for its index and count,
 * and goToPage passes a page in range to showPage. Nothing here calls updatePageItems, so the
 * owner must do so after a page is shown or reloaded; that call refreshes the title and buttons
 * and closes the field.
 */
#include "designs/QVViewerPageControls.h"

#include "designs/QVDesignEditorBar.h"
#include "platform/QVFormat.h"
#include "values/gui/QVKeyState.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

QVViewerPageControls::QVViewerPageControls(QWidget *bar, Viewer viewer, const QString &printTip)
    : QObject(bar), mViewer(std::move(viewer))
{
    using B = QVDesignEditorBar;
    mPrevious =
        B::toolButton(bar, QStringLiteral("◀"), B::text("Label_Viewer_Previous_Tip", "Page précédente"),
                      QStringLiteral("go-previous"));
    mNumber = new QPushButton(bar);
    mNumber->setFlat(true);
    mNumber->setFocusPolicy(Qt::NoFocus);
    mIndexText = new QLineEdit(bar);
    mIndexText->setFixedWidth(60);
    mIndexText->setValidator(new QIntValidator(mIndexText));
    mIndexText->hide();
    mNext = B::toolButton(bar, QStringLiteral("▶"), B::text("Label_Viewer_Next_Tip", "Page suivante"),
                          QStringLiteral("go-next"));
    mPrint = B::toolButton(bar, B::text("Label_Viewer_Print", "Imprimer…"), printTip,
                           QStringLiteral("document-print"));
    mPrint->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    connect(mNext, &QToolButton::clicked, this, &QVViewerPageControls::next);
    connect(mPrevious, &QToolButton::clicked, this, &QVViewerPageControls::previous);
    connect(mNumber, &QPushButton::clicked, this, [this] {
        // With the field open, a second click cancels; the reload must lead to updatePageItems to
        // bring the title back.
        if (mIndexText->isVisible()) {
            mViewer.reload();
            return;
        }
        mNumber->setText(B::text("Aller a la page :", "Aller à la page :"));
        mPrevious->hide();
        mNext->hide();
        mIndexText->setText(QString::number(mViewer.pageIndex()));
        mIndexText->show();
        mIndexText->setFocus();
        mIndexText->selectAll();
    });
    connect(mIndexText, &QLineEdit::returnPressed, this, [this] {
        // Return is signalled only for text the validator accepts, so an empty field doesn't
        // arrive here as 0.
        const qint64 v = mIndexText->text().toLongLong();
        // 0 goes to the first page, a negative number or one past the end
        // to the last.
        goToPage(v == 0 ? 1 : (v < 0 ? mViewer.pageCount() : v));
    });
    connect(mPrint, &QToolButton::clicked, this, [this] { mViewer.print(); });
}

void QVViewerPageControls::addPageControls(QHBoxLayout *row)
{
    row->addStretch(1);
    row->addWidget(mPrevious);
    row->addWidget(mNumber);
    row->addWidget(mIndexText);
    row->addWidget(mNext);
    row->addStretch(1);
}

void QVViewerPageControls::updatePageItems(qint64 count, qint64 index)
{
    using B = QVDesignEditorBar;
    // Closes the go-to field whichever way it was left.
    mIndexText->hide();
    if (count > 0) {
        const QString title = qvFormatCounts(B::text("Page %d sur %d", "Page %d sur %d"), {index, count});
        mNumber->setText(title);
        // With a single page there is nowhere to go, so the title can't open the field.
        mNumber->setEnabled(count > 1);
        mPrevious->show();
        mNext->show();
        mPrevious->setEnabled(index > 1);
        mNext->setEnabled(index < count);
    } else {
        mNumber->setText(B::text("Aucune page", "Aucune page"));
        mNumber->setEnabled(false);
        mPrevious->setEnabled(false);
        mNext->setEnabled(false);
    }
    mPrint->setEnabled(count > 0);
}

void QVViewerPageControls::goToPage(qint64 page)
{
    const qint64 count = mViewer.pageCount();
    // Must come before the clamp, whose upper bound would otherwise lie below its lower one.
    if (count == 0)
        return;
    // Callers may overshoot: next on page 5 of 5 asks for 6 and shows 5 again.
    mViewer.showPage(std::clamp<qint64>(page, 1, count));
}

void QVViewerPageControls::next()
{
    // The clicked signal carries no modifiers, so Alt is read when the step runs.
    const bool alt = QVKeyState::current().keyboardModifiers() & Qt::AltModifier;
    goToPage(alt ? mViewer.pageCount() : mViewer.pageIndex() + 1);
}

void QVViewerPageControls::previous()
{
    const bool alt = QVKeyState::current().keyboardModifiers() & Qt::AltModifier;
    // On page 1 this asks for 0, which goToPage brings back to 1.
    goToPage(alt ? 1 : mViewer.pageIndex() - 1);
}
