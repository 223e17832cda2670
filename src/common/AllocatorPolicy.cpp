#include "common/AllocatorPolicy.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void applyAllocatorPolicy()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}
