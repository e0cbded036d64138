#pragma once
// Images of the editors' buttons: the theme's image of a name (and its
// pressed "_a" variant) when the theme has one, else a small picture the
// program draws itself, so that every button shows something meaningful.
#include <QIcon>
#include <QString>

#include <functional>

class QPainter;
class QAbstractButton;

namespace QVEditorImages {

// Draws the fallback picture in a square of `side` points.
using Drawing = std::function<void(QPainter &painter, int side)>;

QIcon icon(const QString &name, const Drawing &fallback, int side = 16);
// Gives the button the icon, or the text alone when neither exists.
void setButtonImage(QAbstractButton &button, const QString &name, const Drawing &fallback, int side = 16);

// The program's own pictures.
Drawing alignment(quint32 alignment); // 0 left, 2 centre, 1 right
Drawing digit(int number);
Drawing plus();
Drawing minus();
Drawing recycle();
Drawing note();
Drawing sortOrder(qint32 order); // 0 none, -1 ascending, 1 descending

} // namespace QVEditorImages
