#include "controls/QVFontPanel.h"

#include "platform/QVBundle.h"
#include "values/gui/QVFontManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QPointer<QVFontPanel> gPanel;

} // namespace

QVFontPanel &QVFontPanel::sharedFontPanel()
{
    if (!gPanel)
        gPanel = new QVFontPanel;
    return *gPanel;
}

bool QVFontPanel::hasSharedFontPanel()
{
    return bool(gPanel);
}

QVFontPanel::QVFontPanel()
    : QWidget(nullptr, Qt::Tool), mDialog(new QFontDialog(this)), mMultiple(new QLabel(this))
{
    setObjectName(QStringLiteral("QVFontPanel"));
    setWindowTitle(QVLocalizedString(QStringLiteral("QVFontPanel_Title")));
    // A panel in the window, not a dialog of its own: no buttons, every
    // choice sent at once.
    mDialog->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    mDialog->setWindowFlags(Qt::Widget);
    mDialog->setSizeGripEnabled(false);
    // The documents' fonts are a family, a style and a size: the dialog's
    // effects and writing systems have nothing to set.
    for (QGroupBox *box : mDialog->findChildren<QGroupBox *>()) {
        if (!box->findChildren<QCheckBox *>().isEmpty())
            box->hide();
        else
            box->setMinimumHeight(90); // the sample
    }
    for (QComboBox *combo : mDialog->findChildren<QComboBox *>()) {
        combo->hide();
        for (QLabel *label : mDialog->findChildren<QLabel *>())
            if (label->buddy() == combo)
                label->hide();
    }
    mMultiple->setText(QVLocalizedString(QStringLiteral("QVFontPanel_Multiple")));
    mMultiple->setObjectName(QStringLiteral("QVFontPanelMultiple"));
    QFont note = mMultiple->font();
    note.setItalic(true);
    mMultiple->setFont(note);
    mMultiple->setContentsMargins(8, 6, 8, 0);
    mMultiple->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mMultiple);
    layout->addWidget(mDialog, 1);
    mDialog->show();

    QVFontManager &manager = QVFontManager::sharedManager();
    connect(&manager, &QVFontManager::selectedFontDidChange, this, [this] {
        if (isVisible())
            followManager();
    });
    connect(mDialog, &QFontDialog::currentFontChanged, this, [this](const QFont &font) {
        if (mUpdating)
            return;
        mChoseInClick = true;
        QVFontManager::sharedManager().fontPanelDidChooseFont(font);
    });
    // A click on the family, style or size already highlighted changes
    // nothing in the dialog, yet the person chose it: the selection (which
    // may hold several fonts) takes it all the same.
    for (QListView *list : mDialog->findChildren<QListView *>()) {
        list->viewport()->installEventFilter(this);
        connect(list, &QAbstractItemView::clicked, this, [this] {
            if (!mChoseInClick)
                QVFontManager::sharedManager().fontPanelDidChooseFont(mDialog->currentFont());
            mChoseInClick = true;
        });
    }
    // The panel follows the document window the user brings forward.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && isVisible() && now->window() != this)
            keepAbove(now->window());
    });
    // Escape in the dialog's fields closes the panel, not the dialog inside
    // it (which would leave the panel empty).
    connect(mDialog, &QDialog::rejected, this, [this] {
        mDialog->show();
        hide();
    });
}

void QVFontPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QVFontPanel::orderFrontFontPanel()
{
    // The target shows its font before the panel does.
    if (QVFontPanelTarget *target = QVFontManager::sharedManager().target())
        target->updateFontPanel();
    if (!mPlaced) {
        // The first time beside the active window, on its screen.
        mPlaced = true;
        adjustSize();
        if (const QWidget *active = QApplication::activeWindow(); active && active != this) {
            const QRect frame = active->frameGeometry();
            const QRect room = active->screen() ? active->screen()->availableGeometry() : QRect();
            QPoint at(frame.right() - width() - 24, frame.top() + 80);
            if (room.isValid()) {
                at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
                at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
            }
            move(at);
        }
    }
    if (QWidget *active = QApplication::activeWindow(); active && active != this)
        keepAbove(active);
    show();
    raise();
    followManager();
}

void QVFontPanel::keepAbove(QWidget *window)
{
    window = window->window();
    if (window == this || window == parentWidget() || window->windowType() != Qt::Window)
        return;
    // A tool window of that window: the window manager keeps it above the
    // window that a click brings forward, as a panel floats over its
    // documents. Giving it a new owner hides it; it comes back where it was.
    const QPoint at = pos();
    const bool shown = isVisible();
    if (QWidget *old = parentWidget())
        old->removeEventFilter(this);
    setParent(window, Qt::Tool);
    window->installEventFilter(this);
    move(at);
    if (shown)
        show();
}

bool QVFontPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched != parentWidget())
        mChoseInClick = false;
    // A window that closes does not take the panel with it: the panel
    // outlives its documents, hidden with the window it stood above.
    if (watched == parentWidget() && event->type() == QEvent::Hide) {
        const QPoint at = pos();
        watched->removeEventFilter(this);
        setParent(nullptr, Qt::Tool);
        move(at);
    }
    return QWidget::eventFilter(watched, event);
}

void QVFontPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followManager();
}

void QVFontPanel::followManager()
{
    const QVFontManager &manager = QVFontManager::sharedManager();
    mMultiple->setVisible(manager.isMultiple());
    if (!manager.hasSelectedFont() || mShownFont == manager.selectedFont())
        return;
    mShownFont = manager.selectedFont();
    // The dialog finds a font's style by its name: the one the font resolves to.
    QFont shown = manager.selectedFont();
    shown.setStyleName(QFontDatabase::styleString(QFontInfo(shown)));
    mUpdating = true;
    mDialog->setCurrentFont(shown);
    mUpdating = false;
}
