// The device identifier: "windows-" and the host name in lower case, whatever the locale.
#include "device_identity.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(DeviceIdentity, LowerCasesTheHostName) {
  struct Case {
    const char* host;
    const char* id;
  };
  for (const Case& c : {Case{"DESK-42", "windows-desk-42"}, Case{"desk-42", "windows-desk-42"},
                        Case{"POSTE-ÉLODIE", "windows-poste-élodie"}, Case{"İSTANBUL", "windows-istanbul"},
                        Case{"ΓΡΑΦΕΙΟ", "windows-γραφειο"}, Case{"ОФИС-7", "windows-офис-7"},
                        Case{"ŁÓDŹ-Ÿ", "windows-łódź-ÿ"}, Case{"机器-A", "windows-机器-a"},
                        Case{"bad\xC3", "windows-bad\xC3"}, Case{"", "windows-"}}) {
    EXPECT_EQ(deviceIdFor(c.host), c.id) << c.host;
  }
}

}  // namespace
}  // namespace tarvik
