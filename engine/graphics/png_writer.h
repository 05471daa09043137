// PNG export of a surface, for headless captures, tests and tools: not for anything on a frame's
// path (it allocates and writes a file).
#pragma once

#include <graphics/surface.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gfx {

// Writes the surface as an 8-bit RGBA PNG with straight (un-premultiplied) alpha. The path is
// UTF-8 on every platform. Returns false when the surface is empty or the file cannot be
// written.
bool writePng(const Surface& surface, const std::string& path);

// The same for pixels held elsewhere (a frame an embedder kept): premultiplied BGRA, rows
// strideBytes apart.
bool writePng(const std::uint8_t* bgraPremultiplied, int width, int height, int strideBytes, const std::string& path);

// The same PNG in memory, for a file format that embeds it (an icon); empty for an empty surface.
std::vector<std::uint8_t> encodePng(const Surface& surface);

}  // namespace engine::gfx
