#pragma once
// The bytes behind a read-only text view, kept once, with their rows. A file is read with read()
// in chunks: the first chunk at once, the rest on a reading thread, rows being indexed as the
// chunks arrive, so that a view of any size shows its first lines at once. The text is shown as
// UTF-8 when all its bytes are valid UTF-8, else as CP932; while a file is still being read the
// bytes so far decide.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/error/Error.h"
#include "platform/text/Sjis.h"
#include "platform/ui/TextRows.h"
#include "platform/ui/Utf8Check.h"

namespace ui::detail {

class TextBuffer {
 public:
  // `changed` runs on the reading thread after each chunk and when the read ends.
  explicit TextBuffer(std::function<void()> changed);
  ~TextBuffer();
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  // Stops a read in progress and forgets the text.
  void Clear();
  // Holds a copy of `bytes`, shown in `encoding`, or by the rule above when none is given.
  void Assign(std::string_view bytes, std::optional<TextEncoding> encoding);
  // Reads the file: opens it and reads the first chunk now, raising platform::FileOpenError or
  // FileReadError; the rest arrives from the reading thread. A file that changes size while it
  // is read is shown as far as it was read. Only regular files are read; others are empty. A
  // file larger than the memory still available raises std::bad_alloc before anything is read.
  void Load(const text::String& path);
  // Blocks until the reading thread has ended.
  void Wait();

  struct State {
    std::uint64_t rows = 0;
    std::uint64_t longestRow = 0;  // bytes
    TextEncoding encoding = TextEncoding::Utf8;
    bool loading = false;
    std::optional<platform::Error> error;  // a read that failed on the reading thread
  };
  State Snapshot() const;

  // Calls `row(index, bytes, endsLine)` for the rows [first, first + count) that exist, with
  // each row's bytes in the encoding of the moment, without its line break (and without a
  // leading byte-order mark); endsLine is false for a row that a long line continues in the
  // next. Runs under the buffer's lock: `row` must not call back.
  using RowFunction = std::function<void(std::uint64_t index, std::string_view bytes, bool endsLine)>;
  void ForRows(std::uint64_t first, std::uint64_t count, const RowFunction& row) const;
  // All the bytes held, and their encoding; waits for a read in progress first.
  std::string_view AllBytes(TextEncoding& encoding);

 private:
  void Open(const text::String& path);
  // Reads the next chunk; false at the end of the file. Raises FileReadError.
  bool ReadChunk();
  void Publish(bool finished);
  void ReadRest();
  TextEncoding EncodingLocked() const;

  std::function<void()> changed_;
  mutable std::mutex mutex_;
  // Written by one thread at a time: the caller until the reading thread starts, then it alone.
  std::unique_ptr<char[]> data_;
  std::uint64_t capacity_ = 0;  // the size the file had when it was opened
  std::uint64_t read_ = 0;      // bytes read so far
  int fd_ = -1;
  text::String path_;
  Utf8Check utf8_;
  std::unique_ptr<RowIndexer> indexer_;
  // Shared with the view, under mutex_.
  RowIndex rows_;
  std::uint64_t longest_ = 0;
  bool utf8SoFar_ = true;
  bool finished_ = true;
  std::optional<TextEncoding> forced_;
  std::optional<platform::Error> error_;

  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace ui::detail
