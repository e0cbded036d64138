#pragma once
// A borderless pop-up: a plain label showing the chosen item of a menu that
// opens when the label is clicked, with a small arrow after the text while
// it has a choice to offer. As a pull-down, the menu's first item is the
// title the label always shows, and choosing an item runs it without
// changing the label.
//
// With a single item (and `alwaysShowPopUp` off) the label answers no click:
// clicks go to what lies behind it. Clicks beside the text and its arrow
// also go behind. The menu opens without a nested event loop; the owner
// learns of it through the signals.

#include <QWidget>

class QAction;
class QMenu;
class QPainter;

class QV_PopupBoxLess : public QWidget
{
    Q_OBJECT
public:
    // The arrow's room after the text.
    static constexpr int kArrowWidth = 10;

    explicit QV_PopupBoxLess(QWidget *parent = nullptr);
    ~QV_PopupBoxLess() override;

    // Where the owner adds the items (an item's data is its tag).
    QMenu *menu() const { return mMenu; }
    QAction *addItem(const QString &title, int tag = 0);
    int numberOfItems() const;
    // -1 when none; the title item of a pull-down counts.
    int indexOfSelectedItem() const { return mSelected; }
    void selectItemAtIndex(int index);
    // The selected item's tag, -1 without one.
    int selectedTag() const;
    int indexOfItemWithTag(int tag) const;
    // The first item whose title equals the text, case and accents
    // ignored; -1 for an empty text or none.
    int indexOfString(const QString &text) const;
    void removeItemAtIndex(int index);
    // A pull-down keeps its title item.
    void removeAllItems();

    bool pullsDown() const { return mPullsDown; }
    void setPullsDown(bool pullsDown);
    bool alwaysShowPopUp() const { return mAlwaysShowPopUp; }
    void setAlwaysShowPopUp(bool always);
    bool isPopupRespondsToMouseAction() const;

    // The text shown.
    QString stringValue() const { return mStringValue; }
    // The part of the widget that answers clicks: the text, and its arrow
    // while it responds.
    QRect popupBounds() const;
    // Opens the menu under the label, the selected item checked.
    void showPopup();
    QMenu *openMenu() const;

    QSize sizeHint() const override;
    // The arrow of pop-ups and combo boxes: a small triangle pointing down,
    // centred in `rect`, half as strong as the text colour given.
    static void drawArrow(QPainter &painter, const QRectF &rect, const QColor &color);
    // The first item of `menu` from `from` on whose title equals the text,
    // case and accents ignored (-1 for an empty text or none), or whose tag
    // is `tag` (-1 for none).
    static int indexOfTitleInMenu(const QMenu &menu, const QString &text, int from = 0);
    static int indexOfTagInMenu(const QMenu &menu, int tag, int from = 0);

signals:
    void willShowPopUp();
    void willDismissPopUp();
    // An item was chosen (its index).
    void activated(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void itemsDidChange();
    void showTitle();
    int naturalWidth() const;

    QMenu *mMenu;
    QString mStringValue;
    int mSelected = -1;
    bool mPullsDown = false;
    bool mAlwaysShowPopUp = true;
    bool mMenuOpen = false;
};
