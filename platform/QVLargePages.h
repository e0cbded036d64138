#pragma once
// Advice to the system that a large buffer, not yet written, may be backed
// by large pages. Where the first write to each small page is costly (as
// on virtual machines), a pass filling a buffer of many megabytes spends
// most of its time faulting its pages in; large pages spare nearly all of
// that. Buffers under a few megabytes are left alone; elsewhere than
// Linux, nothing is done. The contents are unaffected either way.

#include <cstddef>

namespace QVLargePages {

// The smallest buffer worth the advice.
constexpr std::size_t kMinimumBytes = std::size_t(4) << 20;

void advise(void *buffer, std::size_t bytes);

} // namespace QVLargePages
