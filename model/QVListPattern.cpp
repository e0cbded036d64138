// The list on its current presentation: showing, hiding and moving columns,
// the best known pattern of a column, and the per-column settings that the
// presentation and the column's own pattern keep in step.
#include "model/QVList.h"

#include "values/QVNumberFormatter.h"

#include <algorithm>

// Changes the presentation alone: the list's own mColumns is not touched here. The shared pointer
// is moved on, so this call keeps no reference of its own.
void QVList::insertColumnPatternAtIndex(QVColumnPatternPtr pattern, quint32 visibleIndex)
{
    mCurrentPattern->insertColumnAtLocation(std::move(pattern), visibleIndex);
}

void QVList::removeColumnPatternAtIndex(quint32 visibleIndex)
{
    mCurrentPattern->removeColumnAtLocation(visibleIndex);
}

void QVList::moveColumnFromTo(quint32 from, quint32 to)
{
    mCurrentPattern->columnDidMoveFromTo(from, to);
}

// Picks the columns that the current presentation does not show and orders them by identifier. The
// result shares the list's own column objects, so a change made through it reaches the list.
std::vector<QVColumnPtr> QVList::maskedColumns() const
{
    std::vector<QVColumnPtr> masked;
    for (const QVColumnPtr &column : mColumns)
        if (!isColumnVisible(*column))
            masked.push_back(column);
    // Identifiers go through compareColumnIdentifiers rather than a plain string comparison.
    // Columns that compare equal keep their order in mColumns, as the sort is stable.
    std::stable_sort(masked.begin(), masked.end(), [](const QVColumnPtr &a, const QVColumnPtr &b) {
        return compareColumnIdentifiers(a->identifier(), b->identifier()) < 0;
    });
    return masked;
}

// Looks in order of closeness: the visible pattern, the hidden one, the column's own, and last a
// new pattern for the column's type. The first three come back as copies, so the caller can change
// the result without altering the presentation or the column. An identifier that matches no column
// gets a text pattern.
QVColumnPatternPtr QVList::defaultPatternForColumnWithIdentifier(const QString &identifier) const
{
    if (const QVColumnPatternPtr visible = mCurrentPattern->columnPatternWithIdentifier(identifier))
        return visible->mutableCopy();
    if (const QVColumnPatternPtr hidden = mCurrentPattern->hiddenColumnPatternWithIdentifier(identifier))
        return hidden->mutableCopy();
    const QVColumnPtr column = columnWithIdentifier(identifier);
    // The column's own pattern counts only if it bears the identifier asked for; otherwise the
    // search goes on to the pattern made from the type.
    if (column && column->columnPattern() && column->columnPattern()->identifier() == identifier)
        return column->columnPattern()->mutableCopy();
    // The presentations of saved tasks come next once the list holds tasks.
    return QVColumnPattern::patternOfDataType(column ? column->type() : QVColumn::Text, identifier);
}

// Builds a presentation that holds all the list's columns, including those hidden now, in
// identifier order. Their settings come from defaultPatternForColumnWithIdentifier, so a column
// keeps its current look as a copy.
QVPatternPtr QVList::emptyPattern() const
{
    auto pattern = std::make_shared<QVPattern>();
    // The vector is copied before sorting so that the order of mColumns itself stays as it is.
    std::vector<QVColumnPtr> byNumber = mColumns;
    std::stable_sort(byNumber.begin(), byNumber.end(), [](const QVColumnPtr &a, const QVColumnPtr &b) {
        return compareColumnIdentifiers(a->identifier(), b->identifier()) < 0;
    });
    for (const QVColumnPtr &column : byNumber)
        pattern->addColumn(defaultPatternForColumnWithIdentifier(column->identifier()));
    // The fonts are held by the presentation and not by the column patterns added above, so they
    // have to be carried over separately.
    pattern->setCurrentHeaderFont(mCurrentPattern->currentHeaderFont());
    pattern->setCurrentFont(mCurrentPattern->currentFont());
    return pattern;
}

// Stores the width exactly as given, on the pattern that the identifier carries, and does nothing
// if it carries none. The minimum widths are applied in setWidthOfColumnAtIndex.
void QVList::resizeColumnWithIdentifierWidth(const QVIdentifier &identifier, float width)
{
    if (identifier.pattern())
        identifier.pattern()->setWidth(width);
}

// Reaches the pattern kept by the column itself, as opposed to the one in the presentation. The
// result is null when there is no column at the index or the column has no pattern, so callers
// must check it.
QVColumnPatternPtr QVList::ownPatternOfColumnAtIndex(quint32 visibleIndex) const
{
    const QVColumnPtr column = columnAtIndex(visibleIndex);
    return column ? column->columnPattern() : nullptr;
}

