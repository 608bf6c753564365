#include "platform/system/MemoryUse.h"

#include <malloc.h>

void ReturnLargeBlocksAtOnce() {
    // A fixed threshold: glibc otherwise raises it to the size of every mapped block freed,
    // after which photo-sized blocks come from the heap and stay (28 MB of the peak with
    // 18 MP photos at full HD).
    constexpr int kThreshold = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kThreshold);
}
