#include "support/ContentFixtures.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/pictures/JpegImage.h"
#include "platform/system/Errors.h"
#include "support/TestPictures.h"

TTempFile::TTempFile(std::string_view bytes) {
    char name[] = "/tmp/tolvex-content-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) throw Exception("Cannot create a temporary file");
    ::close(fd);
    path_ = name;
    std::ofstream(path_, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TTempFile::~TTempFile() { std::remove(path_.c_str()); }

std::string ComponentStream(std::string_view className,
                            const std::function<void(TComponentWriter&)>& writeProperties) {
    TComponentWriter writer;
    writer.WriteSignature();
    writer.WriteShortString(className);
    writer.WriteShortString("");
    writeProperties(writer);
    writer.WriteEnd();
    writer.WriteEnd();
    return writer.Bytes();
}

std::string SmallJpeg(int width, int height) { return EncodeJpeg(*MakeGradient(width, height)); }
