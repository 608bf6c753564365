#pragma once
#include <string>

// A progressive, arithmetic-coded JPEG put together by hand from the format's tables: SOI, a
// quantisation table, the frame (SOF10) of `width` x `height` with `components` components
// sampled alike, then `scans` scans that carry no data, in an order a strict decoder accepts
// (the DC scan and its refinements, then one coefficient at a time with its refinements), and
// EOI. A few bytes per scan, while a decoder still passes over every block in each of them.
// At most 14 + 882 x `components` scans.
std::string ManyScanJpeg(int width, int height, int scans, int components = 1);

// The markers of a baseline (SOF0) colour picture with `scans` interleaved scan headers, as a
// camera writes them, without tables or data: enough to judge its cost, not to decode it.
std::string BaselineJpegHeader(int width, int height, int scans = 1);
