// JPEG files through libjpeg, decoded straight into a 32-bit image.
//
// libjpeg reports errors through a callback that must not return. It jumps back with longjmp
// into the small steps below, which hold no C++ objects, so no destructor is skipped; the
// caller then destroys the decoder and raises the error. Most warnings count as errors: libjpeg
// "recovers" from a truncated or corrupt stream by inventing grey rows. Only the warnings that
// leave every row decoded as the file codes it are let through (see IsBenign).
#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include <malloc.h>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/picture/Decoders.h"
#include "platform/picture/Limits.h"
#include "platform/picture/Orientation.h"
#include "platform/picture/jpeg/EighthOnThreads.h"
#include "platform/picture/jpeg/EndMarker.h"

namespace picture::detail {

namespace {

// Progressive files can hold any number of scans, each a pass over the whole picture.
constexpr int kMaxScans = 100;
// The entropy decoding of all scans together, in 8x8 blocks: each scan costs the blocks of the
// components it codes. A ten-scan progressive photo of 100 million pixels needs about 13 Mi; a
// file of a hundred near-empty scans over a large frame would otherwise take seconds.
constexpr std::int64_t kMaxScanBlocks = 24LL * 1024 * 1024;
// libjpeg's own working memory (a progressive picture keeps all its coefficients).
constexpr long kMaxWorkingMemory = 768L * 1024 * 1024;
constexpr int kRowsPerCall = 16;
// The most of a picture's bytes held at once for its decode at 1/8 on threads: what a frame's
// blocks take in any coding that a writer makes, a kilobyte a block (a photo at the highest
// quality takes a tenth of that), and at least 4 MiB for the markers between the scans. Where
// the end marker comes later (bytes appended within the coded data), libjpeg decodes the
// picture, reading the file in pieces.
constexpr std::int64_t kMostHeldPerBlock = 1024;
constexpr std::int64_t kLeastHeld = 4LL * 1024 * 1024;
// The file is read on to the end marker in pieces of this size.
constexpr std::size_t kReadPiece = 1024 * 1024;
// The reductions that libjpeg's scaled inverse DCT offers, smallest first.
constexpr unsigned kReductions[] = {1, 2, 4, 8};

enum class Refusal { None, TooManyScans, TooMuchWork, DataEnds, ReadFailed, Cancelled };

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  Refusal refusal;
  int chargedScan;  // the last scan whose blocks were counted
  std::int64_t blocks;
  const std::atomic<bool>* cancel;
  // Nothing but coded data read since a row of a scan was last begun: bytes skipped before the
  // next marker are coded data that the decode did not use.
  bool inCodedData;
};

// libjpeg-turbo decodes the Huffman codes of a sequential scan a faster way while the source
// holds 512 bytes or more for each block of an MCU, and that way takes a code that no table
// holds for another one without a warning, so that a damaged picture would be shown as if whole.
// Handed out in windows shorter than that, every code is decoded the careful way, which warns.
constexpr std::size_t kWindow = 511;
constexpr std::size_t kFilePiece = 64 * 1024;
static_assert(kLeastHeld >= static_cast<std::int64_t>(kFilePiece), "the piece read last is held whole");

// Hands libjpeg the file's bytes in windows of kWindow: bytes held in memory (the whole file, or
// a piece of it) and then, where the file is open, the pieces read from it as libjpeg asks for
// them, so that the coded data is never held twice.
struct Source {
  jpeg_source_mgr pub;
  const unsigned char* held;  // bytes in memory not yet handed out, up to heldEnd
  const unsigned char* heldEnd;
  files::FileStream* file;    // null where all bytes are held
  std::int64_t left;          // bytes of the file not yet read
  std::exception_ptr failure; // the file layer's error, raised once the decoder is left
  std::unique_ptr<unsigned char[]> piece;  // where the file is read into, kFilePiece bytes

  // The bytes in memory that libjpeg has not read yet, in one run.
  const unsigned char* Unread() const { return pub.bytes_in_buffer ? pub.next_input_byte : held; }
  std::size_t UnreadSize() const { return pub.bytes_in_buffer + static_cast<std::size_t>(heldEnd - held); }
};

struct Decoder {
  jpeg_decompress_struct info{};
  ErrorManager error{};
  jpeg_progress_mgr progress{};
  Source source{};
  std::unique_ptr<unsigned char[]> rest;  // the rest of the picture, where read at once
  bool created = false;

