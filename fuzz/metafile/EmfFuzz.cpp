// The EMF renderer over any bytes.
#include "fuzz/metafile/MetafileFuzz.h"
#include "platform/picture/metafile/Metafile.h"

// libFuzzer calls this once before the first input, so the application that fonts need exists
// before anything is rendered.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzmetafile::StartApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzmetafile::Check(data, size, picture::metafile::RenderEmf);
  return 0;
}
