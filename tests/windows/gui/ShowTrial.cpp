// A full-screen window of the Win32 back end for the screen test (backend-screen.test.sh):
// red all over, then a rectangle of navy presented alone; a key or a click ends it. It says
// on stdout when each is on the screen and which input ended it.
#include <iostream>
#include <memory>

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/backends/win32/Win32Backend.h"

int main() {
    Application.SetBackend(std::make_unique<TWin32Backend>());
    TBackend& backend = Application.Backend();
    int status = 2;
    {
        TWindow window;
        const TSize screen = backend.ScreenSize();
        window.SetBounds(0, 0, screen.Width(), screen.Height());
        window.SetColor(clRed);
        backend.MakeTopmost(window);
        window.Show();
        backend.Present(window, TRegion::Rect(window.ClientRect()));
        // The X server's exposures come in a while after: served now, they repaint red.
        const std::uint64_t until = Clock().Now() + 1000;
        for (TInputEvent e; Clock().Now() < until;) {
            while (backend.PollEvent(e)) {
            }
            backend.WaitEvent(until);
        }
        std::cout << "shown " << screen.Width() << "x" << screen.Height() << std::endl;
        // The whole window turns navy, but only this rectangle goes to the screen: the
        // application's loop, which would present the rest, does not run here.
        window.SetColor(clNavy);
        backend.Present(window, TRegion::Rect(100, 100, 300, 200));
        std::cout << "changed" << std::endl;
        while (status == 2) {
            TInputEvent e;
            while (status == 2 && backend.PollEvent(e)) {
                if (e.kind == TInputEvent::Kind::KeyDown) {
                    std::cout << "key " << e.Key << std::endl;
                    status = 0;
                } else if (e.kind == TInputEvent::Kind::MouseDown) {
                    std::cout << "click " << e.X << " " << e.Y << std::endl;
                    status = 0;
                }
            }
            if (status == 2) backend.WaitEvent(std::nullopt);
        }
    }
    Application.SetBackend(nullptr);
    return status;
}
