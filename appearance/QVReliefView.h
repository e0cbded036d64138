#pragma once
// The sample of a relief definition being edited (the reliefs preference
// pane hands it the selected definition and the sample colour), so that
// changes show before they are saved: the definition drawn by its type (6
// to 9) over the whole view in the colour, framed in dark grey. Without a
// definition or a colour it shows nothing, not even the frame; a definition
// of another type shows the frame alone.

#include <QColor>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class QVReliefView : public QWidget
{
    Q_OBJECT
public:
    explicit QVReliefView(QWidget *parent = nullptr) : QWidget(parent) {}

    // Each redraws the view at once.
    void setRelief(const std::optional<QVariantMap> &relief);
    void setColor(const QColor &color);
    const std::optional<QVariantMap> &relief() const { return mRelief; }
    QColor color() const { return mColor; }

    // What the view draws in `rect`, for the view and its tests.
    static void drawRelief(QPainter &painter, const QRectF &rect, const std::optional<QVariantMap> &relief,
                           const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QVariantMap> mRelief;
    QColor mColor;
};
