#pragma once
// The captions of the editors' panes: a label that may be disabled with the
// controls it names and does nothing more.

#include <QLabel>

class QV_StaticTextField : public QLabel
{
    Q_OBJECT
public:
    explicit QV_StaticTextField(const QString &text = QString(), QWidget *parent = nullptr)
        : QLabel(text, parent)
    {
    }
    void setEnabled(bool enabled) { QLabel::setEnabled(enabled); }
};
