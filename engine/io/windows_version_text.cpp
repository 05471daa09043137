/*
 * Builds the version text from two sources that may disagree. A product name containing "Server"
 * is used whole; otherwise the version numbers choose the generation, and the product name adds
 * only what remains after its own generation is cut away. The build number ends the text in both
 * cases.
 */
#include <io/windows_version_text.h>

#include <string_view>

namespace engine::io {

namespace {

// Windows 11 reports itself as 10.0; its builds start at 22000.
constexpr std::uint32_t kFirstWindows11Build = 22000;

std::string generation(const WindowsVersion& v) {
  if (v.major == 10 && v.minor == 0) return v.build >= kFirstWindows11Build ? "Windows 11" : "Windows 10";
  if (v.major == 6) {
    switch (v.minor) {
      case 0:
        return "Windows Vista";
      case 1:
        return "Windows 7";
      case 2:
        return "Windows 8";
      case 3:
        return "Windows 8.1";
      default:
        break;
    }
  }
  // Numbers without a name above are shown as they are: 5.1 gives "Windows 5.1".
  return "Windows " + std::to_string(v.major) + "." + std::to_string(v.minor);
}

// Shortens the caller's view only on a match, so the result can be ignored where the prefix is
// optional.
bool dropPrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

std::string_view trimmedBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// "Windows 10 Pro" gives "Pro", "Microsoft Windows 7" nothing: the product name less its maker,
// "Windows" and the generation it names, whichever that is.
std::string edition(std::string_view product) {
  product = trimmedBlanks(product);
  dropPrefix(product, "Microsoft ");
  // A name that doesn't start with "Windows" counts as an edition in full.
  if (!dropPrefix(product, "Windows")) return std::string(product);
  product = trimmedBlanks(product);
  const std::size_t blank = product.find(' ');
  const std::string_view named = product.substr(0, blank);
  // For "Windows 8.1 Pro" the first word is "8.1", all digits and dots, so it is cut and "Pro"
  // remains. In "Windows Embedded" the word is no generation and stays.
  const bool namesAGeneration = named == "Vista" || named == "XP" ||
                                (!named.empty() && named.find_first_not_of("0123456789.") == std::string_view::npos);
  if (namesAGeneration) product = blank == std::string_view::npos ? std::string_view() : product.substr(blank);
  return std::string(trimmedBlanks(product));
}

}  // namespace

std::string windowsVersionText(const WindowsVersion& version) {
  std::string text;
  const std::string_view product = trimmedBlanks(version.productName);
  if (product.find("Server") != std::string_view::npos) {
    text = product;
  } else {
    text = generation(version);
    const std::string named = edition(product);
    // An empty product name leaves just generation and build, without a double blank.
    if (!named.empty()) text.append(" ").append(named);
  }
  return text.append(" (build ").append(std::to_string(version.build)).append(")");
}

}  // namespace engine::io
