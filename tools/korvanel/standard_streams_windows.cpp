#include "tools/korvanel/standard_streams.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/companion/system/system_windows.h"

namespace {

// The system's error of the last write that failed, 0 while none has.
DWORD writeError = 0;

// A standard stream that is no console: a file, a pipe, or a device such as NUL. The C runtime
// writes to a device one byte at a time, as it would to a terminal, and to a file in pieces of a
// few kilobytes; this keeps the text and writes it in one piece when the stream is flushed (standard
// error flushes standard output before it writes, ReadLine before it reads, and the program before
// it ends), or once it holds 64 KB. Each line ends in "\r\n", as the C runtime's text mode ends it.
class HandleBuffer {
 public:
  HandleBuffer(HANDLE handle, bool text) : handle_(handle), text_(text) {}

  void Append(const char* text, size_t count) {
    for (const char *at = text, *end = text + count; at < end;) {
      const void* line = text_ ? std::memchr(at, '\n', static_cast<size_t>(end - at)) : nullptr;
      const char* stop = line != nullptr ? static_cast<const char*>(line) : end;
      pending_.append(at, stop);
      if (stop == end) break;
      pending_ += "\r\n";
      at = stop + 1;
    }
    if (pending_.size() >= kPiece) Write();
  }

  // What is pending, written; false where the system refused this write or one before.
  bool Write() {
    size_t from = 0;
    while (from < pending_.size()) {
      DWORD wrote = 0;
      if (!WriteFile(handle_, pending_.data() + from, static_cast<DWORD>(pending_.size() - from), &wrote, nullptr)) {
        writeError = GetLastError();
        failed_ = true;
        break;
      }
      from += wrote;
    }
    pending_.clear();
    return !failed_;
  }

 private:
  static constexpr size_t kPiece = 65536;

  HANDLE handle_;
  bool text_;
  bool failed_ = false;
  std::string pending_;
};

// `stream` (stdout or stderr) written through a HandleBuffer, where the C runtime holds it open on a
// file, a pipe or a device; else null. A console is left to PrepareTerminal; a stream that was closed
// at the start is left to the C runtime, which refuses every write to it.
HandleBuffer* Buffer(std::FILE* stream) {
  const int number = _fileno(stream);
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(number));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || GetConsoleMode(handle, &mode)) return nullptr;
  // The stream's mode, text or binary, is told by setting it.
  const int was = _setmode(number, _O_BINARY);
  if (was == -1) return nullptr;
  _setmode(number, was);
  // Never freed: standard output is flushed once more when the program ends, after every object is gone.
  return new HandleBuffer(handle, (was & _O_TEXT) != 0);
}

// Standard output on a console. The text goes out in a few large writes, where the C runtime would
// make one for each character; and the colour codes that Paint puts in it (output.cpp) become the
// console's text attributes, which every console from Windows XP on and Wine's honour, where the
// codes themselves would show as text (consoles before Windows 10 take none). No name carries a
// code: Printable shows every control character as \xNN.
class ConsoleBuffer {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    plain_ = GetConsoleScreenBufferInfo(console, &info) ? info.wAttributes : 0x07;
  }
  WORD plain() const { return plain_; }

  void Append(const char* text, size_t count) {
    pending_.append(text, count);
    // Written once there is a chunk's worth, up to the last whole code.
    if (pending_.size() >= kChunk) {
      const size_t code = pending_.rfind('\x1b');
      Write(code != std::string::npos && pending_.find('m', code) == std::string::npos ? code : pending_.size());
    }
  }
  void Flush() { Write(pending_.size()); }

 private:
  static constexpr size_t kChunk = 16384;  // the most one write takes: older consoles refuse more

  // Writes the first `count` bytes of what is pending: the text between the codes as it is, each
  // code ("\x1b[32m") as the attributes it stands for.
  void Write(size_t count) {
    for (size_t at = 0; at < count;) {
      const size_t code = pending_.find('\x1b', at);
      const size_t end = pending_.find('m', code == std::string::npos ? count : code);
      if (code >= count || end >= count) {
        WriteText(at, count);
        break;
      }
      WriteText(at, code);
      SetConsoleTextAttribute(console_, Attributes(std::atoi(pending_.c_str() + code + 2)));
      at = end + 1;
    }
    pending_.erase(0, count);
  }

  void WriteText(size_t from, size_t to) {
    while (from < to) {
      const DWORD size = static_cast<DWORD>(to - from < kChunk ? to - from : kChunk);
      DWORD wrote = 0;
      if (!WriteConsoleA(console_, pending_.data() + from, size, &wrote, nullptr) || wrote == 0) return;
      from += wrote;
    }
  }

  // The attributes for the code `code` of Paint: its colour on the console's own background.
  WORD Attributes(int code) const {
    const WORD background = plain_ & 0xF0;
    switch (code) {
      case 1: return static_cast<WORD>(plain_ | FOREGROUND_INTENSITY);  // a heading
      case 2: return static_cast<WORD>(background | FOREGROUND_INTENSITY);  // faint: grey
      case 31: return static_cast<WORD>(background | FOREGROUND_RED | FOREGROUND_INTENSITY);
      case 32: return static_cast<WORD>(background | FOREGROUND_GREEN | FOREGROUND_INTENSITY);
      case 33: return static_cast<WORD>(background | FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY);
    }
    return plain_;
  }

  HANDLE console_;
  WORD plain_;
  std::string pending_;
};

