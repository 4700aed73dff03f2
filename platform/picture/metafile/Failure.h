#pragma once
// The two ways a metafile is refused: its structure is broken, or it asks for more work or
// memory than the renderer allows. Both raise platform::PictureError with a Japanese text.
#include <string_view>

namespace picture::metafile {

// `what` is a short UTF-8 phrase naming the fault ("レコードの大きさ").
[[noreturn]] void Broken(std::string_view what);
[[noreturn]] void OverLimit(std::string_view what);

}  // namespace picture::metafile
