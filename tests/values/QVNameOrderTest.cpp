// The order of names as a person reads them: case and accents ignored,
// numbers by their value, and strict all the same.
#include "values/QVNameOrder.h"

#include <gtest/gtest.h>

TEST(QVNameOrder, AccentsAndCaseAsAPersonReadsThem)
{
    const struct
    {
        const char *a;
        const char *b;
        int order;
    } cases[] = {
        {"Lavanda", "Océano", -1},    {"Océano", "Papel", -1}, {"Écija", "Fuentes", -1},
        {"Älteste", "Bäume", -1},     {"Ñandú", "Oca", -1},    {"Label 2", "Label 10", -1},
        {"Label 007", "Label 8", -1}, {"amber", "Blue", -1},   {"Liste avec titre", "Liste à l'italienne", 1},
        {"Label", "Label 2", -1},     {"Blue", "blue", 0},     {"Café", "cafe", 1},
    };
    for (const auto &c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(qvCompareNames(a, b), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(qvCompareNames(b, a), -c.order) << c.b << " / " << c.a;
    }
}
