// Which profile names can become file and folder names.
#include <gtest/gtest.h>

#include <string>

#include "services/service_seams.h"

namespace {

TEST(ProfileNames, OnlyNamesAFolderCanTake) {
  struct Case {
    std::wstring name;
    bool usable;
  };
  // The last four rows pin two separate limits: 64 letters pass and 65 do not, while 51 emoji fail
  // although they are fewer than 64 characters, because each takes four bytes in UTF-8. The
  // embedded zero needs the explicit length 3, or the string would end after "a".
  const Case cases[] = {
      {L"Ann", true},
      {L"Anna Maria 2", true},
      {L"\u00c9lise", true},
      {L"", false},
      {L"a/b", false},
      {L"a\\b", false},
      {L"what?", false},
      {L"x:y", false},
      {L"<me>", false},
      {L"tab\there", false},
      {L".", false},
      {L"..", false},
      {L"trailing ", true},
      {L"dot.", true},
      {std::wstring(L"a\0b", 3), false},
      {L"Anna.prf", false},
      {L"my.PRF.x", false},
      {L"prf", true},
      {std::wstring(64, L'a'), true},
      {std::wstring(65, L'a'), false},
      {std::wstring(50, L'\U0001F600'), true},   // 200 bytes
      {std::wstring(51, L'\U0001F600'), false},  // 204 bytes
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(IsUsableProfileName(c.name, &why), c.usable) << why;
    // The reason stays empty for a usable name and is filled for each refused one.
    EXPECT_EQ(why.empty(), c.usable);
  }
}

}  // namespace
