/*
 * Turns pairs of images into toggle buttons and two-state icons. Names are resolved to images, the
 * images become the off and on pixmaps of one icon, and the icon is either returned alone or put
 * on a button together with its size and borderless style.
 */
#include "values/gui/QVButtonAdditions.h"

#include "values/gui/QV_IconServer.h"

#include <QCheckBox>
#include <QPixmap>
#include <QToolButton>

namespace QVButtonAdditions {

namespace {

QImage image(const QString &name)
{
    // An empty name means no picture on purpose and never reaches the icon server.
    return name.isEmpty() ? QImage() : QV_IconServer::imageWithNameForObject(name);
}

// An image's pixmap, or a clear one of the size given for none.
QPixmap pixmapOr(const QImage &picture, const QSize &size)
{
    if (!picture.isNull())
        return QPixmap::fromImage(picture);
    // A null pixmap would be ignored by the icon, which would then show the other state's picture
    // instead. A clear pixmap keeps the empty state empty, and 1 by 1 serves when neither image
    // gives a size.
    QPixmap clear(size.isValid() && !size.isEmpty() ? size : QSize(1, 1));
    clear.fill(Qt::transparent);
    return clear;
}

QIcon stateIcon(const QImage &off, const QImage &on)
{
    // Sizes are in device-independent pixels: an image of 32 pixels at ratio 2 counts as 16. The
    // on image decides, and the off image only when there is none.
    const QSize size = (on.isNull() ? off : on).deviceIndependentSize().toSize();
    QIcon icon;
    const QPixmap offPixmap = pixmapOr(off, size);
    const QPixmap onPixmap = pixmapOr(on, size);
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected}) {
        icon.addPixmap(offPixmap, mode, QIcon::Off);
        icon.addPixmap(onPixmap, mode, QIcon::On);
    }
    return icon;
}

} // namespace

void setUpImageButton(QAbstractButton &button, const QImage &picture, const QImage &alternateImage)
{
    // Without this the button could not be checked, and the on picture would never show.
    button.setCheckable(true);
    button.setIcon(stateIcon(picture, alternateImage));
    const QSize size = (alternateImage.isNull() ? picture : alternateImage).deviceIndependentSize().toSize();
    // With two null images the button keeps the size it had.
    if (size.isValid() && !size.isEmpty()) {
        button.setIconSize(size);
        button.setFixedSize(size);
    }
    // These two settings exist only on tool buttons; other button classes get the style sheet
    // alone.
    if (auto *tool = qobject_cast<QToolButton *>(&button)) {
        tool->setAutoRaise(true);
        tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    button.setStyleSheet(QStringLiteral("border: none; padding: 0px;"));
}

QToolButton *sortedState(QWidget *parent)
{
    return buttonWithImageAltImage<QToolButton>(image(QStringLiteral("i_arrwUp")),
                                                image(QStringLiteral("i_arrwDwn")), parent);
}

QCheckBox *checkboxes(QWidget *parent)
{
    auto *box = new QCheckBox(parent);
    box->setGeometry(0, 0, 26, 18);
    return box;
}

void placeImageAltImage(QAbstractButton &button, const QString &picture, const QString &alternateImage)
{
    setUpImageButton(button, image(picture), image(alternateImage));
}

QIcon buttonCellWithImageAltImagePath(const QString &picture, const QString &alternateImage)
{
    return stateIcon(image(picture), image(alternateImage));
}

QIcon alertState()
{
    // The empty first name leaves the off state clear, so the picture appears only when the state
    // is on.
    return buttonCellWithImageAltImagePath(QString(), QStringLiteral("i_alert"));
}

QIcon sortedStateCell()
{
    return buttonCellWithImageAltImagePath(QStringLiteral("i_arrwUp"), QStringLiteral("i_arrwDwn"));
}

QIcon checkedState()
{
    return buttonCellWithImageAltImagePath(QString(), QStringLiteral("i_checked"));
}

} // namespace QVButtonAdditions
