#include "platform/ui/TextBuffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <vector>

#include "platform/files/Files.h"
#include "platform/files/Messages.h"

namespace ui::detail {
namespace {

// Large enough that reading costs little per call, small enough that the first chunk is read
// in a few milliseconds and the view fills in steps the eye can follow.
constexpr std::uint64_t kChunk = 4 << 20;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The memory that the system can still give without swapping, in bytes; none known gives the
// largest value.
std::uint64_t AvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kb = 0;
  // A line "MemAvailable: 2048 kB" gives 2048 * 1024 = 2097152 bytes; on other lines the rest,
  // with its unit, is skipped.
  while (meminfo >> key >> kb) {
    if (key == "MemAvailable:") return kb * 1024;
    meminfo.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return std::numeric_limits<std::uint64_t>::max();
}

}  // namespace

TextBuffer::TextBuffer(std::function<void()> changed) : changed_(std::move(changed)) {}

TextBuffer::~TextBuffer() { Clear(); }

void TextBuffer::Clear() {
  // The reader looks at stop_ between chunks, so the join may wait for the chunk in progress. It
  // must come before mutex_ is taken: the reader needs that lock in Publish and would never end.
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  stop_ = false;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  path_.clear();
  utf8_ = Utf8Check();
  indexer_.reset();
  std::lock_guard lock(mutex_);
  data_.reset();
  capacity_ = read_ = longest_ = 0;
  rows_.Clear();
  utf8SoFar_ = true;
  finished_ = true;
  forced_.reset();
  error_.reset();
}

// `bytes` must not point into this buffer, as Clear frees the old block before the copy.
void TextBuffer::Assign(std::string_view bytes, std::optional<TextEncoding> encoding) {
  Clear();
  data_ = std::make_unique_for_overwrite<char[]>(bytes.size());
  std::memcpy(data_.get(), bytes.data(), bytes.size());
  capacity_ = read_ = bytes.size();
  forced_ = encoding;
  if (!forced_) utf8_.Feed(data_.get(), bytes.size());
  indexer_ = std::make_unique<RowIndexer>(data_.get());
  Publish(true);
}

void TextBuffer::Load(const text::String& path) {
  Clear();
  try {
    Open(path);
  } catch (...) {
    Clear();
    throw;
  }
}

void TextBuffer::Open(const text::String& path) {
  // Not blocking: opening a FIFO for reading would wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw platform::FileOpenError(files::detail::OpenFailed(path, errno));
  fd_ = fd;
  path_ = path;
  struct stat st;
  if (fstat(fd, &st) != 0) throw platform::FileReadError(files::detail::ReadFailed(path, errno));
  capacity_ = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  // The bytes are kept whole: a file larger than the free memory would only fill it, slowly,
  // until the system ends the program.
  if (capacity_ > AvailableMemory()) throw std::bad_alloc();
  // Pages of the buffer are taken only as the bytes arrive.
  data_ = std::make_unique_for_overwrite<char[]>(capacity_);
  indexer_ = std::make_unique<RowIndexer>(data_.get());
  if (!ReadChunk()) {
    close(fd_);
    fd_ = -1;
    Publish(true);
    return;
  }
  Publish(false);
  reader_ = std::thread(&TextBuffer::ReadRest, this);
}

bool TextBuffer::ReadChunk() {
  // The goal never passes capacity_, the size of the block, so bytes added to the file later are
  // left out. A 10 MiB file has goals of 4, 8 and 10 MiB, and only the last call returns false.
  const std::uint64_t goal = std::min(capacity_, read_ + kChunk);
  const std::uint64_t start = read_;
  while (read_ < goal) {
    const ssize_t n = read(fd_, data_.get() + read_, goal - read_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw platform::FileReadError(files::detail::ReadFailed(path_, errno));
    if (n == 0) {
      capacity_ = read_;  // the file got shorter since it was opened
      break;
    }
    read_ += static_cast<std::uint64_t>(n);
  }
  if (!forced_) utf8_.Feed(data_.get() + start, read_ - start);
  return read_ < capacity_;
}

void TextBuffer::ReadRest() {
  try {
    while (!stop_ && ReadChunk()) {
      Publish(false);
      changed_();
    }
    if (stop_) return;
    close(fd_);
    fd_ = -1;
    Publish(true);
  } catch (const platform::Error& e) {
    // Rows published before the failure stay. The lock is released before changed_ runs, so that
    // the callback can take a Snapshot.
    std::lock_guard lock(mutex_);
    error_ = e;
    finished_ = true;
  }
  changed_();
}

void TextBuffer::Publish(bool finished) {
  std::vector<RowEntry> rows;
  if (finished)
    indexer_->Finish(read_, rows);
  else
    indexer_->Feed(read_, rows);
  std::lock_guard lock(mutex_);
  rows_.Append(rows);
  longest_ = indexer_->Longest();
  // A chunk may end inside a character, so the stricter Valid is asked only once the text is
  // complete.
  utf8SoFar_ = forced_ ? *forced_ == TextEncoding::Utf8 : finished ? utf8_.Valid() : utf8_.ValidSoFar();
  finished_ = finished;
}

void TextBuffer::Wait() {
  if (reader_.joinable()) reader_.join();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

TextEncoding TextBuffer::EncodingLocked() const {
  return utf8SoFar_ ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

TextBuffer::State TextBuffer::Snapshot() const {
  std::lock_guard lock(mutex_);
  return State{rows_.Count(), longest_, EncodingLocked(), !finished_, error_};
}

void TextBuffer::ForRows(std::uint64_t first, std::uint64_t count, const RowFunction& row) const {
  std::lock_guard lock(mutex_);
  const TextEncoding encoding = EncodingLocked();
  const std::uint64_t last = std::min(rows_.Count(), first + count);
  for (std::uint64_t r = first; r < last; ++r) {
    ByteSpan s = rows_.Span(r, encoding);
    if (r == 0 && encoding == TextEncoding::Utf8 && std::string_view(data_.get(), s.end).starts_with(kBom))
      s.begin = kBom.size();
    // Decided before the line break is cut off below. A row "ab" CR LF at bytes 0 to 4 ends its
    // line and is passed on as bytes 0 to 2.
    const bool endsLine = r + 1 == rows_.Count() || (s.end > s.begin && data_[s.end - 1] == '\n');
    if (s.end > s.begin && data_[s.end - 1] == '\n') {
      --s.end;
      if (s.end > s.begin && data_[s.end - 1] == '\r') --s.end;
    }
    row(r, std::string_view(data_.get() + s.begin, s.end - s.begin), endsLine);
  }
}

// The view points into data_ and holds only until the next Clear, Assign or Load.
std::string_view TextBuffer::AllBytes(TextEncoding& encoding) {
  Wait();
  std::lock_guard lock(mutex_);
  encoding = EncodingLocked();
  std::string_view all(data_.get(), read_);
  if (encoding == TextEncoding::Utf8 && all.starts_with(kBom)) all.remove_prefix(kBom.size());
  return all;
}

}  // namespace ui::detail
