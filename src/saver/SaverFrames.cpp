#include "saver/SaverFrames.h"

#include "content/ContentFile.h"
#include "saver/FrameComposer.h"

namespace {

void Through(TAheadGate& gate, const std::function<void()>& work) {
    if (!gate.Pass(work)) throw EAheadCancelled{};
}

}  // namespace

TSaverFrames::TSaverFrames(std::string programFile, const TSSFileLocations& settings)
    : programFile_(std::move(programFile)), settings_(settings) {}

std::unique_ptr<TGraphic> TSaverFrames::Frame(std::int32_t offset, TSize screen, TAheadGate& gate) {
    // Reading goes through the class tables; the decode and the scaling, the long part,
    // touch only this picture; the caption goes through the font cache.
    std::unique_ptr<TImage> image;
    Through(gate, [&] { image = TContentFile(programFile_).ReadImageAt(offset); });
    std::unique_ptr<TBitmap> frame = BlankFrame(settings_, screen);
    DrawPicture(image->Picture.Graphic(), settings_, *frame);
    image.reset();
    Through(gate, [&] { DrawCaption(settings_, *frame); });
    return frame;
}
