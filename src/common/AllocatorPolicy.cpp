#include "common/AllocatorPolicy.h"

// Any C library header says which C library this is; __GLIBC__ is undefined before one.
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void applyAllocatorPolicy()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}
