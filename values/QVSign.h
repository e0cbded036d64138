#pragma once

// -1, 0 or 1 as a comparison result is below, equal to or above zero: the
// sorts and the design and style orders chain such results.
constexpr int qvSign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}
