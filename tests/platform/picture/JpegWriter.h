#pragma once
// Photo-like pictures and JPEG files written from them by libjpeg, in the codings that the
// decoders take apart: colour resolutions, tables, restart markers, progressions.
#include <QImage>

#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace picturetest {

enum class Colour { Full, Half, HalfAcross, HalfDown };

struct Coding {
  bool grey = false;
  bool optimize = false;  // tables made for the picture rather than the standard ones
  int quality = 90;
  // Colour at full resolution (4:4:4); at half resolution both ways (4:2:0), as most cameras
  // store it; at half across (4:2:2), as some do; or at half down (4:4:0).
  Colour colour = Colour::Full;
  int restartEvery = 0;     // MCUs between restart markers, 0 for none
  // Progressive: libjpeg's usual scans, or these (component indices of each scan, -1 after the
  // last; then Ss, Se, Ah, Al).
  bool progressive = false;
  std::vector<jpeg_scan_info> scans = {};
};

// `picture` written as a JPEG, with colour at full resolution unless asked otherwise.
inline std::string Encode(const QImage& picture, const Coding& coding) {
  jpeg_compress_struct out{};
  jpeg_error_mgr errors{};
  out.err = jpeg_std_error(&errors);
  jpeg_create_compress(&out);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&out, &bytes, &size);
  out.image_width = static_cast<JDIMENSION>(picture.width());
  out.image_height = static_cast<JDIMENSION>(picture.height());
  out.input_components = coding.grey ? 1 : 3;
  out.in_color_space = coding.grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&out);
  jpeg_set_quality(&out, coding.quality, TRUE);
  out.optimize_coding = coding.optimize ? TRUE : FALSE;
  // The luminance at twice the colour's resolution where the colour is at half.
  const bool halfAcross = coding.colour == Colour::Half || coding.colour == Colour::HalfAcross;
  const bool halfDown = coding.colour == Colour::Half || coding.colour == Colour::HalfDown;
  for (int c = 0; c < out.num_components; ++c) {
    out.comp_info[c].h_samp_factor = c == 0 && halfAcross ? 2 : 1;
    out.comp_info[c].v_samp_factor = c == 0 && halfDown ? 2 : 1;
  }
  out.restart_interval = static_cast<unsigned>(coding.restartEvery);
  if (coding.progressive) jpeg_simple_progression(&out);
  if (!coding.scans.empty()) {
    out.scan_info = coding.scans.data();
    out.num_scans = static_cast<int>(coding.scans.size());
  }
  jpeg_start_compress(&out, TRUE);
  const QImage rows = picture.convertToFormat(coding.grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  while (out.next_scanline < out.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rows.constScanLine(static_cast<int>(out.next_scanline)));
    jpeg_write_scanlines(&out, &row, 1);
  }
  jpeg_finish_compress(&out);
  jpeg_destroy_compress(&out);
  std::string file(reinterpret_cast<const char*>(bytes), size);
  std::free(bytes);
  return file;
}

// Noise over a gradient, as a photo of fine detail codes; `noise` 0 gives few codes a block.
inline QImage Photo(int width, int height, int noise) {
  QImage photo(width, height, QImage::Format_RGB32);
  unsigned seed = 12345;
  const auto next = [&] { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % (noise + 1); };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      photo.setPixel(x, y, qRgb((x * 200 / width + next()) % 256, (y * 200 / height + next()) % 256,
                                (128 + next()) % 256));
  return photo;
}

}  // namespace picturetest
