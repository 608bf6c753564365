/*
 * Closes the descriptor at most once: handle_ turns to -1, so a repeated Close does nothing.
 */
#include "platform/system/FileHandle.h"

#include <unistd.h>

void TFileHandle::Close() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
}
