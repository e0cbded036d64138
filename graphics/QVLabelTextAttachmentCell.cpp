/*
 * Registers the column token's class for archiving, and copies, writes and reads its cells. The
 * title, the column identifier and the field title are handled here under their own keys, while
 * the rest goes through the common methods of the base class, in copies as in archives. A mutable
 * copy is the plain copy with this cell's text view added.
 */
#include "graphics/QVLabelTextAttachmentCell.h"

#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"

namespace {
QVRegisterClass<QVLabelTextAttachmentCell> columnTokenRegistration(
    QStringLiteral("QVLabelTextAttachmentCell"),
    {QStringLiteral("QVLabelTextAttachmentCell"), QStringLiteral("NSButtonCell"),
     QStringLiteral("NSActionCell"), QStringLiteral("NSCell"), QStringLiteral("NSObject")});
} // namespace

QString QVLabelTextAttachmentCell::unknownColumnTitle()
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QStringLiteral("Colonne inconnue"),
                                                                  QStringLiteral("Colonne inconnue"));
}

QVLabelTextTokenCellPtr QVLabelTextAttachmentCell::copyCell() const
{
    auto copy = std::make_shared<QVLabelTextAttachmentCell>();
    copyCommonInto(*copy);
    copy->mColumnIdentifier = mColumnIdentifier;
    copy->mFieldTitle = mFieldTitle;
    return copy;
}

QVLabelTextTokenCellPtr QVLabelTextAttachmentCell::mutableCopyCell() const
{
    QVLabelTextTokenCellPtr copy = copyCell();
    if (QVLabelTextView *view = textView())
        copy->setTextView(view);
    return copy;
}

void QVLabelTextAttachmentCell::encodeWithCoder(QVKeyedArchiver &coder) const
{
    // A title with characters is written under both title keys, an empty one only under kTitleKey,
    // a null one under neither.
    if (!mTitle.isEmpty())
        coder.encodeObjectForKey(mTitle, kTitleContentsKey);
    if (!mTitle.isNull())
        coder.encodeObjectForKey(mTitle, kTitleKey);
    if (!mColumnIdentifier.isNull())
        coder.encodeObjectForKey(mColumnIdentifier, kColumnKey);
    if (!mFieldTitle.isEmpty())
        coder.encodeObjectForKey(mFieldTitle, kFieldTitleKey);
    encodeCommonWithCoder(coder);
}

void QVLabelTextAttachmentCell::initWithCoder(QVKeyedUnarchiver &coder)
{
    // A key that is absent gives a null string, so an identifier that was null when written is
    // null again when read, and is left out at the next writing.
    mTitle = coder.containsValueForKey(kTitleKey) ? coder.decodeStringForKey(kTitleKey) : QString();
    mColumnIdentifier =
        coder.containsValueForKey(kColumnKey) ? coder.decodeStringForKey(kColumnKey) : QString();
    mFieldTitle =
        coder.containsValueForKey(kFieldTitleKey) ? coder.decodeStringForKey(kFieldTitleKey) : QString();
    initCommonWithCoder(coder);
}
