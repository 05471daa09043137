// tools/naming-check runs the naming check on this file first and requires it to report exactly
// the names marked "misnamed": one of each kind the convention rules on, beside well-named ones,
// so that a configuration that reports nothing, or too much, fails the check.
#include <cstdint>

#define GOOD_MACRO 1
#define badMacro 2  // misnamed: badMacro

namespace good_space {
namespace BadSpace {}  // misnamed: BadSpace

constexpr int kGoodConstant = 1;
constexpr int badConstant = 2;  // misnamed: badConstant
const int kGoodGlobal = 3;
const int BadGlobal = 4;  // misnamed: BadGlobal

enum class GoodKind : std::uint8_t { First, Second };
enum class BadKind : std::uint8_t { kFirst, second };  // misnamed: kFirst misnamed: second
enum bad_enum { Alone };  // misnamed: bad_enum

struct GoodRecord {
  int publicField = 0;
  int Public_field = 0;  // misnamed: Public_field
};

class GoodClass {
 public:
  void goodMethod() {}
  void BadMethod() {}  // misnamed: BadMethod
  static constexpr int kLimit = 8;

 protected:
  int protected_ = 0;
  int unmarked = 0;  // misnamed: unmarked

 private:
  int held_ = 0;
  int heldToo = 0;  // misnamed: heldToo
  static int count_;
};

class bad_class {};  // misnamed: bad_class
using GoodAlias = int;
using bad_alias = int;  // misnamed: bad_alias

template <typename Element, int count>
int goodFunction(int goodParameter) {
  static const int computedOnce = goodParameter;
  int goodLocal = computedOnce;
  int Bad_local = goodLocal;  // misnamed: Bad_local
  return Bad_local;
}

template <typename element, int Count>  // misnamed: element misnamed: Count
int badTemplate() { return Count; }

int Bad_function(int BadParameter) { return BadParameter; }  // misnamed: Bad_function misnamed: BadParameter

}  // namespace good_space
