#pragma once
// Line heights that the table derives from its font.

#include <QFont>
#include <QHash>

class QVFontManager
{
public:
    static QVFontManager &sharedManager();

    // The height of the text "Texte" set in `font`: the default height of
    // rows and headers.
    qreal defaultLineHeightForFont(const QFont &font) const;
    // The height of "Population" set in `font`.
    qreal defaultLineHeightForFont2(const QFont &font) const;

private:
    QVFontManager() = default;

    // Laying out the sample text is costly and the tables ask for the same
    // few fonts at every change of columns: each font's height, once. Read
    // and written on the thread of the widgets only.
    mutable QHash<QString, qreal> mLineHeights;
};