// Applies one change to the presentation's pattern and then to the column's own, which keeps the
// two in step. The setter may run twice, so it must give the same result each time. Without a
// pattern in the presentation, neither is changed.
template <typename Setter> void QVList::setInBothPatterns(quint32 visibleIndex, Setter setter)
{
    const QVColumnPatternPtr pattern = columnPatternAtIndex(visibleIndex);
    if (!pattern)
        return;
    setter(*pattern);
    const QVColumnPatternPtr own = ownPatternOfColumnAtIndex(visibleIndex);
    // Both places may hold the same object, in which case the first call has already done the
    // work.
    if (own && own != pattern)
        setter(*own);
}

// A missing pattern reads as zero, which callers cannot tell from a stored zero.
#define QV_PATTERN_GETTER(getter, field, type)                                                               \
    type QVList::getter(quint32 visibleIndex) const                                                          \
    {                                                                                                        \
        const QVColumnPatternPtr pattern = columnPatternAtIndex(visibleIndex);                               \
        return pattern ? pattern->field() : type(0);                                                         \
    }
// The value is captured by copy, so both patterns receive the same one.
#define QV_PATTERN_SETTER(setter, field, type)                                                               \
    void QVList::setter(type value, quint32 visibleIndex)                                                    \
    {                                                                                                        \
        setInBothPatterns(visibleIndex, [value](QVColumnPattern &pattern) { pattern.field(value); });        \
    }

// Width has only a getter in this list, because its setter applies minimums and is written out
// below.
QV_PATTERN_GETTER(totalTypeOfColumnAtIndex, totalType, quint32)
QV_PATTERN_SETTER(setTotalTypeOfColumnAtIndex, setTotalType, quint32)
QV_PATTERN_GETTER(continuousSpellCheckingOfColumnAtIndex, continuousSpellChecking, quint32)
QV_PATTERN_SETTER(setContinuousSpellCheckingOfColumnAtIndex, setContinuousSpellChecking, quint32)
QV_PATTERN_GETTER(dataEntryAssistOfColumnAtIndex, dataEntryAssist, quint32)
QV_PATTERN_SETTER(setDataEntryAssistOfColumnAtIndex, setDataEntryAssist, quint32)
QV_PATTERN_GETTER(lockStateOfColumnAtIndex, lockState, quint32)
QV_PATTERN_SETTER(setLockStateOfColumnAtIndex, setLockState, quint32)
QV_PATTERN_GETTER(headerAlignmentOfColumnAtIndex, headerAlignment, quint32)
QV_PATTERN_SETTER(setHeaderAlignmentOfColumnAtIndex, setHeaderAlignment, quint32)
QV_PATTERN_GETTER(alignmentOfColumnAtIndex, alignment, quint32)
QV_PATTERN_SETTER(setAlignmentOfColumnAtIndex, setAlignment, quint32)
QV_PATTERN_GETTER(widthOfColumnAtIndex, width, float)

#undef QV_PATTERN_GETTER
#undef QV_PATTERN_SETTER

void QVList::setWidthOfColumnAtIndex(float width, quint32 visibleIndex)
{
    const QVColumnPatternPtr pattern = columnPatternAtIndex(visibleIndex);
    if (!pattern)
        return;
    // No column gets narrower than 40: a width of 25 is stored as 40, while 55 stays 55.
    float stored = std::max(width, 40.0f);
    const QVColumnPtr column = columnAtIndex(visibleIndex);
    // Number columns whose formatter has the Score bit get a higher minimum, so the same 55 is
    // stored as 70 there. The formatter is read from the presentation's pattern.
    if (column && column->type() == QVColumn::Number &&
        (QVColumnFormatters::numberFormatterType(pattern->formatter().get()) & QVNumberFormatter::Score))
        stored = std::max(width, 70.0f);
    setInBothPatterns(visibleIndex, [stored](QVColumnPattern &p) { p.setWidth(stored); });
}

QVFormatterPtr QVList::formatterOfColumnAtIndex(quint32 visibleIndex) const
{
    const QVColumnPatternPtr pattern = columnPatternAtIndex(visibleIndex);
    return pattern ? pattern->formatter() : nullptr;
}

// Does not use setInBothPatterns, since that would put the same formatter object into both
// patterns.
void QVList::setFormatterOfColumnAtIndex(const QVFormatterPtr &formatter, quint32 visibleIndex)
{
    const QVColumnPatternPtr pattern = columnPatternAtIndex(visibleIndex);
    if (!pattern)
        return;
    pattern->setFormatter(formatter);
    const QVColumnPatternPtr own = ownPatternOfColumnAtIndex(visibleIndex);
    if (own && own != pattern) {
        // Each pattern owns its formatter.
        QVFormatterPtr copy = QVColumnFormatters::copyFormatter(formatter.get());
        // If no copy could be made, the column's own pattern takes the given formatter, so that
        // both still show the same format.
        own->setFormatter(copy ? copy : formatter);
    }
}

