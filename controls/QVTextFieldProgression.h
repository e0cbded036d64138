#pragma once
// The text field of the progress windows: a plain line edit, named so that
// those windows can be told apart by their parts.

#include <QLineEdit>

class QVTextFieldProgression : public QLineEdit
{
    Q_OBJECT
public:
    explicit QVTextFieldProgression(QWidget *parent = nullptr) : QLineEdit(parent) {}
};
