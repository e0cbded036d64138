/*
 * Registers the function token's class for archiving, and copies, writes and reads its cells. The
 * code identifies the function, while the title is only what the token shows: reading may replace
 * it by the list's word or by the name QVLabelTextFunctions gives for the code.
 */
#include "graphics/QVLabelTextFunctionAttachmentCell.h"

#include "graphics/QVLabelTextFunctions.h"
#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"
#include "values/QVLocalization.h"

namespace {
QVRegisterClass<QVLabelTextFunctionAttachmentCell> functionTokenRegistration(
    QStringLiteral("QVLabelTextFunctionAttachmentCell"),
    {QStringLiteral("QVLabelTextFunctionAttachmentCell"), QStringLiteral("NSButtonCell"),
     QStringLiteral("NSActionCell"), QStringLiteral("NSCell"), QStringLiteral("NSObject")});
} // namespace

QVLabelTextTokenCellPtr QVLabelTextFunctionAttachmentCell::copyCell() const
{
    auto copy = std::make_shared<QVLabelTextFunctionAttachmentCell>();
    copyCommonInto(*copy);
    copy->mFunctionCode = mFunctionCode;
    copy->mFunctionName = mFunctionName;
    return copy;
}

QVLabelTextTokenCellPtr QVLabelTextFunctionAttachmentCell::mutableCopyCell() const
{
    return copyCell();
}

void QVLabelTextFunctionAttachmentCell::encodeWithCoder(QVKeyedArchiver &coder) const
{
    if (!mTitle.isEmpty())
        coder.encodeObjectForKey(mTitle, kTitleContentsKey);
    // The code is written even when it is 0. The cast to a signed integer is undone on reading, so
    // a code with its top bit set comes back unchanged.
    coder.encodeIntForKey(qint32(mFunctionCode), kFunctionCodeKey);
    encodeCommonWithCoder(coder);
    coder.encodeIntForKey(QVLocalization::sharedManager().currentLanguage(), kLanguageKey);
}

void QVLabelTextFunctionAttachmentCell::initWithCoder(QVKeyedUnarchiver &coder)
{
    mFunctionCode = quint32(coder.decodeIntForKey(kFunctionCodeKey));
    initCommonWithCoder(coder);
    // The title is read after the common part, so that this value is the one that stands. The two
    // corrections below depend on it and on the code read above.
    mTitle = coder.containsValueForKey(kTitleContentsKey) ? coder.decodeStringForKey(kTitleContentsKey)
                                                          : QString();
    // The task token of the earliest texts shows the list's word.
    const QString task = QVBundle::mainBundle().localizedStringForKeyValueTable(
        QStringLiteral("Tache"), QStringLiteral("#"), QStringLiteral("Unlocalizable"));
    if (mTitle == task)
        mTitle = QVBundle::mainBundle().localizedStringForKeyValueTable(QStringLiteral("Liste"),
                                                                        QStringLiteral(""));
    // A text written under another language shows this one's name.
    const qint64 language = coder.decodeInt64ForKey(kLanguageKey);
    // The name is looked up by code, not by the stored title. When the catalogue can't be loaded
    // or has no such code, the name is empty and the stored title stays.
    if (language != QVLocalization::sharedManager().currentLanguage()) {
        const QString name = QVLabelTextFunctions::sharedManager().functionName(mFunctionCode);
        if (!name.isEmpty())
            mTitle = name;
    }
}
