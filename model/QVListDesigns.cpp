// The list's label and sheet designs.
#include "model/QVList.h"

#include <algorithm>

namespace {

template <typename Design, typename Name, typename ID>
std::shared_ptr<Design> designWithNameAndID(const std::vector<std::shared_ptr<Design>> &designs,
                                            const QString &name, const QString &identifier, Name nameOf,
                                            ID idOf)
{
    if (identifier.isNull())
        return nullptr;
    for (const auto &design : designs)
        if (nameOf(*design) == name && idOf(*design) == identifier)
            return design;
    return nullptr;
}

template <typename Design, typename Name>
void addDesign(std::vector<std::shared_ptr<Design>> &designs, const std::shared_ptr<Design> &design,
               Name nameOf)
{
    if (!design)
        return;
    for (auto &existing : designs)
        if (nameOf(*existing) == nameOf(*design)) {
            existing = design;
            return;
        }
    designs.push_back(design);
    std::stable_sort(designs.begin(), designs.end(),
                     [](const auto &a, const auto &b) { return a->compareWithName(*b) < 0; });
}

} // namespace

void QVList::setCurrentLabel(const QVLabelPtr &label)
{
    if (label && label == mCurrentLabel)
        return;
    mCurrentLabel = label ? label->mutableCopy() : nullptr;
}

QVLabelPtr QVList::labelWithNameInLabelID(const QString &name, const QString &identifier) const
{
    return designWithNameAndID(
        mLabels, name, identifier, [](const QVLabel &l) { return l.labelName(); },
        [](const QVLabel &l) { return l.labelID(); });
}

void QVList::addLabel(const QVLabelPtr &label)
{
    addDesign(mLabels, label, [](const QVLabel &l) { return l.labelName(); });
}

void QVList::removeLabelWithNameInLabelID(const QString &name, const QString &identifier)
{
    const QVLabelPtr found = labelWithNameInLabelID(name, identifier);
    if (found)
        mLabels.erase(std::remove(mLabels.begin(), mLabels.end(), found), mLabels.end());
}

void QVList::setCurrentSheet(const QVSheetPtr &sheet)
{
    if (sheet && sheet == mCurrentSheet)
        return;
    mCurrentSheet = sheet ? sheet->mutableCopy() : nullptr;
}

QVSheetPtr QVList::sheetWithNameInSheetID(const QString &name, const QString &identifier) const
{
    return designWithNameAndID(
        mSheets, name, identifier, [](const QVSheet &s) { return s.sheetName(); },
        [](const QVSheet &s) { return s.sheetID(); });
}

void QVList::addSheet(const QVSheetPtr &sheet)
{
    addDesign(mSheets, sheet, [](const QVSheet &s) { return s.sheetName(); });
}

void QVList::removeSheetWithNameInSheetID(const QString &name, const QString &identifier)
{
    const QVSheetPtr found = sheetWithNameInSheetID(name, identifier);
    if (found)
        mSheets.erase(std::remove(mSheets.begin(), mSheets.end(), found), mSheets.end());
}
