/*
 * Builds the label that the benchmarks lay out, paint and print: a format map for the sheet, then
 * texts whose attachment cells name columns of the given list, then filled rectangles. Texts and
 * columns are joined by identifier, so a design goes with the list it was made from. Each call
 * returns a new label.
 */
#pragma once
// The label design of the label benchmarks: 30 labels a page (3 across,
// 10 down) of 10 graphics, 6 shapes and 4 texts of one token each.

#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextAttachmentCell.h"
#include "model/QVColumn.h"
#include "model/QVFormats.h"
#include "model/QVLabel.h"
#include "model/QVList.h"

#include <memory>

namespace BenchLabels {

inline QVariantMap threeByTen()
{
    // Across, 10 + 3 × 190 + 2 × 2 = 584 of the 595 page width; down, 21 + 10 × 80 = 821 of 842. A
    // changed size must keep both sums within the page.
    return {{QString(QVFormats::kPageSizeHKey), 595.0},  {QString(QVFormats::kPageSizeVKey), 842.0},
            {QString(QVFormats::kMarginSizeHKey), 10.0}, {QString(QVFormats::kMarginSizeVKey), 21.0},
            {QString(QVFormats::kLabelSizeHKey), 190.0}, {QString(QVFormats::kLabelSizeVKey), 80.0},
            {QString(QVFormats::kSpaceSizeHKey), 2.0},   {QString(QVFormats::kSpaceSizeVKey), 0.0},
            {QString(QVFormats::kLabelNumberHKey), 3},   {QString(QVFormats::kLabelNumberVKey), 10},
            {QString(QVFormats::kLabelNumberKey), 30},   {QString(QVFormats::kLabelFormKey), 0x20300}};
}

// 10 graphics: 6 shapes and 4 texts of one token each.
inline std::shared_ptr<QVLabel> design(const QVList &list)
{
    auto label = std::make_shared<QVLabel>();
    label->setLabelFormat(threeByTen());
    QVDesign::Graphics graphics;
    for (int i = 0; i < 4; ++i) {
        auto text = std::make_shared<QVLabelText>();
        text->setBounds(QRectF(8, 4 + i * 18, 170, 16));
        auto cell = std::make_shared<QVLabelTextAttachmentCell>();
        // Text i takes column i, so the list must have at least four columns.
        cell->setColumnIdentifier(list.columns()[size_t(i)]->identifier());
        QVAttributedString contents;
        contents.string = QStringLiteral("\uFFFC");
        // The run is one character long because the text is a single U+FFFC, the placeholder
        // character that the attachment stands on.
        QVAttributedRun run{.length = 1};
        run.hasFont = true;
        run.font = QVFontValue{QStringLiteral("DejaVu Sans"), 10, 0};
        run.hasAttachment = true;
        run.attachment.cell = cell;
        contents.runs = {run};
        text->setContents(contents);
        graphics.append(text);
    }
    for (int i = 0; i < 6; ++i) {
        auto r = std::make_shared<QVLabelRectangle>();
        r->setBounds(QRectF(150 + i * 5, 5 + i * 10, 30, 8));
        r->setFill(QVLabelGraphic::kFillColor);
        r->setFillColor(QColor(200, 220, 255));
        graphics.append(r);
    }
    label->setLabelGraphics(graphics);
    return label;
}

} // namespace BenchLabels
