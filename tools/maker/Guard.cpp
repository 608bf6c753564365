#include "Guard.h"

#include <cstdio>
#include <exception>
#include <new>

void Guard::Run(const std::function<void()>& work) const noexcept {
    try {
        work();
    } catch (const std::bad_alloc&) {
        Tell("out of memory: the last action was stopped");
    } catch (const std::exception& e) {
        Tell(e.what());
    } catch (...) {
        Tell("an unknown error stopped the last action");
    }
}

std::function<void()> Guard::Wrap(std::function<void()> work) const {
    return [this, work = std::move(work)] { Run(work); };
}

void Guard::Tell(const char* error) const noexcept {
    try {
        show_(error);
    } catch (...) {
        // Showing failed too (out of memory, most likely): the terminal is all that is left.
        std::fprintf(stderr, "tolvex-maker: %s\n", error);
    }
}
