#pragma once
// What the metafile renderer must do with any bytes: refuse them with a reason, or give a
// canvas within the limits whose every pixel was drawn by the renderer, so that two renderings
// over differently filled heaps agree to the last pixel.
#include <QImage>

#include <cstddef>
#include <cstdint>

namespace fuzzmetafile {

using Render = QImage (*)(const unsigned char*, std::size_t);

// Fonts need the application; it lives for the whole run.
void StartApplication(int* argc, char*** argv);

// Renders the bytes twice and aborts on any breach of the renderer's contract.
void Check(const std::uint8_t* data, std::size_t size, Render render);

}  // namespace fuzzmetafile
