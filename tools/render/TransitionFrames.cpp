/*
 * Runs a real transition control on a window and saves its screen bitmap each time it reports
 * progress. The order matters: the control is first brought to the old picture, and only then are
 * the saving handler and the seed set and the new picture started.
 */
#include <cstdio>
#include <filesystem>

#include "Render.h"
#include "platform/app/Window.h"
#include "platform/pictures/ImageFile.h"
#include "platform/pictures/Picture.h"
#include "platform/system/Errors.h"
#include "platform/system/Random.h"
#include "transition/TransitionImage.h"

namespace {

std::unique_ptr<TPicture> PictureOf(std::unique_ptr<TBitmap> bitmap) {
    auto picture = std::make_unique<TPicture>();
    picture->SetGraphic(std::move(bitmap));
    return picture;
}

// Pads to at least three digits: 7 gives frame-007.png, 1000 gives frame-1000.png.
std::string FramePath(const std::filesystem::path& dir, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%03d.png", index);
    return (dir / name).string();
}

}  // namespace

// The control in the loop mode without delay, on a window of its own: it first cuts to
// OLD, so that OLD is what it shows when the transition to NEW starts.
void RenderTransitionFrames(const RenderOptions& options) {
    if (options.files.size() != 2) throw Exception("--frames needs OLD NEW");
    if (options.progress >= 0) throw Exception("--frames renders every progress; drop --progress");
    auto [oldPicture, newPicture] = LoadPicturePair(options.files[0], options.files[1]);
    const std::filesystem::path dir = options.frames;
    std::error_code error;
    // The error code only keeps this call from throwing; the test below decides, so an existing
    // directory is fine.
    std::filesystem::create_directories(dir, error);
    if (!std::filesystem::is_directory(dir))
        throw Exception("cannot make the directory " + dir.string());

    // Declared before the image, so the window outlives the control placed on it.
    TWindow window;
    window.SetBounds(0, 0, newPicture->Width(), newPicture->Height());
    TTransitionImage image;
    image.SetParent(&window);
    image.SetThreaded(false);
    image.SetDelay(0);
    image.SetStep(static_cast<std::uint16_t>(options.step));

    image.SetStyle(0);
    // The TPicture is a temporary that is gone after this statement, so nothing later may use its
    // pointer.
    image.SetPicture(PictureOf(std::move(oldPicture)).get());
    image.Execute();

    if (options.style >= 0) image.SetStyle(static_cast<TShowStyle>(options.style));
    int index = 0;
    // Set after the first Execute, so the cut to the old picture writes no file and numbering
    // starts at 000 with the transition.
    image.OnProgress = [&](TObject*) {
        SaveImageFile(FramePath(dir, index++), image.ScreenBitmap());
    };
    // Seeded after the cut, so random numbers drawn there cannot alter the saved frames.
    SetRandSeed(options.seed);
    image.SetPicture(PictureOf(std::move(newPicture)).get());
    image.Execute();
}
