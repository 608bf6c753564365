/*
 * Puts JPEG byte strings together marker by marker, for callers that need many scan headers but no
 * image data. Small helpers turn numbers into big-endian bytes and wrap payloads in segments; the
 * two public functions then join start marker, frame, scan headers and end marker. The progressive
 * variant takes its scans from the front of a script, so any shorter count is still a valid
 * beginning of that progression.
 */
#include "support/ScanJpeg.h"

#include <stdexcept>
#include <vector>

namespace {

std::string Byte(int value) { return std::string(1, static_cast<char>(value & 0xFF)); }
std::string Be16(int value) { return Byte(value >> 8) + Byte(value); }

// A marker segment: FF, the code, a length that counts itself, the payload.
std::string Segment(int code, const std::string& payload) {
    return Byte(0xFF) + Byte(code) + Be16(static_cast<int>(payload.size()) + 2) + payload;
}

std::string Frame(int code, int width, int height, int components) {
    std::string payload = Byte(8) + Be16(height) + Be16(width) + Byte(components);
    for (int c = 1; c <= components; ++c) payload += Byte(c) + Byte(0x11) + Byte(0);
    // Table 0, which each component above refers to, holds 64 ones; with its leading byte the
    // payload is 65 bytes and the length field says 67.
    return Segment(0xDB, Byte(0) + std::string(64, '\x01')) + Segment(code, payload);
}

// Components, spectral range and successive approximation of one scan header.
struct Scan {
    std::vector<int> Components;
    int Ss, Se, Ah, Al;
};

std::string ScanHeader(const Scan& scan) {
    std::string payload = Byte(static_cast<int>(scan.Components.size()));
    for (int c : scan.Components) payload += Byte(c) + Byte(0);
    // Ah and Al share one byte, four bits each: a refinement from 13 to 12 is 0xDC.
    return Segment(0xDA, payload + Byte(scan.Ss) + Byte(scan.Se) + Byte(scan.Ah << 4 | scan.Al));
}

// Each coefficient first at bit 13, then refined down to bit 0.
constexpr int kTopBit = 13;

std::vector<Scan> ProgressiveScript(int components) {
    std::vector<int> all;
    for (int c = 1; c <= components; ++c) all.push_back(c);
    std::vector<Scan> script;
    const auto add = [&](const std::vector<int>& scanned, int k) {
        script.push_back({scanned, k, k, 0, kTopBit});
        for (int ah = kTopBit; ah > 0; --ah) script.push_back({scanned, k, k, ah, ah - 1});
    };
    // The components may share a scan only for coefficient 0; a progressive scan of the others
    // must hold a single component.
    add(all, 0);
    for (int k = 1; k < 64; ++k)
        for (int c = 1; c <= components; ++c) add({c}, k);
    return script;
}

}  // namespace

std::string ManyScanJpeg(int width, int height, int scans, int components) {
    const std::vector<Scan> script = ProgressiveScript(components);
    if (scans > static_cast<int>(script.size()))
        throw std::invalid_argument("more scans than a valid progression holds");
    std::string jpeg = Byte(0xFF) + Byte(0xD8) + Frame(0xCA, width, height, components);
    for (int i = 0; i < scans; ++i) jpeg += ScanHeader(script[i]);
    return jpeg + Byte(0xFF) + Byte(0xD9);
}

std::string BaselineJpegHeader(int width, int height, int scans) {
    std::string jpeg = Byte(0xFF) + Byte(0xD8) + Frame(0xC0, width, height, 3);
    for (int i = 0; i < scans; ++i) jpeg += ScanHeader({{1, 2, 3}, 0, 63, 0, 0});
    return jpeg + Byte(0xFF) + Byte(0xD9);
}
