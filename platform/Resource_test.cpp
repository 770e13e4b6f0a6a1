#include "platform/Resource.h"

#include <gtest/gtest.h>

namespace {

TEST(Resource, ModulesByNameAndVersionBlocks) {
  // This library is loaded under its Linux name; the Windows form matches it.
  EXPECT_NE(GetModuleHandleW(u"kxplatform.dll"), nullptr);
  EXPECT_NE(GetModuleHandleW(u"C:\\Program Files\\LIBKXPLATFORM.OCX"), nullptr);
  EXPECT_EQ(GetModuleHandleW(u"NoSuchLibrary.OCX"), nullptr);
  EXPECT_EQ(GetModuleHandleW(u""), nullptr);
  // It offers no resources.
  EXPECT_EQ(FindResourceW(GetModuleHandleW(u"kxplatform.dll"), 1, RT_VERSION), nullptr);

  VS_FIXEDFILEINFO info;
  info.dwFileVersionMS = 0x00020001;
  void* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(&info, u"\\", &fixed, &length));
  EXPECT_EQ(fixed, &info);
  EXPECT_EQ(length, sizeof info);
  EXPECT_FALSE(VerQueryValueW(&info, u"\\StringFileInfo", &fixed, &length));
  info.dwSignature = 0;
  EXPECT_FALSE(VerQueryValueW(&info, u"\\", &fixed, &length));
}

}  // namespace
