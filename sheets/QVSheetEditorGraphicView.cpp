/*
 * Sizes the sheet editor's canvas from the current sheet's print settings and offers the options
 * of its list block on a secondary click. The sheet is looked up through the view's design on each
 * call, so nothing about it is cached here. A click becomes a page point, then a graphic, then a
 * menu built from that graphic's own list parameters. Choosing an entry hands the option and its
 * tag to the document command, so this view never changes the block itself.
 */
#include "sheets/QVSheetEditorGraphicView.h"

#include "sheets/QVDocumentSheet.h"

#include "graphics/QVLabelList.h"
#include "model/QVSheet.h"
#include "platform/QVBundle.h"
#include "sheets/QVSheetListOptions.h"
#include "sheets/QVSheetPage.h"
#include "window/QVDocumentHost.h"

#include <QContextMenuEvent>
#include <QMenu>

QVSheetEditorGraphicView::QVSheetEditorGraphicView(QWidget *parent) : QVLabelGraphicView(parent)
{
    setObjectName(QStringLiteral("mSheetGraphicView"));
}

QVSheetEditorGraphicView::~QVSheetEditorGraphicView() = default;

QVSheet *QVSheetEditorGraphicView::sheet() const
{
    // The cast gives null both when there is no design and when the design is not a sheet.
    return dynamic_cast<QVSheet *>(design());
}

void QVSheetEditorGraphicView::adjustLabelSize()
{
    // The sheet's print settings make the page; the format and orientation
    // the document passes are kept but size nothing.
    const QVSheet *current = sheet();
    const QVSheetPageGeometry geometry =
        QVSheetPageGeometry::fromPrintInfo(current ? current->sheetPrintInfo() : QVPrintInfo());
    setPageWithPrintableArea(geometry.pageSize, geometry.printableArea);
}

QSizeF QVSheetEditorGraphicView::contentSize() const
{
    const QSizeF a4 = QVPrintInfo::a4Size();
    const QSizeF page = labelSize();
    // Each side is chosen on its own: with A4 at about 595 x 842, a page of 200 x 500 gives 595 x
    // 1000.
    return {std::max(2 * page.width(), a4.width()), std::max(2 * page.height(), a4.height())};
}

QPainterPath QVSheetEditorGraphicView::paperPath() const
{
    QPainterPath path;
    if (!labelSize().isEmpty())
        path.addRect(bounds());
    return path;
}

std::shared_ptr<QVLabelList> QVSheetEditorGraphicView::listGraphic() const
{
    return QVSheetPage::findListBlock(graphics());
}

quint32 QVSheetEditorGraphicView::listParameters() const
{
    const std::shared_ptr<QVLabelList> block = listGraphic();
    // 0 stands for "no block" here, so a caller that must tell this from a block whose parameters
    // are 0 has to ask listGraphic().
    return block ? block->listParameters() : 0;
}

bool QVSheetEditorGraphicView::acceptsPastedGraphic(const QVLabelGraphic &graphic) const
{
    // A list block standing alone is never pasted: the sheet keeps one.
    return !graphic.hasListParameters();
}

QMenu *QVSheetEditorGraphicView::menuForPoint(const QPointF &point, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // A selected graphic under the point wins over an unselected one lying in front of it.
    QVLabelGraphicPtr graphic = selectedGraphicUnderPoint(point);
    if (!graphic)
        graphic = graphicUnderPoint(point);
    if (!graphic || !graphic->hasListParameters())
        return menu;
    // The menu is shown without blocking, so the document may go away before an entry is
    // triggered; the guarded pointer then reads null and the choice does nothing.
    const QPointer<QVDocumentHost> doc(document());
    // The list shares ownership of the graphic, which keeps it alive for as long as the
    // connections below exist.
    const QList<QVLabelGraphicPtr> target{graphic};
    for (const QVSheetListOptions::MenuEntry &entry :
         QVSheetListOptions::menuEntries(graphic->listParameters(), graphic->isLocked())) {
        if (entry.kind == QVSheetListOptions::MenuEntry::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction *item = menu->addAction(QVLocalizedString(QString::fromLatin1(entry.titleKey)));
        item->setEnabled(entry.enabled);
        if (entry.kind == QVSheetListOptions::MenuEntry::Title)
            continue;
        item->setCheckable(true);
        item->setChecked(entry.checked);
        item->setData(entry.tag);
        const int option = int(entry.option);
        const quint32 tag = entry.tag;
        connect(item, &QAction::triggered, this, [doc, option, tag, target] {
            if (doc)
                QVDocumentSheet::listOptionInGraphics(*doc, option, tag, target);
        });
    }
    return menu;
}

void QVSheetEditorGraphicView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = menuForPoint(pointFromWidget(event->pos()), this);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // An empty menu is never shown and so never closes; it is deleted by hand here.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(event->globalPos());
}
