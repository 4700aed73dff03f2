#pragma once
// The bytes behind a read-only text view and their rows. A text given to the view is held as a
// copy; a file stays on disk and is read by offset, so that only the bytes in sight are held. A
// file's lines are found on a reading thread, in blocks, the first block at once, so that a view
// of any size shows its first lines at once; the rows so far are shown meanwhile. The text is
// shown as UTF-8 when all its bytes are valid UTF-8, else as CP932; while a file is still being
// read the bytes so far decide.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/error/Error.h"
#include "platform/text/Sjis.h"
#include "platform/textfile/TextRows.h"
#include "platform/textfile/TextSource.h"
#include "platform/textfile/Units.h"
#include "platform/textfile/Utf8Check.h"

namespace textfile {

// Where a row's bytes are: its line without the line break (and, in a UTF-8 text, without a
// leading byte-order mark).
struct RowSpan {
  ByteOffset begin, end;
  ByteCount Size() const { return end - begin; }
  bool operator==(const RowSpan&) const = default;
};

class TextBuffer {
 public:
  // `changed` runs on the reading thread after each block and when the read ends. The index
  // keeps at most `maxPoints` points (see TextRows).
  explicit TextBuffer(std::function<void()> changed, std::size_t maxPoints = kMaxPoints);
  ~TextBuffer();
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  // Stops a read in progress and forgets the text.
  void Clear();
  // Holds a copy of `bytes`, shown in `encoding`, or by the rule above when none is given.
  void Assign(std::string_view bytes, std::optional<TextEncoding> encoding);
  // Shows the file: opens it and scans its first block now, raising platform::FileOpenError or
  // FileReadError; the rest is scanned on the reading thread. Only regular files are read;
  // others are empty. A file that changes size meanwhile is shown as far as it was read.
  void Load(const text::String& path);
  // Blocks until the reading thread has ended.
  void Wait();

  struct State {
    RowCount rows;
    ByteCount longestRow;
    TextEncoding encoding = TextEncoding::Utf8;
    bool loading = false;
    // The reading thread failed (a read error, or no memory left): what was found until then
    // stays, and `error` says why.
    bool failed = false;
    std::optional<platform::Error> error;
    ByteCount known;  // bytes whose rows are counted
    ByteCount size;   // bytes of the text
  };
  State Snapshot() const;

  // The rows [first, first + count) that exist, in the encoding of the moment. Reads at most a
  // few of the index's byte steps more than the rows' lengths up to 64 KB each.
  std::vector<RowSpan> Rows(RowNumber first, RowCount count) const;
  // The bytes at [begin, end) as far as the text holds them; the caller bounds the size.
  // A file that can no longer be read gives fewer bytes.
  std::string Bytes(ByteOffset begin, ByteOffset end) const;
  // Rows found from the bytes alone, for a place the count of rows has not reached yet: the
  // `count` rows from the line that holds the byte at `offset`, or, for an `offset` at or past
  // the end, the last `count` rows of the text (the last one first found). Each line break is
  // looked for at most kSearch bytes away: a longer line is shown in rows of that many bytes.
  std::vector<RowSpan> RowsNear(ByteOffset offset, RowCount count) const;
  // The start of the first whole character at or after `at` in `row`, in `encoding`: where a
  // piece of a long row may begin without splitting a character.
  ByteOffset CharStart(const RowSpan& row, ByteOffset at, TextEncoding encoding) const;
  // The row that holds the byte at `offset`, found from the index point before it and a scan of
  // at most three byte steps of the index; none when the bytes there are not read yet or past the end.
  std::optional<RowNumber> RowOf(ByteOffset offset) const;
  // All the bytes shown, and their encoding; waits for a read in progress first. Meant for
  // texts of ordinary size.
  std::string AllBytes(TextEncoding& encoding);

 private:
  // Scans the next block: false at the end of the file. Raises FileReadError.
  bool ScanBlock(std::vector<char>& block);
  void Publish(bool finished);
  void ReadRest();
  TextEncoding EncodingLocked() const;
  // The start of `line` (< rows), found from the point before it.
  std::uint64_t LineStart(std::uint64_t line) const;
  // The offset just past the `n`-th line break after `start`, reading at most `limit` bytes and
  // none at or after `known`, the end of the bytes scanned; 0 when they hold fewer breaks.
  std::uint64_t SkipBreaks(std::uint64_t start, std::uint64_t n, std::uint64_t limit, std::uint64_t known) const;
  // Bytes() by bare offsets, for the scans inside.
  std::string BytesAt(std::uint64_t begin, std::uint64_t end) const;
  std::size_t ReadQuietly(std::uint64_t offset, char* out, std::size_t size) const;

  std::function<void()> changed_;
  const std::size_t maxPoints_;
  TextSource source_;
  // Used by one thread at a time: the caller until the reading thread starts, then it alone.
  std::uint64_t scanned_ = 0;
  std::uint64_t end_ = 0;  // where the text ends: its size, or less if the file got shorter
  LineScanner scanner_;
  Utf8Check utf8_;

  // Shared with the view, under mutex_.
  mutable std::mutex mutex_;
  std::vector<LinePoint> points_;
  PointSteps steps_;
  std::uint64_t breaks_ = 0;
  std::uint64_t lastStart_ = 0;  // where the last line known starts
  std::uint64_t known_ = 0;      // the bytes known to hold no further line break
  std::uint64_t longest_ = 0;
  bool utf8SoFar_ = true;
  bool held_ = false;  // a text or file is held (an empty one has one empty row)
  bool finished_ = true;
  bool failed_ = false;
  std::optional<TextEncoding> forced_;
  std::optional<platform::Error> error_;

  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace textfile