QVFormatterPtr QVList::formatterOfColumnAtIndexInColumnType(quint32 visibleIndex, quint32 type) const
{
    const QVColumnPatternPtr pattern = columnPatternAtIndex(visibleIndex);
    return pattern ? pattern->formatterForType(type) : nullptr;
}

QVFormatterPtr QVList::formatterOfColumnWithIdentifierInColumnType(const QString &identifier,
                                                                   quint32 type) const
{
    const QVColumnPatternPtr pattern = columnPatternWithIdentifier(identifier);
    return pattern ? pattern->formatterForType(type) : nullptr;
}

// Changes the cells first, then the formatter, then the alignment. The last two go through the
// setters above, so the presentation and the column's own pattern both follow the new type.
void QVList::setTypeOfColumnAtIndex(quint32 type, quint32 visibleIndex, const QVFormatter *oldFormatter,
                                    const QVFormatterPtr &newFormatter,
                                    std::unique_ptr<QVContaining> contents, quint32 alignment,
                                    QVColumn::Cells *former, QVColumn::Cells *prepared)
{
    const QVColumnPtr column = columnAtIndex(visibleIndex);
    const QVColumnPatternPtr pattern = columnPatternAtIndex(visibleIndex);
    // Tested before anything is changed, so a refused call leaves cells, formatter and alignment
    // as they were.
    if (!column || !pattern || !QVColumn::isValidType(type))
        return;
    // Cells converted ahead (convertedCells) go in whole; the column's own
    // come out as the former ones.
    quint32 installed = type;
    // If the type is unchanged, nothing was prepared or the exchange is refused, changeType does
    // the work from contents and the formatters instead.
    if (prepared && prepared->contents && column->type() != type &&
        column->exchangeTypedCells(installed, *prepared)) {
        // A caller that passes no former finds the old cells still in prepared.
        if (former)
            *former = std::move(*prepared);
    } else {
        column->changeType(type, oldFormatter, newFormatter.get(), std::move(contents), former);
    }
    // The patterns need a formatter that suits the new type, so a null one is replaced by the
    // type's default.
    const QVFormatterPtr formatter = newFormatter ? newFormatter : QVColumn::defaultFormatterForType(type);
    setFormatterOfColumnAtIndex(formatter, visibleIndex);

    const bool natural = alignment == QVColumnPattern::AlignNatural;
    std::optional<quint32> aligned;
    switch (type) {
    case QVColumn::Number:
        // A natural alignment becomes right for numbers, except under a Duration format, where
        // aligned stays empty and the column keeps the alignment it had. An explicit alignment is
        // taken as given, Duration or not.
        if (!(natural &&
              (QVColumnFormatters::numberFormatterType(formatter.get()) & QVNumberFormatter::Duration)))
            aligned = natural ? quint32(QVColumnPattern::AlignRight) : alignment;
        break;
    case QVColumn::Date:
        aligned = natural ? quint32(QVColumnPattern::AlignCenter) : alignment;
        break;
    case QVColumn::Text:
        aligned = natural ? quint32(QVColumnPattern::AlignLeft) : alignment;
        break;
    }
    if (aligned)
        setAlignmentOfColumnAtIndex(*aligned, visibleIndex);
}

// The sort knows columns by identifier and not by position, so the index is translated first. A
// column that takes no part in the sort gives 0, as it does for the rank and the break mask below.
qint32 QVList::sortOrderOfColumnAtIndex(quint32 visibleIndex) const
{
    const QVSortColumnPatternPtr entry =
        mCurrentSort->columnWithIdentifier(identifierOfColumnAtIndex(visibleIndex));
    return entry ? entry->sortOrder() : 0;
}

quint32 QVList::sortRankOfColumnAtIndex(quint32 visibleIndex) const
{
    const QVSortColumnPatternPtr entry =
        mCurrentSort->columnWithIdentifier(identifierOfColumnAtIndex(visibleIndex));
    return entry ? entry->sortRank() : 0;
}

quint32 QVList::breakMaskOfColumnAtIndex(quint32 visibleIndex) const
{
    const QVSortColumnPatternPtr entry =
        mCurrentSort->columnWithIdentifier(identifierOfColumnAtIndex(visibleIndex));
    return entry ? entry->breakMask() : 0;
}
