#pragma once
// Line heights that the table derives from its font.

#include <QFont>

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
};
