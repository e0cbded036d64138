/*
 * Holds the font state shared through one manager: measured line heights, the selected font and
 * the font just chosen in the panel. A choice reaches the target through a callback, and only
 * during that callback does convertFont answer with the chosen font.
 */
#include "values/gui/QVFontManager.h"

#include <QFontMetricsF>

namespace {

qreal heightOfText(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).size(Qt::TextSingleLine, text).height();
}

} // namespace

QVFontManager &QVFontManager::sharedManager()
{
    static QVFontManager manager;
    return manager;
}

qreal QVFontManager::defaultLineHeightForFont(const QFont &font) const
{
    const QString key = font.key();
    // Each font is measured once and then served from the table under its key.
    auto found = mLineHeights.constFind(key);
    if (found == mLineHeights.constEnd())
        found = mLineHeights.insert(key, heightOfText(font, QStringLiteral("Texte")));
    return found.value();
}

qreal QVFontManager::defaultLineHeightForFont2(const QFont &font) const
{
    return heightOfText(font, QStringLiteral("Population"));
}

void QVFontManager::setSelectedFontIsMultiple(const QFont &font, bool multiple)
{
    // Until a font has been set, the first call always goes through, even if it equals the initial
    // values.
    if (mHasSelectedFont && multiple == mMultiple && font == mSelectedFont)
        return;
    mSelectedFont = font;
    mMultiple = multiple;
    mHasSelectedFont = true;
    // Sent after all three fields are set, so listeners read the new selection.
    emit selectedFontDidChange();
}

QFont QVFontManager::convertFont(const QFont &font) const
{
    return mChosenFont ? *mChosenFont : font;
}

void QVFontManager::fontPanelDidChooseFont(const QFont &font)
{
    mChosenFont = font;
    if (QVFontPanelTarget *receiver = target())
        receiver->changeFont(*this);
    // Clearing the choice makes later convertFont calls return their argument again.
    mChosenFont.reset();
}

void QVFontManager::setTarget(QObject *target)
{
    mTarget = target;
}

QVFontPanelTarget *QVFontManager::target() const
{
    // Gives null when there is no target or when the object does not implement QVFontPanelTarget.
    return dynamic_cast<QVFontPanelTarget *>(mTarget.data());
}
