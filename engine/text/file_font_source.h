// FileFontSource: faces from font files named explicitly, for tests and tools that must not
// depend on what the machine's font matcher picks.
#pragma once

#include <text/font_source.h>

#include <string>
#include <vector>

namespace engine::text {

class FileFontSource : public FontSource {
 public:
  // The file's path is UTF-8.
  void add(std::string family, int weight, std::string file);

  // Family names compare without regard to ASCII case, as font matchers do. Of the files added
  // for the family, the one whose weight is nearest the request is read; on a tie the bolder
  // one above 500 and the lighter one otherwise, so that 600 asked of {400, 700} gets 700 and
  // 450 asked of {400, 500} gets 400.
  std::optional<FontData> load(std::string_view family, int weight) override;

 private:
  struct Entry {
    std::string family;
    int weight;
    std::string file;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine::text
