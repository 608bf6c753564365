/*
 * Keeps rendered frames on disk and compares later renderings with them. WritePins writes a table
 * of keys and hashes plus a compressed file of the pixels, and ReadPins loads both and checks each
 * decoded frame against the hash of its row. ComparePins decides by hash and uses the pixels just
 * to word its messages, so a damaged frames file costs detail but not the comparison. Frame i
 * belongs to row i, and EncodeFrames and DecodeFrames must stay mirrors of each other.
 */
#include "support/PinTable.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

// A frames file is these four bytes, the raw size in 8 bytes with the least significant first,
// then the zlib data.
constexpr char kMagic[4] = {'P', 'I', 'N', 'F'};
// The frames file is ours, but a damaged one must not make the reader allocate wildly.
constexpr std::uint64_t kMaxRawSize = 256u << 20;

std::string Hex(std::uint64_t value, int digits) {
    // Room for 16 digits and the terminating zero, so `digits` may be at most 16.
    char text[17];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

// Each pixel is stored as its difference from the one on its left (the first of a row from
// the one above): the tagged pictures then turn into long runs that compress to little.
std::uint32_t Predicted(const FramePixels& f, int x, int y) {
    // Reads just pixels that come earlier in row order, so DecodeFrames can call it on a frame it
    // is still filling. In a tagged picture the difference is 1 along a row and the width at the
    // start of each later row.
    if (x > 0) return f.Rgb[y * f.W + x - 1];
    return y > 0 ? f.Rgb[(y - 1) * f.W] : 0;
}

void PutLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char(value >> (8 * i)));
}

std::uint64_t GetLe(const std::string& in, std::size_t& at, int bytes) {
    // The subtraction cannot wrap, because `at` moves forward only after this check has passed.
    if (in.size() - at < std::size_t(bytes)) throw std::runtime_error("truncated");
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t(std::uint8_t(in[at + i])) << (8 * i);
    at += bytes;
    return value;
}

std::string EncodeFrames(const std::vector<PinnedFrame>& frames) {
    std::string raw;
    for (const PinnedFrame& pin : frames) {
        const FramePixels& f = pin.Frame;
        // Two bytes each, so a side can be at most 65535 pixels.
        PutLe(raw, f.W, 2);
        PutLe(raw, f.H, 2);
        // Differences wrap modulo 2^24: a 1 that follows a 3 is stored as 0xFFFFFE, and decoding
        // adds the 3 back and masks to get 1.
        for (int y = 0; y < f.H; ++y)
            for (int x = 0; x < f.W; ++x)
                PutLe(raw, (f.Rgb[y * f.W + x] - Predicted(f, x, y)) & 0xFFFFFF, 3);
    }
    // compressBound gives the worst case, so the buffer is large enough. compress2 then replaces
    // `size` with the length really used, to which `packed` is cut.
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9) != Z_OK)
        throw std::runtime_error("cannot compress the pinned frames");
    packed.resize(size);
    std::string out(kMagic, sizeof kMagic);
    PutLe(out, raw.size(), 8);
    return out + packed;
}

