#include "platform/system/FileHandle.h"

#include <unistd.h>

void TFileHandle::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
