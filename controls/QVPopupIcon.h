#pragma once
// A picture with a pull-down menu, for the document window's toolbar items
// (tasks, display type, display mode). With something connected to its
// clicked signal, a click sends it and a 0.4 s hold pulls the menu down;
// with nothing connected, pressing pulls the menu down at once.
//
// The picture is drawn square at the control's height (the square of the
// source's height, from its left edge). When an alternate picture differs
// from the picture, the pressed look shows it; otherwise the picture is
// darkened. A small triangle in the bottom-right corner, or an alternate
// symbol, marks the menu once there is one.

#include "controls/QVHoldButton.h"

#include <QPixmap>

class QVPopupIcon : public QVHoldButton
{
    Q_OBJECT
public:
    static constexpr int kHoldTime = 400; // ms

    explicit QVPopupIcon(QWidget *parent = nullptr);

    // The picture; the alternate picture becomes the same when it has none.
    void setImage(const QPixmap &image);
    QPixmap image() const { return mImage; }
    // A null pixmap means the picture itself.
    void setAlternateImage(const QPixmap &image);
    QPixmap alternateImage() const { return mAlternateImage; }
    void setAlternateSymbol(const QPixmap &symbol);
    QPixmap alternateSymbol() const { return mAlternateSymbol; }
    // 1 shows the pressed look, 0 the picture at rest.
    void setState(int state);
    int state() const { return mState ? 1 : 0; }

    // The pull-down menu, made on first use; the owner fills it.
    QMenu *popupMenu();
    bool hasPopupMenu() const { return menu() != nullptr; }

    QSize sizeHint() const override;

protected:
    bool canTimeOut() const override;
    void trackingEnded(bool timedOut, const QPoint &menuAt) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool hasAction() const;
    bool highlightWithState() const { return mImage.cacheKey() != mAlternateImage.cacheKey(); }

    QPixmap mImage;
    QPixmap mAlternateImage;
    QPixmap mAlternateSymbol;
    bool mState = false;
};
