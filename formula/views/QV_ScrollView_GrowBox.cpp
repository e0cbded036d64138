#include "formula/views/QV_ScrollView_GrowBox.h"

#include "formula/views/QV_GrowBox.h"

#include <QHeaderView>

QV_ScrollView_GrowBox::QV_ScrollView_GrowBox(QWidget *parent) : QTableWidget(parent) {}

QV_GrowBox *QV_ScrollView_GrowBox::growbox(QWidget *resized)
{
    if (!mGrowbox) {
        mGrowbox = new QV_GrowBox(resized, this);
        // The box takes the lower end of the vertical scroller's strip,
        // which is therefore always shown.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        addScrollBarWidget(mGrowbox, Qt::AlignBottom);
    } else {
        mGrowbox->setResizedWidget(resized);
    }
    return mGrowbox;
}
