/*
 * Runs one worker thread between two queues under a single mutex: Request() fills asked_, Run()
 * turns each path into a Result, and Take() empties made_ without waiting for work to finish. A
 * file that cannot be decoded still yields a Result, with no picture.
 */
#include "Thumbnailer.h"

#include <vips/vips8>

// worker_ is the last member, so the queues and the mutex exist before the thread starts and
// outlive its join.
Thumbnailer::Thumbnailer(int size, void (*ready)())
    : size_(size), ready_(ready), worker_([this](std::stop_token stop) { Run(stop); }) {}

Thumbnailer::~Thumbnailer() {
    worker_.request_stop();
    wake_.notify_all();
}

void Thumbnailer::Request(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        asked_.push_back(path);
    }
    wake_.notify_one();
}

std::optional<Thumbnailer::Result> Thumbnailer::Take() {
    std::lock_guard lock(mutex_);
    if (made_.empty()) return std::nullopt;
    Result result = std::move(made_.front());
    made_.pop_front();
    return result;
}

void Thumbnailer::Run(std::stop_token stop) {
    for (;;) {
        std::string path;
        {
            std::unique_lock lock(mutex_);
            // After a stop request this returns whether asked_ still holds paths, so the thread
            // ends once that queue is empty.
            if (!wake_.wait(lock, stop, [&] { return !asked_.empty(); })) return;
            path = std::move(asked_.front());
            asked_.pop_front();
        }
        // Decoding happens outside the lock, so Request() and Take() need not wait for it.
        Result result{path, MakeThumbnail(path, size_)};
        {
            std::lock_guard lock(mutex_);
            made_.push_back(std::move(result));
        }
        ready_();
    }
}

std::optional<RgbPicture> MakeThumbnail(const std::string& path, int size) {
    try {
        // Width and height are both bounded: 4000 x 3000 at size 96 gives 96 x 72.
        vips::VImage image = vips::VImage::thumbnail(
            path.c_str(), size,
            vips::VImage::option()->set("height", size)->set("fail_on", VIPS_FAIL_ON_ERROR));
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
        if (image.has_alpha()) image = image.flatten();
        if (image.bands() > 3) image = image.extract_band(0, vips::VImage::option()->set("n", 3));
        image = image.cast(VIPS_FORMAT_UCHAR);
        std::size_t bytes = 0;
        void* memory = image.write_to_memory(&bytes);
        const auto* data = static_cast<const std::uint8_t*>(memory);
        RgbPicture picture{image.width(), image.height(),
                           std::vector<std::uint8_t>(data, data + bytes)};
        g_free(memory);
        return picture;
    } catch (const std::exception&) {  // out of this worker, it would end the maker
        return std::nullopt;
    }
}
