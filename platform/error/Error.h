#pragma once
// The errors that the platform raises. Each carries its message in CP932, ready for the
// standard error report, and names the file where there is one.
#include <exception>
#include <string>

#include "platform/text/Sjis.h"

namespace platform {

class Error : public std::exception {
 public:
  explicit Error(text::String message) : message_(std::move(message)) {}
  const text::String& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  text::String message_;
};

// A file or folder that cannot be opened or created.
class FileOpenError : public Error {
 public:
  using Error::Error;
};
// A read that delivered fewer bytes than asked.
class FileReadError : public Error {
 public:
  using Error::Error;
};
// A write that stored fewer bytes than given, or a failed seek, close or rename.
class FileWriteError : public Error {
 public:
  using Error::Error;
};
// The media player's errors; Code() is the player's error number.
class PlayerError : public Error {
 public:
  PlayerError(int code, text::String message) : Error(std::move(message)), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};
// A picture that cannot be decoded or is past the loader's limits.
class PictureError : public Error {
 public:
  using Error::Error;
};
// A screen that cannot be captured.
class CaptureError : public Error {
 public:
  using Error::Error;
};

// The system's reason for an errno value, in Japanese.
text::String ErrnoText(int err);

}  // namespace platform
