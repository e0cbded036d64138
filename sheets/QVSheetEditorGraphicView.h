#pragma once
// The record-sheet editor's canvas (display type 6): the label editor's
// canvas over one page of the current sheet. What differs is the page: it
// is the paper of the sheet's print settings over their scaling factor,
// its white paper, background and frame cover the whole page, and its
// contour is the printable area. The canvas always holds a list block
// (the document adds one on load): it can be neither deleted nor pasted
// alone, and a secondary click on it offers its options.

#include "designs/QVLabelGraphicScrollView.h"
#include "designs/QVLabelGraphicView.h"

#include <memory>

class QMenu;
class QVLabelList;
class QVSheet;

class QVSheetEditorGraphicView : public QVLabelGraphicView
{
    Q_OBJECT
public:
    explicit QVSheetEditorGraphicView(QWidget *parent = nullptr);
    ~QVSheetEditorGraphicView() override;

    QString rulersUserDefaultsKey() const override
    {
        return QStringLiteral("QVGraphicViewSheetEditor - Rulers");
    }
    QString gridShowUserDefaultsKey() const override
    {
        return QStringLiteral("QVGraphicViewSheetEditor - Grid");
    }
    QString gridSpacingUserDefaultsKey() const override
    {
        return QStringLiteral("QVGraphicViewSheetEditor - Grid - Spacing");
    }
    QString gridColorUserDefaultsKey() const override
    {
        return QStringLiteral("QVGraphicViewSheetEditor - Grid - Color");
    }
    QString borderDrawUserDefaultsKey() const override
    {
        return QStringLiteral("QVGraphicViewSheetEditor - Contour");
    }
    QString borderColorUserDefaultsKey() const override
    {
        return QStringLiteral("QVGraphicViewSheetEditor - Contour - Color");
    }

    // The current sheet; null without one.
    QVSheet *sheet() const;

    // --- the page, from the sheet's print settings
    void adjustLabelSize() override;
    // At least an A4 page, else twice the page.
    QSizeF contentSize() const override;
    QPainterPath paperPath() const override;
    // The paper rectangle: origin (0, 0), the page's size.
    QRectF bounds() const { return QRectF(QPointF(0, 0), labelSize()); }
    // The printable area (where a new list block goes).
    QRectF labelBounds() const { return labelFormatPath().boundingRect(); }

    // --- the list block
    // The first list block front to back, nested ones too; null for none.
    std::shared_ptr<QVLabelList> listGraphic() const;
    quint32 listParameters() const;
    // The block's options under a point of the page; an empty menu away
    // from a list block.
    QMenu *menuForPoint(const QPointF &point, QWidget *parent);

    bool acceptsPastedGraphic(const QVLabelGraphic &graphic) const override;
    // A sheet's texts hold function tokens only: its page shows many rows.
    bool offersColumnTokens() const override { return false; }
    qreal originTolerance() const override { return 1; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// The sheet editor's scroll view: the label editor's.
class QVSheetEditorGraphicScrollView : public QVLabelGraphicScrollView
{
    Q_OBJECT
public:
    using QVLabelGraphicScrollView::QVLabelGraphicScrollView;
};
