/*
 * Keeps the taken ranges apart in a map sorted by offset, and counts down the bytes that may still
 * be written.
 */
#include "content/ItemBounds.h"

#include <iterator>

#include "platform/system/Errors.h"

void TItemBounds::Take(std::int64_t offset, std::int64_t size, const std::string& what) {
    if (size <= 0) return;
    const std::int64_t end = offset + size;
    auto next = ends_.lower_bound(offset);
    const bool same = next != ends_.end() && next->first == offset && next->second == end;
    if (!same) {
        const bool intoNext = next != ends_.end() && next->first < end;
        const bool intoPrevious = next != ends_.begin() && std::prev(next)->second > offset;
        if (intoNext || intoPrevious) throw EReadError(what + ": overlaps other items");
    }
    // An exact repeat passes the overlap test but still costs its size: in a 100-byte block, a
    // 60-byte item fits once and fails the second time.
    if (size > left_)
        throw EReadError(what + ": overlaps other items (with them it comes to more than the " +
                         "content block holds)");
    left_ -= size;
    if (!same) ends_.emplace_hint(next, offset, end);
}
