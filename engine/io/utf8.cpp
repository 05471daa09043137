/*
 * Turns the base layer's optional offset into an exception carrying that same offset.
 */
#include <io/utf8.h>

#include <base/utf8.h>

namespace engine::io {

void requireUtf8(std::string_view bytes) {
  if (auto bad = base::findInvalidUtf8(bytes)) {
    throw Utf8Failure("malformed UTF-8 at byte " + std::to_string(*bad), *bad);
  }
}

}  // namespace engine::io
