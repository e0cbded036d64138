#pragma once
// A toolbar item holding a view of its own (the document window's task,
// display-type and display-mode pop-up icons): the view is kept square, 32
// points in the regular size and 24 in the small one, with the item's label
// under it when the toolbar shows labels.

#include <QWidgetAction>

class QLabel;

class QVToolbarItem : public QWidgetAction
{
    Q_OBJECT
public:
    static constexpr int kRegularSide = 32;
    static constexpr int kSmallSide = 24;
    // The toolbar's size modes.
    static constexpr int kSizeModeRegular = 1;
    static constexpr int kSizeModeSmall = 2;
    // Display modes: picture and label, picture only, label only.
    static constexpr int kDisplayModeIconAndLabel = 1;
    static constexpr int kDisplayModeIconOnly = 2;
    static constexpr int kDisplayModeLabelOnly = 3;

    explicit QVToolbarItem(const QString &identifier, QObject *parent = nullptr);

    // The view becomes the item's, sized 32 by 32.
    void setView(QWidget *view);
    QWidget *view() const { return mView; }
    // The label under the view (the action's text).
    void setLabel(const QString &label);
    QLabel *labelView() const { return mLabel; }
    // The toolbar's display or size mode changed.
    void configureForDisplayModeAndSizeMode(int displayMode, int sizeMode);
    QSize minSize() const { return mSize; }
    QSize maxSize() const { return mSize; }

private:
    QWidget *mContainer;
    QWidget *mView = nullptr;
    QLabel *mLabel;
    QSize mSize{kRegularSide, kRegularSide};
};
