#pragma once
// JPEG files with one coefficient changed, written again by libjpeg from the coefficients, for
// pictures that an encoder working from pixels does not make.
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <functional>
#include <string>

#include <jpeglib.h>

namespace picturetest {

// `file` written again with coefficient `at` (row by row) of the first block of component
// `component` set to `value`; `coding` may change how the copy is coded (arithmetic,
// progressive) before it is written.
inline std::string WithCoefficient(const std::string& file, int component, int at, JCOEF value,
                                   const std::function<void(jpeg_compress_struct&)>& coding = {}) {
  jpeg_decompress_struct in{};
  jpeg_compress_struct out{};
  jpeg_error_mgr inErrors{}, outErrors{};
  in.err = jpeg_std_error(&inErrors);
  out.err = jpeg_std_error(&outErrors);
  jpeg_create_decompress(&in);
  jpeg_create_compress(&out);
  jpeg_mem_src(&in, reinterpret_cast<const unsigned char*>(file.data()), file.size());
  jpeg_read_header(&in, TRUE);
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in);
  JBLOCKARRAY row =
      (*in.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&in), coefficients[component], 0, 1, TRUE);
  row[0][0][at] = value;
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&out, &bytes, &size);
  jpeg_copy_critical_parameters(&in, &out);
  if (coding) coding(out);
  jpeg_write_coefficients(&out, coefficients);
  jpeg_finish_compress(&out);
  jpeg_destroy_compress(&out);
  jpeg_destroy_decompress(&in);
  std::string changed(reinterpret_cast<const char*>(bytes), size);
  std::free(bytes);
  return changed;
}

}  // namespace picturetest
