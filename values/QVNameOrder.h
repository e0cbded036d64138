#pragma once

#include <QString>

// The order of design and style names as a person reads them: letter case
// and accents ignored (an accented Latin letter stands as its plain
// letter, names that differ only by accents then ordered by their
// letters), and runs of digits by their value, so "Label 2" comes before
// "Label 10" and "Label 007" equals "Label 7" in rank. A run of digits
// stands as the digit zero against any other character, whatever script its
// digits are written in, so the order stays strict for every sort.
int qvCompareNames(const QString &a, const QString &b);