// The console's settings as they were, put back when the program ends: they belong to the console,
// not to this program.
UINT previousCodePage = 0;
ConsoleBuffer* console = nullptr;
// Standard output and standard error where they are no console (Buffer); null where the C runtime
// writes them.
HandleBuffer* outBuffer = nullptr;
HandleBuffer* errBuffer = nullptr;

// Standard output or standard error: to its buffer, else to the console's (standard output once
// PrepareTerminal made it), else through the C runtime.
class StandardSink final : public Sink {
 public:
  explicit StandardSink(bool error) : error_(error) {}

 private:
  void Put(const char* text, size_t size) override {
    if (error_) FlushStandardOutput();
    HandleBuffer* buffer = error_ ? errBuffer : outBuffer;
    if (buffer != nullptr) {
      buffer->Append(text, size);
      if (error_) buffer->Write();
    } else if (!error_ && console != nullptr) {
      console->Append(text, size);
    } else {
      std::fwrite(text, 1, size, error_ ? stderr : stdout);
    }
  }
  bool error_;
};

void FlushAtEnd() { FlushStandardOutput(); }

void RestoreConsole() {
  console->Flush();
  SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), console->plain());
  SetConsoleOutputCP(previousCodePage);
}

}  // namespace

void GuardStandardStreams() {
  outBuffer = Buffer(stdout);
  errBuffer = Buffer(stderr);
  std::atexit(FlushAtEnd);
}

Sink& StandardOutput() {
  static StandardSink out(false);
  return out;
}

Sink& StandardError() {
  static StandardSink err(true);
  return err;
}

bool FlushStandardOutput() {
  if (outBuffer != nullptr) return outBuffer->Write();
  if (console != nullptr) console->Flush();
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

bool StandardErrorWritten() {
  if (errBuffer != nullptr) return errBuffer->Write();
  return std::fflush(stderr) == 0 && std::ferror(stderr) == 0;
}

void ReadLine() {
  FlushStandardOutput();
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
  }
}

std::string WriteFailure() {
  if (writeError != 0) return SystemMessage(writeError);
  return SystemMessage(errno == EBADF ? ERROR_INVALID_HANDLE : GetLastError());
}

bool PrepareTerminal() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(out, &mode)) return false;
  previousCodePage = GetConsoleOutputCP();
  // What the C runtime holds is written before the console's own buffer takes standard output.
  std::fflush(stdout);
  // Never freed: standard output is flushed once more when the program ends, after every object is gone.
  console = new ConsoleBuffer(out);
  std::atexit(RestoreConsole);
  // Names are in the system's code page; the console shows another one unless told.
  SetConsoleOutputCP(GetACP());
  return std::getenv("NO_COLOR") == nullptr;
}
