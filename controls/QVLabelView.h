#pragma once
// The framed areas of the document window's label and sheet editors and
// viewers: a plain container with a one-point light grey frame around it.

#include <QWidget>

class QVLabelView : public QWidget
{
    Q_OBJECT
public:
    explicit QVLabelView(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *event) override;
};