std::vector<FramePixels> DecodeFrames(const std::string& file) {
    std::size_t at = sizeof kMagic;
    // A file shorter than four bytes compares unequal too, so the reads below start within the
    // file.
    if (file.compare(0, at, kMagic, sizeof kMagic) != 0)
        throw std::runtime_error("not a frames file");
    const std::uint64_t rawSize = GetLe(file, at, 8);
    // Checked before the allocation below, since the size comes straight from the file.
    if (rawSize > kMaxRawSize) throw std::runtime_error("implausible size");
    std::string raw(rawSize, '\0');
    // On input the capacity of `raw`, on output the bytes written. A stream that unpacks to fewer
    // bytes than announced is rejected as well.
    uLongf size = rawSize;
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                   reinterpret_cast<const Bytef*>(file.data() + at), file.size() - at) != Z_OK ||
        size != rawSize)
        throw std::runtime_error("damaged");
    std::vector<FramePixels> frames;
    // Each round consumes at least the four bytes of the two sides, so the loop ends even when a
    // frame is empty.
    for (at = 0; at < raw.size();) {
        FramePixels& f = frames.emplace_back();
        f.W = int(GetLe(raw, at, 2));
        f.H = int(GetLe(raw, at, 2));
        // Checked before the resize, so that damaged sides cannot ask for more pixels than the
        // remaining data holds.
        if (raw.size() - at < std::size_t(f.W) * f.H * 3) throw std::runtime_error("truncated");
        f.Rgb.resize(std::size_t(f.W) * f.H);
        for (int y = 0; y < f.H; ++y)
            for (int x = 0; x < f.W; ++x)
                f.Rgb[y * f.W + x] = (GetLe(raw, at, 3) + Predicted(f, x, y)) & 0xFFFFFF;
    }
    return frames;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The tagged pictures carry tag << 20 | (y * W + x).
std::string DescribePixel(std::uint32_t rgb, int width, int height) {
    std::ostringstream out;
    out << "0x" << Hex(rgb, 6);
    // For a 61x41 frame, 0x200040 splits into tag 2 and index 64, described as picture 2 at 3, 1.
    // A colour whose index lies outside the picture is given as hex alone.
    const int tag = int(rgb >> 20), index = int(rgb & 0xFFFFF);
    if (tag > 0 && index < width * height)
        out << " (picture " << tag << " at " << index % width << ", " << index / width << ")";
    return out.str();
}

std::string FirstDifference(const FramePixels& pinned, const FramePixels& now) {
    std::ostringstream out;
    if (pinned.W != now.W || pinned.H != now.H) {
        out << "size " << now.W << "x" << now.H << ", pinned " << pinned.W << "x" << pinned.H;
        return out.str();
    }
    for (int y = 0; y < now.H; ++y)
        for (int x = 0; x < now.W; ++x) {
            const std::uint32_t want = pinned.Rgb[y * now.W + x], got = now.Rgb[y * now.W + x];
            if (want != got) {
                out << "pixel (" << x << ", " << y << ") pinned "
                    << DescribePixel(want, now.W, now.H) << ", now "
                    << DescribePixel(got, now.W, now.H);
                return out.str();
            }
        }
    // ComparePins calls this after the hashes have differed, so equal pixels still need a message.
    return "same pixels, other hash";
}

}  // namespace

FramePixels PixelsOf(const TBitmap& bitmap) {
    FramePixels f{bitmap.Width(), bitmap.Height(), {}};
    for (int y = 0; y < f.H; ++y) {
        const std::uint8_t* p = bitmap.ScanLine(y);
        for (int x = 0; x < f.W; ++x, p += 3)
            f.Rgb.push_back(std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
    }
    return f;
}

std::string FrameHash(const FramePixels& frame) {
    std::uint64_t h = 0xcbf29ce484222325u;  // 64-bit FNV-1a
    auto mix = [&h](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) h = (h ^ ((value >> (8 * i)) & 0xFF)) * 0x100000001b3u;
    };
    // The sides go in first, so that a 2x3 and a 3x2 frame with the same run of pixels hash
    // differently. Changing the order or the byte counts here would invalidate the hashes in
    // existing tables.
    mix(frame.W, 4);
    mix(frame.H, 4);
    for (std::uint32_t rgb : frame.Rgb) mix(rgb, 3);
    return Hex(h, 16);
}