  Decoder() = default;
  ~Decoder() {
    if (created) jpeg_destroy_decompress(&info);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
};

[[noreturn]] void OnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// The warnings after which every row still holds what the file coded:
//   JWRN_EXTRANEOUS_DATA  stray bytes between markers, skipped (but not after coded data, where
//                         they are coded data that the decode lost step with: see OnMessage)
//   JWRN_NOT_SEQUENTIAL   odd spectral fields in a sequential scan, which ignores them
//   JWRN_JFIF_MAJOR       a JFIF version number from the future
//   JWRN_ADOBE_XFORM      an unknown colour transform code in an Adobe marker
//   JWRN_BOGUS_ICC        a damaged colour profile marker, which is not read
// All others (the data ending early, a bad code, a lost restart, an impossible progression)
// leave rows undecoded or filled with made-up data.
bool IsBenign(int code) {
  return code == JWRN_EXTRANEOUS_DATA || code == JWRN_NOT_SEQUENTIAL || code == JWRN_JFIF_MAJOR ||
         code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC;
}

void OnMessage(j_common_ptr info, int level) {
  auto* error = reinterpret_cast<ErrorManager*>(info->err);
  const int code = info->err->msg_code;
  if (level < 0 && (!IsBenign(code) || (code == JWRN_EXTRANEOUS_DATA && error->inCodedData)))
    info->err->error_exit(info);
  // libjpeg reports each marker that it reads (a restart marker is read within the coded data).
  if (code != JTRC_RST) error->inCodedData = false;
  // Trace messages and benign warnings are dropped: nothing is written to the terminal.
}

[[noreturn]] void Refuse(j_common_ptr info, Refusal why) {
  reinterpret_cast<ErrorManager*>(info->err)->refusal = why;
  info->err->error_exit(info);
  std::abort();  // error_exit does not return
}

// The 8x8 blocks that the current scan codes.
std::int64_t ScanBlocks(const jpeg_decompress_struct& d) {
  std::int64_t blocks = 0;
  for (int i = 0; i < d.comps_in_scan; ++i)
    blocks += static_cast<std::int64_t>(d.cur_comp_info[i]->width_in_blocks) * d.cur_comp_info[i]->height_in_blocks;
  return blocks;
}

// The 8x8 blocks of all components: the work of one sequential scan.
std::int64_t FrameBlocks(const jpeg_decompress_struct& d) {
  std::int64_t blocks = 0;
  for (int i = 0; i < d.num_components; ++i)
    blocks += static_cast<std::int64_t>(d.comp_info[i].width_in_blocks) * d.comp_info[i].height_in_blocks;
  return blocks;
}

// Called before each row of coded data is decoded, the first row of every scan included.
void OnProgress(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  auto* error = reinterpret_cast<ErrorManager*>(info->err);
  error->inCodedData = true;
  if (error->cancel && error->cancel->load(std::memory_order_relaxed)) Refuse(info, Refusal::Cancelled);
  if (d->input_scan_number > kMaxScans) Refuse(info, Refusal::TooManyScans);
  if (d->input_scan_number != error->chargedScan) {
    error->chargedScan = d->input_scan_number;
    error->blocks += ScanBlocks(*d);
    if (error->blocks > kMaxScanBlocks) Refuse(info, Refusal::TooMuchWork);
  }
  // Arithmetic-coded data that reaches the next marker is continued with zero bits without a
  // warning. Where that happens with whole rows of a scan that sets the block colours (the first
  // pass over the DC coefficients, or a sequential scan) still to come, those rows are made up.
  // The last row is allowed: an encoder drops the zero bytes at the end of its data.
  const bool setsColours = d->Ss == 0 && d->Ah == 0;
  if (d->arith_code && setsColours && d->unread_marker != 0 && d->input_iMCU_row + 1 < d->total_iMCU_rows)
    Refuse(info, Refusal::DataEnds);
}

void SourceStart(j_decompress_ptr) {}
void SourceTerm(j_decompress_ptr) {}

boolean SourceFill(j_decompress_ptr info) {
  auto* src = reinterpret_cast<Source*>(info->src);
  static const JOCTET kEnd[] = {0xFF, JPEG_EOI};
  if (src->held == src->heldEnd && src->file && src->left > 0) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(src->left, kFilePiece));
    try {
      if (!src->piece) src->piece = std::make_unique_for_overwrite<unsigned char[]>(kFilePiece);
      src->file->Read(src->piece.get(), count);
    } catch (...) {  // no C++ exception may pass through libjpeg
      src->failure = std::current_exception();
    }
    if (src->failure) Refuse(reinterpret_cast<j_common_ptr>(info), Refusal::ReadFailed);
    src->left -= static_cast<std::int64_t>(count);
    src->held = src->piece.get();
    src->heldEnd = src->held + count;
  }
  if (src->held == src->heldEnd) {
    // The end of the file is reported, then an end marker is supplied.
    WARNMS(info, JWRN_JPEG_EOF);
    src->pub.next_input_byte = kEnd;
    src->pub.bytes_in_buffer = sizeof kEnd;
    return TRUE;
  }
  const std::size_t count = std::min(kWindow, static_cast<std::size_t>(src->heldEnd - src->held));
  src->pub.next_input_byte = src->held;
  src->pub.bytes_in_buffer = count;
  src->held += count;
  return TRUE;
}

