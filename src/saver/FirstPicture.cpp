/*
 * Starts work on the show's first frame as soon as the settings are read, or leaves early_ null.
 */
#include "saver/FirstPicture.h"

#include "content/ContentFile.h"
#include "platform/app/Screen.h"
#include "saver/SaverFrames.h"

TFirstPicture::TFirstPicture(const std::string& programFile) {
    try {
        const auto settings = TContentFile(programFile).ReadSettings();
        if (!settings || settings->lRandomPic || settings->PicCount() == 0) return;
        early_ =
            std::make_unique<TPictureAhead>(std::make_shared<TSaverFrames>(programFile, *settings));
        early_->Request(settings->GetPicOffset(0), ScreenSize());
    } catch (const std::exception&) {
        // Request or ScreenSize may throw once the worker exists; the reset stops it.
        early_.reset();
    }
}
