#include "Render.h"
#include "platform/pictures/ImageFile.h"
#include "platform/system/Errors.h"
#include "platform/system/Random.h"
#include "transition/FrameRenderer.h"

void RenderSingleFrame(const RenderOptions& options) {
    if (options.style < 0 || options.progress < 0)
        throw Exception("one frame needs --style and --progress (or use --frames or --sheet)");
    if (options.files.size() != 3) throw Exception("one frame needs OLD NEW OUT");
    const auto [oldPicture, newPicture] = LoadPicturePair(options.files[0], options.files[1]);

    TBitmap screen(newPicture->Width(), newPicture->Height());
    auto progress = static_cast<std::uint8_t>(options.progress);
    FrameTarget frame{.Old = *oldPicture,
                      .New = *newPicture,
                      .Screen = screen,
                      .Style = static_cast<std::uint8_t>(options.style),
                      .Step = options.step,
                      .Progress = progress,
                      .BeforeNewFrame = nullptr,
                      .CustomDraw = nullptr,
                      .AfterNewFrame = nullptr,
                      .InvalidatePicRect = nullptr};
    SetRandSeed(options.seed);
    RenderTransitionFrame(frame);
    SaveImageFile(options.files[2], screen);
}
