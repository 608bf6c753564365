#pragma once
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Runs `work(i)` for i = 0..count-1 on `threads` threads and hands each result to `use` on the
// calling thread in index order. At most `window` results are being made or waiting ahead of
// `use`, which bounds the memory. An exception from `work` reaches `use` as its error; one from
// `use` stops the workers and leaves this function.
template <class Result>
void ForEachInOrder(std::size_t count, unsigned threads, std::size_t window,
                    const std::function<Result(std::size_t)>& work,
                    const std::function<void(std::size_t, std::optional<Result>&,
                                             const std::exception_ptr&)>& use) {
    struct Slot {
        std::optional<Result> value;
        std::exception_ptr error;
        bool ready = false;
    };
    std::vector<Slot> slots(count);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0, used = 0;
    bool stop = false;

    const auto worker = [&] {
        for (;;) {
            std::size_t i;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || next >= count || next < used + window; });
                if (stop || next >= count) return;
                i = next++;
            }
            Slot made;
            try {
                made.value.emplace(work(i));
            } catch (...) {
                made.error = std::current_exception();
            }
            const std::lock_guard lock(mutex);
            slots[i] = std::move(made);
            slots[i].ready = true;
            changed.notify_all();
        }
    };
    // Declared after what the workers use, so they are joined before it goes.
    struct Stopper {
        std::vector<std::jthread> pool;
        std::function<void()> halt;
        ~Stopper() {
            halt();
            pool.clear();
        }
    } workers{{}, [&] {
                  const std::lock_guard lock(mutex);
                  stop = true;
                  changed.notify_all();
              }};
    for (unsigned t = 0; t < std::max(1u, threads); ++t) workers.pool.emplace_back(worker);

    for (std::size_t i = 0; i < count; ++i) {
        Slot slot;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return slots[i].ready; });
            slot = std::move(slots[i]);
            slots[i] = Slot{};
            used = i + 1;
            changed.notify_all();
        }
        use(i, slot.value, slot.error);
    }
}
