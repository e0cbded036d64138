#pragma once
// The small controls the layout panes are made of.
//
// QVPatternColorWell: a swatch button. A click opens a colour dialog of its
// own that stays open beside the editor; a colour chosen there, or dropped
// on the well, is taken and reported once (colorChosen). A well that shows
// the clear colour draws an empty swatch crossed out.
//
// QVPatternNumberField: a number field with its stepper. The arrows take the
// field's whole value a step further within the stepper's bounds and report
// a step (stepped); typing then leaving the field, or Return, reports the
// end of editing (editingEnded). Leaving a field the user did not type in
// reports nothing.
#include <QColor>
#include <QDoubleSpinBox>
#include <QFont>
#include <QToolButton>

#include <optional>

class QComboBox;

class QVPatternColorWell : public QToolButton
{
    Q_OBJECT
public:
    explicit QVPatternColorWell(QWidget *parent = nullptr);

    QColor color() const { return mColor; }
    // Shows a colour; reports nothing.
    void setColor(const QColor &color);
    // A colour chosen as the user would: shown, then reported.
    void chooseColor(const QColor &color);

signals:
    void colorChosen(const QColor &color);

protected:
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void openColorDialog();
    void updateSwatch();
    QColor mColor;
};

class QVPatternNumberField : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit QVPatternNumberField(QWidget *parent = nullptr);

    // Shows a value; reports nothing and forgets any typing.
    void showValue(double value);
    // The bounds of the arrows (the field's own are those of setRange).
    void setStepperRange(double minimum, double maximum);
    double stepperMinimum() const { return mStepperMinimum; }
    double stepperMaximum() const { return mStepperMaximum; }

    // The field's text editor (tests type in it).
    QLineEdit *textEditor() const { return lineEdit(); }

    void stepBy(int steps) override;
    QString textFromValue(double value) const override;

signals:
    void stepped();
    void editingEnded();

private:
    double mStepperMinimum = 0;
    double mStepperMaximum = 100;
    bool mEdited = false;
};

namespace QVPatternControls {
// "%@ (%i)": the font's name and its size in whole points; empty for none.
QString fontButtonTitle(const std::optional<QFont> &font);
// A pop-up's item of that data, else its first item; answers the index.
int selectItemWithTag(QComboBox &popUp, qint64 tag);
} // namespace QVPatternControls
