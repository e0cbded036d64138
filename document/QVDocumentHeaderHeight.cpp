// The older header height of a style, converted once when a list is read,
// so that nothing computed while the window shows the list ever writes into
// the style.
#include "document/QVDocumentFiles.h"

#include "model/QVList.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"

#include <cmath>

namespace {

QVDocumentFiles::HeaderHeightMeasure &installedMeasure()
{
    static QVDocumentFiles::HeaderHeightMeasure measure;
    return measure;
}

} // namespace

void QVDocumentFiles::setHeaderHeightMeasure(HeaderHeightMeasure measure)
{
    installedMeasure() = std::move(measure);
}

const QVDocumentFiles::HeaderHeightMeasure &QVDocumentFiles::headerHeightMeasure()
{
    return installedMeasure();
}

bool QVDocumentFiles::convertOlderHeaderHeight(QVList &list, const HeaderHeightMeasure &measure)
{
    using A = QVStyleAttributes;
    const QVStylePtr &style = list.currentStyle();
    if (!style || !measure)
        return false;
    const QString older(A::kColumnHeaderTextHeight);
    const QString ease(A::kColumnHeaderTextEase);
    const QVariant olderValue = style->styleAttribute(older);
    if (!olderValue.isValid())
        return false;
    if (!style->styleAttribute(ease).isValid()) {
        const double height = A::numberOf(olderValue).value_or(0);
        const double computed = measure(list);
        style->setStyleAttribute(ease, height > computed ? std::round(height - computed) : 0.0);
    }
    style->setStyleAttribute(older, QVariant());
    return true;
}
