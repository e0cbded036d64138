#pragma once
// The inspector's list facette: the options of the sheet's list block
// (titles and locked columns on the first page or on every page, columns
// fitted to the block, no background behind the table), sent to the
// document's option commands with the block, one undo step each.

#include "designs/QVGraphicViewInspector.h"

#include <memory>

class QCheckBox;
class QVLabelList;

class QVGraphicViewInspectorList : public QVGraphicViewInspectorFacette
{
    Q_OBJECT
public:
    QVGraphicViewInspectorList();
    ~QVGraphicViewInspectorList() override;

    int identification() const override { return kList; }
    void refreshUI() override;
    QWidget *firstKeyView() const override;
    QWidget *lastKeyView() const override;

    QCheckBox *headerFirstPageButton() const { return mHeaderOne; }
    QCheckBox *headerAllPagesButton() const { return mHeaderAll; }
    QCheckBox *anchorFirstPageButton() const { return mAnchorOne; }
    QCheckBox *anchorAllPagesButton() const { return mAnchorAll; }
    QCheckBox *columnSizeButton() const { return mSize; }
    QCheckBox *backgroundButton() const { return mBackground; }

private:
    // The block the editor view shows: the first met front to back.
    std::shared_ptr<QVLabelList> listGraphic() const;
    void send(int option, quint32 value);

    QCheckBox *mHeaderOne = nullptr;
    QCheckBox *mHeaderAll = nullptr;
    QCheckBox *mAnchorOne = nullptr;
    QCheckBox *mAnchorAll = nullptr;
    QCheckBox *mSize = nullptr;
    QCheckBox *mBackground = nullptr;
};
