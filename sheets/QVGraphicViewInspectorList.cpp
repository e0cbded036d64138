/*
 * Shows the options of the sheet's list block as check boxes and sends each click to the document
 * as a new option value. The block's own parameters are the only state: a click goes through
 * send() to QVDocumentSheet::listOptionInGraphics(), and refreshUI() then sets the boxes from the
 * block again. The block is looked up anew each time, so the facette has no pointer to keep valid
 * when the list of graphics changes.
 */
#include "sheets/QVGraphicViewInspectorList.h"

#include "sheets/QVDocumentSheet.h"

#include "graphics/QVGraphicView.h"
#include "graphics/QVLabelList.h"
#include "platform/QVBundle.h"
#include "sheets/QVSheetListOptions.h"
#include "sheets/QVSheetPage.h"
#include "window/QVDocumentHost.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace {

QString textList(const char *key)
{
    return QVLocalizedString(QString::fromLatin1(key));
}

} // namespace

QVGraphicViewInspectorList::QVGraphicViewInspectorList()
{
    mView = std::make_unique<QWidget>();
    mView->setObjectName(QStringLiteral("QVGraphicViewInspectorList"));
    // Column 0 names the option, column 1 holds the first-page boxes and column 2 the all-pages
    // boxes. The layout is installed on mView, so the boxes added become its children and the raw
    // pointers are good only as long as mView lives.
    auto *grid = new QGridLayout(mView.get());
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(new QLabel(textList("List_Inspector_First_Page")), 0, 1);
    grid->addWidget(new QLabel(textList("List_Inspector_All_Pages")), 0, 2);
    grid->addWidget(new QLabel(textList("Sheet_Editor_Column_Header")), 1, 0);
    grid->addWidget(new QLabel(textList("Sheet_Editor_Column_Anchor")), 2, 0);
    mHeaderOne = new QCheckBox;
    mHeaderAll = new QCheckBox;
    mAnchorOne = new QCheckBox;
    mAnchorAll = new QCheckBox;
    mHeaderOne->setObjectName(QStringLiteral("mColumnHeaderOneButton"));
    mHeaderAll->setObjectName(QStringLiteral("mColumnHeaderAllButton"));
    mAnchorOne->setObjectName(QStringLiteral("mColumnAnchorOneButton"));
    mAnchorAll->setObjectName(QStringLiteral("mColumnAnchorAllButton"));
    grid->addWidget(mHeaderOne, 1, 1, Qt::AlignCenter);
    grid->addWidget(mHeaderAll, 1, 2, Qt::AlignCenter);
    grid->addWidget(mAnchorOne, 2, 1, Qt::AlignCenter);
    grid->addWidget(mAnchorAll, 2, 2, Qt::AlignCenter);
    mSize = new QCheckBox(textList("Sheet_Editor_Column_Size_To_Fit"));
    mSize->setObjectName(QStringLiteral("mColumnSizeButton"));
    mBackground = new QCheckBox(textList("List_Inspector_No_Background"));
    mBackground->setObjectName(QStringLiteral("mBackgroundButton"));
    grid->addWidget(mSize, 3, 0, 1, 3);
    grid->addWidget(mBackground, 4, 0, 1, 3);
    // The empty row 5 takes the spare height, which keeps the rows above together at the top.
    grid->setRowStretch(5, 1);
    using O = QVSheetListOptions::Option;
    // One value covers both header boxes, so a click on either is worked out from the state of the
    // pair. The anchor boxes below work the same way.
    const auto header = [this] {
        send(int(O::Header),
             QVSheetListOptions::headerValue(mHeaderOne->isChecked(), mHeaderAll->isChecked()));
    };
    const auto anchor = [this] {
        send(int(O::Anchor),
             QVSheetListOptions::anchorValue(mAnchorOne->isChecked(), mAnchorAll->isChecked()));
    };
    connect(mHeaderOne, &QCheckBox::clicked, this, header);
    connect(mHeaderAll, &QCheckBox::clicked, this, header);
    connect(mAnchorOne, &QCheckBox::clicked, this, anchor);
    connect(mAnchorAll, &QCheckBox::clicked, this, anchor);
    // This option has a single box, so the new state passed by clicked is enough to make its
    // value.
    connect(mSize, &QCheckBox::clicked, this,
            [this](bool on) { send(int(O::Size), QVSheetListOptions::sizeValue(on)); });
    connect(mBackground, &QCheckBox::clicked, this,
            [this](bool on) { send(int(O::Background), QVSheetListOptions::backgroundValue(on)); });
}

QVGraphicViewInspectorList::~QVGraphicViewInspectorList() = default;

QWidget *QVGraphicViewInspectorList::firstKeyView() const
{
    return mHeaderOne;
}

QWidget *QVGraphicViewInspectorList::lastKeyView() const
{
    return mBackground;
}

// Null without a view as well as when the view's graphics hold no list block; both callers cope
// with that.
std::shared_ptr<QVLabelList> QVGraphicViewInspectorList::listGraphic() const
{
    return graphicView() ? QVSheetPage::findListBlock(graphicView()->graphics()) : nullptr;
}

void QVGraphicViewInspectorList::send(int option, quint32 value)
{
    const std::shared_ptr<QVLabelList> block = listGraphic();
    if (block && document())
        QVDocumentSheet::listOptionInGraphics(*document(), option, value, {block});
    // A check box has already flipped itself when clicked arrives. Refreshing even when nothing
    // was sent, or when the block is locked and was skipped, puts the box back to what the block
    // really holds.
    refreshUI();
}

void QVGraphicViewInspectorList::refreshUI()
{
    const std::shared_ptr<QVLabelList> block = listGraphic();
    // No block counts as parameters 0 and locked; the order of the test keeps isLocked() from
    // being called on null.
    const QVSheetListOptions::FacetteState s =
        QVSheetListOptions::facetteState(block ? block->listParameters() : 0, !block || block->isLocked());
    // setChecked() does not emit clicked, so these lines send nothing back to the document. The
    // first-page boxes have enabling flags of their own, while the others share one.
    mHeaderOne->setChecked(s.headerFirstPage);
    mHeaderOne->setEnabled(s.headerFirstPageEnabled);
    mHeaderAll->setChecked(s.headerAllPages);
    mHeaderAll->setEnabled(s.enabled);
    mAnchorOne->setChecked(s.anchorFirstPage);
    mAnchorOne->setEnabled(s.anchorFirstPageEnabled);
    mAnchorAll->setChecked(s.anchorAllPages);
    mAnchorAll->setEnabled(s.enabled);
    mSize->setChecked(s.sizeToFit);
    mSize->setEnabled(s.enabled);
    mBackground->setChecked(s.noBackground);
    mBackground->setEnabled(s.enabled);
}
