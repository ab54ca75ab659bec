// libFuzzer target: any bytes at all as modules\Korvanel.ini, read by our profile reader, through
// ReadVariantPath as the passes read it and directly with buffers of the sizes where a cut matters.
// AddressSanitizer and UndefinedBehaviorSanitizer watch every read; each buffer is exactly as large
// as the size handed to the reader, on the heap, so that one byte written past it is caught. Beyond
// that, every result must hold:
// - ReadVariantPath leaves its 200-byte buffer terminated, so a path is at most 199 bytes;
// - the reader's count is less than the buffer's size and points at the terminator;
// - a smaller buffer gets the start of what a larger one gets, cut to its size less one (or, for a
//   value that just fills it, as a quoted one may, to one byte less: Wine's cut, which ours makes);
// - no value holds a line end;
// - in an 8-bit file (one without a UTF-8 or UTF-16 byte-order mark), a value is bytes that stand
//   together in the file, or the default; and where the file does not name the section and the key
//   (in any letter case), it is the default.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/target/scratch.h"
#include "platform/platform_api.h"
#include "variants/pass_record.h"
#include "variants/variant_list.h"

namespace {

std::string Folded(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

struct Read {
  DWORD count;
  std::string value;  // the bytes before the count, terminator excluded
};

// Reads `key` of `section` with a buffer of exactly `size` bytes.
Read ReadWithBuffer(const char* section, const char* key, DWORD size) {
  std::unique_ptr<char[]> buffer(new char[size]);
  std::memset(buffer.get(), 0x5A, size);
  const DWORD count = GetPrivateProfileStringA(section, key, kDefaultPath, buffer.get(), size, kConfigFileName);
  const std::string value(buffer.get(), count < size ? count : size);
  Check(count < size, "the count is the buffer's size or more", section, key, value);
  Check(buffer[count] == '\0', "the count does not point at the terminator", section, key, value);
  return {count, value};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeScratchFolder("profile-reader");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchFolder(data, size);
  const std::string file(reinterpret_cast<const char*>(data), size);
  const bool decoded = (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) ||
                       (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF);
  const std::string folded = Folded(file);

  for (const Pass* pass : kPasses) {
    const char* section = pass->section;
    for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
      const char* key = PositionKey(position);

      std::unique_ptr<char[]> path(new char[kPathBufferSize]);
      std::memset(path.get(), 0x5A, kPathBufferSize);
      ReadVariantPath(section, position, path.get());
      const char* end = static_cast<const char*>(std::memchr(path.get(), '\0', kPathBufferSize));
      Check(end != nullptr, "ReadVariantPath left its buffer unterminated", section, key, std::string(path.get(), 20));
      const std::string value(path.get(), static_cast<size_t>(end - path.get()));
      Check(value.find_first_of("\r\n") == std::string::npos, "a path holds a line end", section, key, value);
      if (!decoded) {
        Check(value == kDefaultPath || file.find(value) != std::string::npos, "a path is not found in the file",
              section, key, value);
        const bool named = folded.find(Folded(section)) != std::string::npos &&
                           folded.find(Folded(key)) != std::string::npos;
        Check(named || value == kDefaultPath, "a path was read for a key that the file does not name", section,
              key, value);
      }

      // The whole value, then buffers that cut it at each length where a cut could go wrong. A
      // decoded file's text is never longer than the file, so twice the file's size holds any value.
      const Read whole = ReadWithBuffer(section, key, 2 * static_cast<DWORD>(size) + 16);
      const DWORD sizes[] = {1, whole.count, whole.count + 1, whole.count + 2};
      for (const DWORD cutSize : sizes) {
        if (cutSize == 0) continue;
        const Read cut = ReadWithBuffer(section, key, cutSize);
        const DWORD kept = std::min(whole.count, cutSize - 1);
        const bool fills = whole.count == cutSize - 1 && kept > 0 && cut.count == kept - 1;
        Check((cut.count == kept || fills) && cut.value == whole.value.substr(0, cut.count),
              "a smaller buffer does not get the start of the whole value", section, key, cut.value);
      }
      const std::string held = whole.value.substr(0, std::min<size_t>(whole.count, kPathBufferSize - 1));
      const bool fills = held.size() == kPathBufferSize - 1 && value == held.substr(0, held.size() - 1);
      Check(held.c_str() == value || fills, "ReadVariantPath does not give what the reader gives", section, key, value);
    }
  }
  LeaveScratchFolder();
  return 0;
}
