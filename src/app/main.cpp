// The tolvex program: a screen saver whose slideshow is appended to this file.
#include <memory>

#include "app/ScreenSaver.h"
#include "platform/app/Application.h"
#include "platform/app/Dialog.h"
#include "platform/backends/fltk/FltkDialog.h"
#include "platform/backends/sdl/SdlBackend.h"

int main(int argc, char** argv) {
    Application.SetBackend(std::make_unique<TSdlBackend>());
    SetDialogToolkit(std::make_unique<TFltkDialogToolkit>());
    return RunScreenSaver({argv, argv + argc});
}
