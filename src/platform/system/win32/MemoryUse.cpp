#include "platform/system/MemoryUse.h"

// The Windows heap already hands blocks of this size straight to and from the system.
void ReturnLargeBlocksAtOnce() {}
