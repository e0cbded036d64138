// The separator rows of the choosers: a light grey line 2 points high
// across the middle of the row, drawn by the delegate for separator rows
// only.
#include "table/QVTableViewSeparatorCell.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

TEST(SeparatorCell, ARowTwentyPointsHighHasItsLineFromNineToEleven)
{
    // The line is centred: (20 - 2) / 2 = 9 below the frame's top at 30 gives 39, across the full
    // width.
    EXPECT_EQ(QVTableViewSeparatorCell::lineRectInFrame(QRectF(4, 30, 100, 20)), QRectF(4, 39, 100, 2));
    EXPECT_EQ(QVTableViewSeparatorCell::lineColor(), QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3));

    QImage image(100, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The painter ends with this block, before the pixels are read.
        QPainter painter(&image);
        QVTableViewSeparatorCell::drawInteriorWithFrame(painter, QRectF(0, 0, 100, 20));
    }
    for (int y = 0; y < 20; ++y) {
        // A rectangle from 9 to 11 fills pixel rows 9 and 10 only.
        const bool line = y == 9 || y == 10;
        // Two thirds is exactly 170 of 255, so the colour read back from the image can be compared
        // for equality. The next check repeats this at the left edge.
        EXPECT_EQ(image.pixelColor(50, y) == QVTableViewSeparatorCell::lineColor(), line) << y;
        EXPECT_EQ(image.pixelColor(0, y) == QVTableViewSeparatorCell::lineColor(), line) << y;
    }
}

TEST(SeparatorCell, TheDelegateDrawsTheLineForSeparatorRowsOnly)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Somme")));
    model.appendRow(new QStandardItem(QString()));
    // The row number alone decides here, not the empty text of the second item.
    QVTableViewSeparatorDelegate delegate([](const QModelIndex &index) { return index.row() == 1; });
    for (int row = 0; row < 2; ++row) {
        QImage image(100, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 100, 20);
            delegate.paint(&painter, option, model.index(row, 0));
        }
        // x 90 lies to the right of the short text, so no letter is hit in the ordinary row.
        EXPECT_EQ(image.pixelColor(90, 10) == QVTableViewSeparatorCell::lineColor(), row == 1) << row;
    }
}
