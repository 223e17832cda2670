#pragma once

// Process-wide allocator settings, applied once by each front end at start-up, before loading.
// Decoding allocates large short-lived buffers (file bytes, inflated rows) on the workers;
// glibc would keep them in per-thread arenas once freed, so buffers of a megabyte and more are
// mapped and given back at once instead. Does nothing where the C library has no such knob.
void applyAllocatorPolicy();
