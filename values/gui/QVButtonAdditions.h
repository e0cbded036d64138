#pragma once
// Small buttons and state pictures made the same way everywhere:
// - an image button: the image shown, the alternate image while it is on
//   (a toggle), sized to the alternate image, no border;
// - the sort-state button: two arrows, one arrow once sorted;
// - a plain check box 26 by 18;
// - state pictures for the rows of lists: nothing or a picture, on and off
//   ("i_alert" when something needs a look, "i_checked" when chosen, the
//   arrows for a sorted column).
// Images come from the icon server by name.

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QString>

class QCheckBox;
class QToolButton;
class QWidget;

namespace QVButtonAdditions {

// Gives a button the two images, image only, as a toggle of the alternate
// image's size.
void setUpImageButton(QAbstractButton &button, const QImage &image, const QImage &alternateImage);

// A new button of the class asked for, set up with the two images.
template <class Button>
Button *buttonWithImageAltImage(const QImage &image, const QImage &alternateImage, QWidget *parent = nullptr)
{
    auto *button = new Button(parent);
    setUpImageButton(*button, image, alternateImage);
    return button;
}

// "i_arrwUp" and "i_arrwDwn", without border.
QToolButton *sortedState(QWidget *parent = nullptr);
QCheckBox *checkboxes(QWidget *parent = nullptr);
// The two images of those names.
void placeImageAltImage(QAbstractButton &button, const QString &image, const QString &alternateImage);

// A state picture: the image while off, the alternate image while on; a
// missing image draws nothing.
QIcon buttonCellWithImageAltImagePath(const QString &image, const QString &alternateImage);
QIcon alertState();
QIcon sortedStateCell();
QIcon checkedState();

} // namespace QVButtonAdditions
