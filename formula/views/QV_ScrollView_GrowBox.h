#pragma once
// The list of the completion chooser: a table whose vertical scroller ends
// in a grow box (QV_GrowBox) that resizes the chooser.

#include <QTableWidget>

class QV_GrowBox;

class QV_ScrollView_GrowBox : public QTableWidget
{
    Q_OBJECT
public:
    explicit QV_ScrollView_GrowBox(QWidget *parent = nullptr);
    // The box, made on first use; it resizes `resized`.
    QV_GrowBox *growbox(QWidget *resized);
    QV_GrowBox *growbox() const { return mGrowbox; }

private:
    QV_GrowBox *mGrowbox = nullptr;
};
