/*
 * Renders one frame of a transition from two picture files and saves it. RenderSingleFrame checks
 * the options, loads the pair and supplies the screen bitmap, while RenderStyleFrame fills in the
 * frame description and runs the renderer without needing a window or control.
 */
#include "Render.h"
#include "platform/pictures/ImageFile.h"
#include "platform/system/Errors.h"
#include "platform/system/Random.h"
#include "transition/FrameRenderer.h"

void RenderSingleFrame(const RenderOptions& options) {
    // Both default to -1, which the casts to eight bits in RenderStyleFrame would turn into 255,
    // so they must be refused here.
    if (options.style < 0 || options.progress < 0)
        throw Exception("one frame needs --style and --progress (or use --frames or --sheet)");
    if (options.files.size() != 3) throw Exception("one frame needs OLD NEW OUT");
    const auto [oldPicture, newPicture] = LoadPicturePair(options.files[0], options.files[1]);

    // LoadPicturePair has made the sizes equal, so either picture could give the screen's size.
    TBitmap screen(newPicture->Width(), newPicture->Height());
    RenderStyleFrame(*oldPicture, *newPicture, screen, options.style, options.progress,
                     options.step, options.seed);
    SaveImageFile(options.files[2], screen);
}

void RenderStyleFrame(const TBitmap& oldPicture, const TBitmap& newPicture, TBitmap& screen,
                      int style, int progress, int step, std::uint32_t seed) {
    auto current = static_cast<std::uint8_t>(progress);
    FrameTarget frame{.Old = oldPicture,
                      .New = newPicture,
                      .Screen = screen,
                      .Style = static_cast<std::uint8_t>(style),
                      .Step = step,
                      .Progress = current,
                      .BeforeNewFrame = nullptr,
                      .CustomDraw = nullptr,
                      .AfterNewFrame = nullptr,
                      .InvalidatePicRect = nullptr};
    // Seeding here keeps random numbers drawn earlier from changing this frame.
    SetRandSeed(seed);
    RenderTransitionFrame(frame);
}
