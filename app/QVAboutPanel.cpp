/*
 * Builds the About box and keeps at most one at a time. The command reuses the box if it still
 * exists, else constructs one, then shows it and brings it forward. Closing deletes the box, which
 * clears the shared guarded pointer, so the next command builds a fresh one with its texts looked
 * up again. The name and version accessors read back what the labels show.
 */
#include "app/QVAboutPanel.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "values/gui/QV_IconServer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using QVLocalized::text;

// A QPointer turns null by itself when the box is deleted; a plain pointer would dangle after the
// first close.
QPointer<QVAboutPanel> &thePanel()
{
    static QPointer<QVAboutPanel> panel;
    return panel;
}

} // namespace

QVAboutPanel *QVAboutPanel::orderFrontStandardAboutPanel()
{
    QPointer<QVAboutPanel> &panel = thePanel();
    if (!panel)
        panel = new QVAboutPanel;
    panel->show();
    panel->raise();
    panel->activateWindow();
    return panel;
}

QVAboutPanel *QVAboutPanel::shownPanel()
{
    // Existing is not enough: a closed box is hidden first and deleted later from the event loop,
    // so visibility is tested too.
    QVAboutPanel *panel = thePanel();
    return panel && panel->isVisible() ? panel : nullptr;
}

QVAboutPanel::QVAboutPanel() : mPicture(new QLabel), mName(new QLabel), mVersion(new QLabel)
{
    setObjectName(QStringLiteral("QVAboutPanel"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(text("QVAbout_Title"));

    const QImage picture = QV_IconServer::imageWithNameForObject(QString::fromLatin1(kImageName));
    QPixmap pixmap = QPixmap::fromImage(picture);
    mPicture->setPixmap(pixmap);
    mPicture->setAlignment(Qt::AlignHCenter);
    mPicture->setObjectName(QStringLiteral("QVAboutPicture"));

    mName->setText(text("QVAbout_Name"));
    mName->setObjectName(QStringLiteral("QVAboutName"));
    QFont bold = mName->font();
    bold.setBold(true);
    // Relative to the label's own font, so it follows the user's settings: 10 points become 14.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    mName->setFont(bold);
    mName->setAlignment(Qt::AlignHCenter);

    // The version of the program as it was built.
    mVersion->setText(qvFormat(text("QVAbout_Version"), {QStringLiteral(QUIREL_VERSION)}));
    mVersion->setObjectName(QStringLiteral("QVAboutVersion"));
    mVersion->setAlignment(Qt::AlignHCenter);

    auto *about = new QLabel(text("QVAbout_Text"));
    about->setObjectName(QStringLiteral("QVAboutText"));
    about->setWordWrap(true);
    about->setAlignment(Qt::AlignHCenter);
    about->setMinimumWidth(280);
    auto *copyright = new QLabel(text("QVAbout_Copyright"));
    copyright->setObjectName(QStringLiteral("QVAboutCopyright"));
    copyright->setWordWrap(true);
    copyright->setAlignment(Qt::AlignHCenter);
    QFont small = copyright->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    copyright->setFont(small);

    auto *buttons = new QDialogButtonBox;
    QPushButton *close = buttons->addButton(text("D'accord"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("QVAboutClose"));
    close->setDefault(true);
    // accept() also honours WA_DeleteOnClose, so the button destroys the box as closing its window
    // does.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // The labels and buttons were made without a parent; adding them to this layout makes them
    // children of the box, which then deletes them.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);
    layout->addWidget(mPicture);
    layout->addWidget(mName);
    layout->addWidget(mVersion);
    layout->addSpacing(6);
    layout->addWidget(about);
    layout->addWidget(copyright);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    // Holds the box at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString QVAboutPanel::applicationName() const
{
    return mName->text();
}

// Gives the whole formatted text of the label, not the bare version number.
QString QVAboutPanel::applicationVersion() const
{
    return mVersion->text();
}
