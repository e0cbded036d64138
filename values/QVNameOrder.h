#pragma once

#include <QString>

// The order of design and style names as a person reads them: letter case
// ignored, and runs of digits by their value, so "Label 2" comes before
// "Label 10" and "Label 007" equals "Label 7" in rank. A run of digits
// stands as the digit zero against any other character, whatever script its
// digits are written in, so the order stays strict for every sort.
int qvCompareNames(const QString &a, const QString &b);
