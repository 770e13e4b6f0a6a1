/*
 * Most values are drawn in two steps: a listed or free one first, then Usual, which one time in
 * sixteen gives one from Odd instead. Odd's own values don't pass through Usual again. With the
 * input used up, Chance fails and Index gives 0, so a list yields its first entry.
 */
#include "fuzz/Picker.h"

Json::Value Picker::Usual(Json::Value usual) { return Chance(16) ? Odd() : usual; }

Json::Value Picker::Number(std::initializer_list<int> usual) {
  // An empty list must skip Index, which has no range for a count of 0. A listed value gets
  // through both draws 45 times in 64 (3/4 of 15/16).
  if (usual.size() && !Chance(4)) return Usual(Of(usual));
  return Usual(m_in.ConsumeIntegral<int>());
}

Json::Value Picker::Text(std::initializer_list<const char*> usual) {
  if (usual.size() && !Chance(4)) return Usual(usual.begin()[Index(usual.size())]);
  return Usual(Bytes(32));
}

Json::Value Picker::Flag() { return Usual(m_in.ConsumeBool()); }

Json::Value Picker::Path() {
  static const char* const kFolders[] = {"C:\\KxFuzz",      "C:\\KxFuzz\\sub", "C:\\",
                                         "D:\\KxFuzz",      "Z:\\none",        "C:\\..\\..\\up",
                                         "C:/KxFuzz/slash", "relative",        ""};
  std::string path = kFolders[Index(std::size(kFolders))];
  if (Chance(3)) path += "\\" + Bytes(12);
  return Usual(path);
}

Json::Value Picker::Id() {
  if (!Chance(4)) return Usual(m_deviceId);
  return Usual(Of({0, -1, 1, m_deviceId + 1, 2147483647}));
}

Json::Value Picker::Odd() {
  switch (Index(10)) {
    case 0:
      return Json::Value();
    case 1:
      return -1;
    case 2:
      return 4294967295.0;
    case 3:
      return 1e300;
    case 4:
      return -2.5;
    case 5:
      return true;
    case 6:
      return Bytes(16);
    case 7:
      return "";
    case 8: {
      Json::Value list(Json::arrayValue);
      list.append(m_in.ConsumeIntegral<int>());
      return list;
    }
    default:
      return Json::Value(Json::objectValue);
  }
}
