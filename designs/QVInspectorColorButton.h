#pragma once
// The colour wells of the inspector's facettes: a swatch that opens the
// colour dialog as a sheet and hands the colour chosen to its owner. A
// mixed colour (graphics that differ) shows as an empty swatch.

#include <QColor>
#include <QToolButton>

#include <functional>

class QVInspectorColorButton : public QToolButton
{
    Q_OBJECT
public:
    explicit QVInspectorColorButton(QWidget *parent = nullptr);

    // What a colour chosen in the dialog is handed to.
    std::function<void(const QColor &)> chosen;

    void setColor(const QColor &color, bool mixed = false);
    QColor color() const { return mColor; }
    bool isMixed() const { return mMixed; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor mColor;
    bool mMixed = false;
};