Pins ReadPins(const std::string& base) {
    Pins pins;
    const std::optional<std::string> text = ReadFile(base + ".txt");
    if (!text) throw std::runtime_error("cannot read " + base + ".txt");
    std::istringstream table(*text);
    int number = 0;
    for (std::string line; std::getline(table, line);) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> word{std::istream_iterator<std::string>(words), {}};
        // At least one key word must precede the hash. Capital digits are refused because Hex
        // prints small ones and hashes are compared as text.
        if (word.size() < 2 || word.back().size() != 16 ||
            word.back().find_first_not_of("0123456789abcdef") != std::string::npos)
            throw std::runtime_error(base + ".txt line " + std::to_string(number) +
                                     ": expected words of a key and a 16-digit hash");
        const std::string hash = word.back();
        word.pop_back();
        // Joining with single spaces gives the form of PinnedFrame::Key, however the words are
        // spaced in the table.
        std::string key = word[0];
        for (std::size_t i = 1; i < word.size(); ++i) key += " " + word[i];
        pins.Rows.emplace_back(key, hash);
    }
    // Problems with the frames file are caught and kept as text, unlike those of the table,
    // because the rows alone still allow a comparison by hash.
    try {
        const std::optional<std::string> file = ReadFile(base + ".frames");
        if (!file) throw std::runtime_error("missing");
        pins.Frames = DecodeFrames(*file);
        if (pins.Frames.size() != pins.Rows.size())
            throw std::runtime_error(std::to_string(pins.Frames.size()) + " frames for " +
                                     std::to_string(pins.Rows.size()) + " rows");
        for (std::size_t i = 0; i < pins.Rows.size(); ++i)
            if (FrameHash(pins.Frames[i]) != pins.Rows[i].second)
                throw std::runtime_error("out of step with the table at " + pins.Rows[i].first);
    } catch (const std::exception& e) {
        // Decoding may have succeeded before a later check failed. ComparePins takes an empty
        // Frames as the sign to quote FramesProblem instead of looking up pixels.
        pins.Frames.clear();
        pins.FramesProblem = base + ".frames: " + e.what();
    }
    return pins;
}

void WritePins(const std::string& base, const std::string& header,
               const std::vector<PinnedFrame>& frames) {
    std::ofstream table(base + ".txt", std::ios::binary | std::ios::trunc);
    table << header;
    for (const PinnedFrame& pin : frames) table << pin.Key << ' ' << FrameHash(pin.Frame) << '\n';
    std::ofstream packed(base + ".frames", std::ios::binary | std::ios::trunc);
    packed << EncodeFrames(frames);
    // Output is buffered, so a failed write may not show until the flush.
    if (!table.flush() || !packed.flush()) throw std::runtime_error("cannot write " + base);
}

std::vector<std::string> ComparePins(const std::vector<PinnedFrame>& rendered, const Pins& pinned) {
    std::map<std::string, std::size_t> row;
    // emplace keeps the first row when a key occurs twice.
    for (std::size_t i = 0; i < pinned.Rows.size(); ++i) row.emplace(pinned.Rows[i].first, i);
    // By position, so that a frame now rendered under another key is reported next to the
    // row it replaces.
    std::multimap<std::size_t, std::string> differences;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        const PinnedFrame& pin = rendered[i];
        seen.insert(pin.Key);
        const std::string hash = FrameHash(pin.Frame);
        const auto found = row.find(pin.Key);
        if (found == row.end()) {
            differences.emplace(i, pin.Key + ": not pinned (hash " + hash + ")");
            continue;
        }
        const auto& [key, pinnedHash] = pinned.Rows[found->second];
        if (hash == pinnedHash) continue;
        differences.emplace(
            i,
            key + ": " +
                (pinned.Frames.empty()
                     ? "hash " + hash + ", pinned " + pinnedHash + " (" + pinned.FramesProblem + ")"
                     : FirstDifference(pinned.Frames[found->second], pin.Frame)));
    }
    // Added after the rendered frames, and a multimap keeps equal positions in insertion order. If
    // frame 5 has a new key, its "not pinned" line therefore comes just before the "no longer
    // rendered" line of row 5.
    for (std::size_t i = 0; i < pinned.Rows.size(); ++i)
        if (!seen.count(pinned.Rows[i].first))
            differences.emplace(i, pinned.Rows[i].first + ": pinned but no longer rendered");
    std::vector<std::string> result;
    for (auto& [position, text] : differences) result.push_back(std::move(text));
    return result;
}
