#pragma once
// The fonts the widget tests draw and measure with, shipped in
// tests/data/fonts: DejaVu Sans in its four faces. Every widget test
// program loads them before its first test (tests/support/TestMain.cpp) and
// stops with a clear message when one does not load, rather than letting
// text fall back to whatever the machine has and the reference images
// fail pixel by pixel.
#include "TestPaths.h"

#include <QFontDatabase>
#include <QStringList>

namespace TestFonts {

inline const QString kFamily = QStringLiteral("DejaVu Sans");
inline const char *const kFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                     "DejaVuSans-BoldOblique.ttf"};

// Loads the shipped fonts once; the files that did not load (none when all
// did).
inline QStringList load()
{
    static const QStringList missing = [] {
        QStringList failed;
        for (const char *file : kFiles) {
            const QString path = quirelTestData(QStringLiteral("/fonts/")) + QLatin1String(file);
            const int id = QFontDatabase::addApplicationFont(path);
            if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(kFamily))
                failed.append(path);
        }
        return failed;
    }();
    return missing;
}

} // namespace TestFonts
