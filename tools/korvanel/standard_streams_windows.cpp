#include "tools/korvanel/standard_streams.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

#include "lib/companion/system/system_windows.h"

namespace {

// The system's error of the last write that failed, 0 while none has.
DWORD writeError = 0;

// A standard stream that is no console: a file, a pipe, or a device such as NUL. The C runtime
// writes to a device one byte at a time, as it would to a terminal, and to a file in pieces of a
// few kilobytes; this keeps the text and writes it in one piece when the stream is flushed (cerr
// flushes cout before it writes, cin before it reads, and the program before it ends), or once it
// holds 64 KB. Each line ends in "\r\n", as the C runtime's text mode ends it.
class HandleBuffer : public std::streambuf {
 public:
  HandleBuffer(HANDLE handle, bool text) : handle_(handle), text_(text) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char one = traits_type::to_char_type(c);
    return Append(&one, 1) ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    return Append(text, static_cast<size_t>(count)) ? count : 0;
  }
  int sync() override { return Write() ? 0 : -1; }

 private:
  static constexpr size_t kPiece = 65536;

  bool Append(const char* text, size_t count) {
    for (const char *at = text, *end = text + count; at < end;) {
      const void* line = text_ ? std::memchr(at, '\n', static_cast<size_t>(end - at)) : nullptr;
      const char* stop = line != nullptr ? static_cast<const char*>(line) : end;
      pending_.append(at, stop);
      if (stop == end) break;
      pending_ += "\r\n";
      at = stop + 1;
    }
    return pending_.size() < kPiece || Write();
  }

  // What is pending, written; false, and nothing pending, where the system refused it.
  bool Write() {
    size_t from = 0;
    while (from < pending_.size()) {
      DWORD wrote = 0;
      if (!WriteFile(handle_, pending_.data() + from, static_cast<DWORD>(pending_.size() - from), &wrote, nullptr)) {
        writeError = GetLastError();
        break;
      }
      from += wrote;
    }
    const bool written = from == pending_.size();
    pending_.clear();
    return written;
  }

  HANDLE handle_;
  bool text_;
  std::string pending_;
};

// `stream` (stdout or stderr) of `out` written through a HandleBuffer, where the C runtime holds
// it open on a file, a pipe or a device. A console is left to PrepareTerminal; a stream that was
// closed at the start is left to the C runtime, which refuses every write to it.
void Buffer(std::FILE* stream, std::ostream& out) {
  const int number = _fileno(stream);
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(number));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || GetConsoleMode(handle, &mode)) return;
  // The stream's mode, text or binary, is told by setting it.
  const int was = _setmode(number, _O_BINARY);
  if (was == -1) return;
  _setmode(number, was);
  // Never freed: the C++ runtime flushes the streams once more after every object is gone.
  out.rdbuf(new HandleBuffer(handle, (was & _O_TEXT) != 0));
}

// Standard output on a console. The text goes out in a few large writes, where the C runtime would
// make one for each character; and the colour codes that Paint puts in it (output.cpp) become the
// console's text attributes, which every console from Windows XP on and Wine's honour, where the
// codes themselves would show as text (consoles before Windows 10 take none). No name carries a
// code: Printable shows every control character as \xNN.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    plain_ = GetConsoleScreenBufferInfo(console, &info) ? info.wAttributes : 0x07;
  }
  WORD plain() const { return plain_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char one = traits_type::to_char_type(c);
    Append(&one, 1);
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    Append(text, static_cast<size_t>(count));
    return count;
  }
  int sync() override {
    Write(pending_.size());
    return 0;
  }

 private:
  static constexpr size_t kChunk = 16384;  // the most one write takes: older consoles refuse more

  void Append(const char* text, size_t count) {
    pending_.append(text, count);
    // Written once there is a chunk's worth, up to the last whole code.
    if (pending_.size() >= kChunk) {
      const size_t code = pending_.rfind('\x1b');
      Write(code != std::string::npos && pending_.find('m', code) == std::string::npos ? code : pending_.size());
    }
  }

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

void RestoreConsole() {
  std::cout.flush();
  SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), console->plain());
  SetConsoleOutputCP(previousCodePage);
}

}  // namespace

void GuardStandardStreams() {
  Buffer(stdout, std::cout);
  Buffer(stderr, std::cerr);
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
  // Never freed: the C++ runtime flushes standard output once more after every object is gone.
  console = new ConsoleBuffer(out);
  std::cout.rdbuf(console);
  std::atexit(RestoreConsole);
  // Names are in the system's code page; the console shows another one unless told.
  SetConsoleOutputCP(GetACP());
  return std::getenv("NO_COLOR") == nullptr;
}