// Makes `data` the bytes that libjpeg reads next, before any more of the file.
void Hold(Source& src, const unsigned char* data, std::size_t size) {
  src.held = data;
  src.heldEnd = data + size;
  src.pub.next_input_byte = nullptr;
  src.pub.bytes_in_buffer = 0;  // libjpeg asks for the first window
}

void SourceSkip(j_decompress_ptr info, long count) {
  auto* src = reinterpret_cast<Source*>(info->src);
  while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
    count -= static_cast<long>(src->pub.bytes_in_buffer);
    SourceFill(info);
  }
  if (count > 0) {
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<std::size_t>(count);
  }
}

// Where the decoder reads from: the whole file in memory, or an open file.
struct Input {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  files::FileStream* file = nullptr;
};

// Creates the decompressor over `input` and reads the header. False after an error.
bool ReadHeader(Decoder& d, const Input& input) {
  d.info.err = jpeg_std_error(&d.error.pub);
  d.error.pub.error_exit = OnError;
  d.error.pub.emit_message = OnMessage;
  d.progress.progress_monitor = OnProgress;
  if (setjmp(d.error.jump)) return false;
  jpeg_create_decompress(&d.info);
  d.created = true;
  d.info.mem->max_memory_to_use = kMaxWorkingMemory;
  d.info.progress = &d.progress;
  d.source.pub = {nullptr, 0, SourceStart, SourceFill, SourceSkip, jpeg_resync_to_restart, SourceTerm};
  Hold(d.source, input.data, input.size);
  if (input.file) {
    d.source.file = input.file;
    d.source.left = input.file->Size() - input.file->Position();
  }
  d.info.src = &d.source.pub;
  jpeg_save_markers(&d.info, JPEG_APP0 + 1, 0xFFFF);  // the Exif block, for the orientation
  jpeg_read_header(&d.info, TRUE);
  const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  return true;
}

