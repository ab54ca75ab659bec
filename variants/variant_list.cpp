#include "variants/variant_list.h"

#include "platform/platform_api.h"

const char kDefaultPath[] = "1";

const char* PositionKey(unsigned position) {
  static const char* const keys[] = {"DynamicScenery1", "DynamicScenery2", "DynamicScenery3", "DynamicScenery4",
                                     "DynamicScenery5"};
  if (position < kFirstPosition || position > kLastPosition) return nullptr;
  return keys[position - kFirstPosition];
}

void ReadVariantPath(const char* section, unsigned position, char* buffer) {
  const char* key = PositionKey(position);
  if (key == nullptr) {
    buffer[0] = '\0';
    return;
  }
  // The count the reader returns is not wanted: an empty or a cut value is a path like any other.
  GetPrivateProfileStringA(section, key, kDefaultPath, buffer, kPathBufferSize, kConfigFileName);
}