// Decodes every row into `bits` (rows `stride` bytes apart, 4 bytes a pixel, B G R X as QImage's
// RGB32 holds them). False after an error.
bool ReadPixels(Decoder& d, unsigned char* bits, std::size_t stride) {
  if (setjmp(d.error.jump)) return false;
  jpeg_start_decompress(&d.info);
  if (d.info.out_color_space == JCS_EXT_BGRX) {
    JSAMPROW rows[kRowsPerCall];
    while (d.info.output_scanline < d.info.output_height) {
      const JDIMENSION first = d.info.output_scanline;
      const JDIMENSION count = std::min<JDIMENSION>(kRowsPerCall, d.info.output_height - first);
      for (JDIMENSION i = 0; i < count; ++i) rows[i] = bits + stride * (first + i);
      jpeg_read_scanlines(&d.info, rows, count);
    }
  } else {
    // Adobe's writers store CMYK inverted (0 = full ink) and say so in their marker.
    const bool inverted = d.info.saw_Adobe_marker;
    JSAMPARRAY row = (*d.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.info), JPOOL_IMAGE,
                                                 d.info.output_width * 4, 1);
    while (d.info.output_scanline < d.info.output_height) {
      unsigned char* out = bits + stride * d.info.output_scanline;
      jpeg_read_scanlines(&d.info, row, 1);
      const unsigned char* in = row[0];
      for (JDIMENSION x = 0; x < d.info.output_width; ++x, in += 4, out += 4) {
        const unsigned c = inverted ? in[0] : 255 - in[0], m = inverted ? in[1] : 255 - in[1],
                       y = inverted ? in[2] : 255 - in[2], k = inverted ? in[3] : 255 - in[3];
        out[0] = static_cast<unsigned char>(y * k / 255);
        out[1] = static_cast<unsigned char>(m * k / 255);
        out[2] = static_cast<unsigned char>(c * k / 255);
        out[3] = 0xFF;
      }
    }
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

// A progressive picture keeps the coefficients of all its scans until its last row is out, on
// top of its pixels. Where holding less matters more than time (the picture at its own size,
// decoded in the background), the coefficients are written once as a sequential JPEG in memory
// and freed, and the pixels are decoded from that copy, so that the coefficients and the pixels
// are never held at once. The same coefficients give the same pixels.
struct Encoder {
  jpeg_compress_struct info{};
  ErrorManager error{};
  bool created = false;
  unsigned char* bytes = nullptr;  // the copy, allocated by libjpeg's memory destination
  unsigned long size = 0;

  Encoder() = default;
  ~Encoder() {
    if (created) jpeg_destroy_compress(&info);
    std::free(bytes);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

// Entropy-decodes every scan into the coefficient arrays. False after an error.
bool ReadCoefficients(Decoder& d, jvirt_barray_ptr*& coefficients) {
  if (setjmp(d.error.jump)) return false;
  coefficients = jpeg_read_coefficients(&d.info);
  return true;
}

// Whether every coefficient was coded to its last bit. Otherwise the progressive decode smooths
// the blocks whose coefficients are still rough, and a sequential copy would decode otherwise.
bool EveryBitCoded(const jpeg_decompress_struct& d) {
  if (!d.coef_bits) return false;
  for (int c = 0; c < d.num_components; ++c)
    for (int k = 0; k < DCTSIZE2; ++k)
      if (d.coef_bits[c][k] != 0) return false;
  return true;
}

// Whether every coefficient lies within what a sequential file codes at 8 bits (a DC value of
// at most 1023 either way keeps the differences between blocks within range too). Damaged
// data can decode to larger ones, which the encoder would not code faithfully.
bool WithinSequentialRange(Decoder& d, jvirt_barray_ptr* coefficients) {
  if (setjmp(d.error.jump)) return false;
  for (int c = 0; c < d.info.num_components; ++c) {
    const jpeg_component_info& component = d.info.comp_info[c];
    for (JDIMENSION row = 0; row < component.height_in_blocks; ++row) {
      const JBLOCKARRAY blocks = (*d.info.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&d.info),
                                                                   coefficients[c], row, 1, FALSE);
      for (JDIMENSION b = 0; b < component.width_in_blocks; ++b)
        for (const JCOEF k : blocks[0][b])
          if (k < -1023 || k > 1023) return false;
    }
  }
  return true;
}

// Writes the coefficients as a sequential JPEG into `e`. False after an error, such as a
// coefficient beyond what a sequential file can code.
bool WriteSequential(Decoder& d, jvirt_barray_ptr* coefficients, Encoder& e) {
  e.info.err = jpeg_std_error(&e.error.pub);
  e.error.pub.error_exit = OnError;
  e.error.pub.emit_message = OnMessage;
  if (setjmp(e.error.jump)) return false;
  // The coefficients are read through the decoder, whose errors come back here too.
  if (setjmp(d.error.jump)) return false;
  jpeg_create_compress(&e.info);
  e.created = true;
  jpeg_mem_dest(&e.info, &e.bytes, &e.size);
  jpeg_copy_critical_parameters(&d.info, &e.info);
  jpeg_write_coefficients(&e.info, coefficients);
  jpeg_finish_compress(&e.info);
  return true;
}

[[noreturn]] void Fail(Decoder& d) {
  switch (d.error.refusal) {
    case Refusal::TooManyScans:
      throw platform::PictureError("プログレッシブ JPEG のスキャンが多すぎます（読み込めるのは "_sj +
                                   std::to_string(kMaxScans) + " 回までです）。"_sj);
    case Refusal::TooMuchWork:
      throw platform::PictureError("JPEG の展開に手間がかかりすぎます（スキャンの数と画素の数が多すぎます）。"_sj);
    case Refusal::DataEnds: throw platform::PictureError("JPEG のデータが途中で終わっています。"_sj);
    case Refusal::ReadFailed: std::rethrow_exception(d.source.failure);
    case Refusal::Cancelled: throw platform::PictureError("JPEG の展開を取りやめました。"_sj);
    case Refusal::None: break;
  }
  switch (d.error.pub.msg_code) {
    case JERR_NO_SOI: throw platform::PictureError("JPEG 形式のデータではありません。"_sj);
    case JWRN_JPEG_EOF: throw platform::PictureError("JPEG のデータが途中で終わっています。"_sj);
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
      throw platform::PictureError("JPEG を展開するためのメモリが足りません。"_sj);
    default: {
      char detail[JMSG_LENGTH_MAX] = {};
      d.error.pub.format_message(reinterpret_cast<j_common_ptr>(&d.info), detail);
      throw platform::PictureError("JPEG のデータが壊れています（"_sj + detail + "）。"_sj);
    }
  }
}

// The picture's rows as `d` is set to decode them.
QImage Pixels(Decoder& d) {
  QImage image = NewImage(d.info.output_width, d.info.output_height, QImage::Format_RGB32);
  if (!ReadPixels(d, image.bits(), static_cast<std::size_t>(image.bytesPerLine()))) Fail(d);
  return image;
}

// The rows of the progressive picture that `d` has read the header of, decoded from a
// sequential copy of its coefficients (see Encoder). Null where the coefficients cannot be
// read or copied so, or the copy does not decode: the usual decode then gives the picture, or
// refuses the file for the reason it always gives (reading the coefficients alone checks the
// file in another order). `d` is used up either way.
QImage PixelsThroughSequentialCopy(Decoder& d, const JpegOptions& options) {
  jvirt_barray_ptr* coefficients = nullptr;
  Encoder copy;
  const bool copied = ReadCoefficients(d, coefficients) && EveryBitCoded(d.info) &&
                      WithinSequentialRange(d, coefficients) && WriteSequential(d, coefficients, copy);
  const unsigned reduction = d.info.scale_denom;
  jpeg_destroy_decompress(&d.info);  // frees the coefficients
  d.created = false;
  // The allocator keeps freed blocks below its mapping threshold (the colour planes' arrays)
  // for reuse; given back now, they are not held beside the pixels.
  malloc_trim(0);
  if (!copied) return {};
  // The copy is the program's own; should it not decode, the file is decoded the usual way.
  Decoder sequential;
  sequential.error.cancel = options.cancel;
  if (!ReadHeader(sequential, {copy.bytes, copy.size, nullptr})) return {};
  sequential.info.scale_num = 1;
  sequential.info.scale_denom = reduction;
  jpeg_calc_output_dimensions(&sequential.info);
  QImage image = NewImage(sequential.info.output_width, sequential.info.output_height, QImage::Format_RGB32);
  if (!ReadPixels(sequential, image.bits(), static_cast<std::size_t>(image.bytesPerLine()))) return {};
  return image;
}

// Reads the rest of the picture from the file up to its end marker into one piece of at most
// `most` bytes, which libjpeg then reads from before the rest of the file; the piece's bytes up
// to the end marker, 0 where it does not come within them.
std::size_t ReadToEndMarker(Decoder& d, std::int64_t most) {
  Source& src = d.source;
  const std::size_t unread = src.UnreadSize();
  const auto capacity = static_cast<std::size_t>(std::min(static_cast<std::int64_t>(unread) + src.left, most));
  // Pages that the reads do not reach are never touched, and cost nothing.
  d.rest = std::make_unique_for_overwrite<unsigned char[]>(capacity);
  std::memcpy(d.rest.get(), src.Unread(), unread);
  std::size_t filled = unread;
  EndMarkerSearch search;
  EndMarkerSearch::Found found = search.Walk(d.rest.get(), filled);
  while (found == EndMarkerSearch::Found::NotYet && filled < capacity) {
    const std::size_t count = std::min(kReadPiece, capacity - filled);
    src.file->Read(d.rest.get() + filled, count);
    src.left -= static_cast<std::int64_t>(count);
    filled += count;
    found = search.Walk(d.rest.get(), filled);
  }
  Hold(src, d.rest.get(), filled);
  return found == EndMarkerSearch::Found::End ? search.End() : 0;
}

// The rows of the picture that `d` has read the header of and is set to decode at 1/8, decoded
// on threads (see EighthOnThreads.h) from the rest of the picture up to
// its end marker. Null where they leave the picture to libjpeg, which then reads the same bytes
// through `d`.
QImage PixelsOnThreads(Decoder& d, const Input& input, int threads) {
  const auto reduce = [&](const unsigned char* data, std::size_t size) {
    return DecodeOnThreads(d.info, data, size, threads, {kMaxScans, kMaxScanBlocks, kMaxWorkingMemory});
  };
  QImage image;
  if (!input.file) {
    image = reduce(d.source.Unread(), d.source.UnreadSize());
  } else {
    const std::size_t size = ReadToEndMarker(d, std::max(kLeastHeld, FrameBlocks(d.info) * kMostHeldPerBlock));
    if (size == 0) return {};
    image = reduce(d.rest.get(), size);
    if (!image.isNull()) d.rest.reset();
  }
  // The decoders' memory (the coded data, the blocks, much of it in the threads' own heaps) is
  // given back, not held beside the picture decoded next at its own size.
  if (!image.isNull()) malloc_trim(0);
  return image;
}

// The orientation that the file's Exif block records, 1 without one.
int Orientation(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next)
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
      return ExifOrientation(m->data, m->data_length);
  return 1;
}

// The smallest reduction at which the picture is within the area limit; the full size when no
// reduction fits, for CheckSize to refuse.
unsigned ReductionForLimit(std::int64_t width, std::int64_t height) {
  for (const unsigned r : kReductions) {
    const std::int64_t w = (width + r - 1) / r, h = (height + r - 1) / r;
    if (w * h <= kMaxPixels) return r;
  }
  return 1;
}

// The largest reduction from `least` on whose picture still covers the picture fitted into the
// box; `least` without a box. Sizes are as shown, that is turned by the orientation.
unsigned ReductionForBox(std::int64_t width, std::int64_t height, unsigned least, const JpegOptions& options) {
  if (options.boxWidth <= 0 || options.boxHeight <= 0) return least;
  const double s = std::min(static_cast<double>(options.boxWidth) / width, static_cast<double>(options.boxHeight) / height);
  const auto fittedWidth = static_cast<std::int64_t>(width * s), fittedHeight = static_cast<std::int64_t>(height * s);
  unsigned best = least;
  for (const unsigned r : kReductions)
    if (r > least && (width + r - 1) / r >= fittedWidth && (height + r - 1) / r >= fittedHeight) best = r;
  return best;
}

QImage Decode(const Input& input, const JpegOptions& options, QSize* ownSize) {
  const std::int64_t start = input.file ? input.file->Position() : 0;
  Decoder d;
  d.error.cancel = options.cancel;
  if (!ReadHeader(d, input)) Fail(d);
  const int orientation = Orientation(d.info);  // read before the saved markers are freed
  const bool turned = orientation >= 5;
  const std::int64_t shownWidth = turned ? d.info.image_height : d.info.image_width;
  const std::int64_t shownHeight = turned ? d.info.image_width : d.info.image_height;
  // Pictures over the area limit are decoded at a reduced size by the scaled inverse DCT, which
  // never holds the full-size pixels; that size is the picture's own.
  const unsigned own = ReductionForLimit(d.info.image_width, d.info.image_height);
  if (ownSize)
    *ownSize = QSize(static_cast<int>((shownWidth + own - 1) / own), static_cast<int>((shownHeight + own - 1) / own));
  d.info.scale_num = 1;
  d.info.scale_denom = ReductionForBox(shownWidth, shownHeight, own, options);
  jpeg_calc_output_dimensions(&d.info);
  CheckSize(d.info.output_width, d.info.output_height);
  if (FrameBlocks(d.info) > kMaxScanBlocks) {  // even a single scan would be too much
    d.error.refusal = Refusal::TooMuchWork;
    Fail(d);
  }
  if (DecodesOnThreads(d.info, options.eighthThreads)) {
    QImage image = PixelsOnThreads(d, input, options.eighthThreads);
    if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
      d.error.refusal = Refusal::Cancelled;
      Fail(d);
    }
    if (!image.isNull()) return Orient(std::move(image), orientation);
  }
  if (options.holdLess && d.info.progressive_mode &&
      (d.info.jpeg_color_space == JCS_YCbCr || d.info.jpeg_color_space == JCS_GRAYSCALE)) {
    QImage image = PixelsThroughSequentialCopy(d, options);
    if (!image.isNull()) return Orient(std::move(image), orientation);
    // Left as the file codes it: decoded again from the file the usual way.
    if (input.file) input.file->Seek(start);
    JpegOptions usual = options;
    usual.holdLess = false;
    return Decode(input, usual, nullptr);
  }
  return Orient(Pixels(d), orientation);
}

}  // namespace

QImage DecodeJpeg(Bytes file) { return Decode({file.data(), file.size(), nullptr}, {}, nullptr); }

QImage DecodeJpeg(files::FileStream& file, const JpegOptions& options, QSize* ownSize) {
  return Decode({nullptr, 0, &file}, options, ownSize);
}

}  // namespace picture::detail
