/*
 * Drives a control through PageHarness, by JSON commands and through its COM interfaces, and
 * checks the state it shares with the rest of the process: the live-control map, the keyboard hook
 * and the count of property pages shown. The hook and page counts are compared with a reading
 * taken in the same test, since they may not start at zero. The MainType 4 command is the
 * teardown, and answers "0".
 */
#include "control/KxVideoCtrl.h"

#include <gtest/gtest.h>

#include "control/Globals.h"
#include "control/KxVideoPropPage.h"
#include "testing/PageHarness.h"

namespace {

TEST(KxVideoCtrl, TwoControlsGetConsecutiveKeysAndShareOneHook) {
  int hooksBefore = KeyboardHookCount();
  PageHarness first, second;
  EXPECT_EQ(second.Ctrl()->MapKey(), first.Ctrl()->MapKey() + 1);
  EXPECT_EQ(KeyboardHookCount(), hooksBefore + 1);
  // With one control gone the hook must stay for the other; only the last teardown removes it and
  // nulls the global handle.
  EXPECT_EQ(first.Send(R"({"MainType":4})"), "0");
  EXPECT_NE(g_hKeyboardHook, nullptr);
  EXPECT_EQ(second.Send(R"({"MainType":4,"Data":{"ID":77}})"), "0");
  EXPECT_EQ(g_hKeyboardHook, nullptr);
  EXPECT_EQ(KeyboardHookCount(), hooksBefore);
}

TEST(KxVideoCtrl, SecondTeardownChangesNothing) {
  PageHarness page;
  unsigned key = page.Ctrl()->MapKey();
  // The first teardown already drops the map entry, so the repeat runs with the key absent and
  // must still answer "0".
  EXPECT_EQ(page.Send(R"({"MainType":4})"), "0");
  EXPECT_EQ(g_mapLiveCtrls.count(key), 0u);
  EXPECT_EQ(page.Send(R"({"MainType":4})"), "0");
  EXPECT_TRUE(page.Ctrl()->TornDown());
}

TEST(KxVideoCtrl, ReleasedWithoutTeardownBecomesUnreachable) {
  PageHarness page;
  unsigned key = page.Ctrl()->MapKey();
  // Taken before Release, because the control can't be asked afterwards; the stale handle must
  // then refuse a post.
  HWND window = page.Ctrl()->EventWindow();
  ASSERT_NE(window, nullptr);
  page.Release();
  EXPECT_EQ(g_mapLiveCtrls.count(key), 0u);
  EXPECT_FALSE(PostJsonTextToControl(window, u"{}"));
}

TEST(KxVideoCtrl, SafetyOptionsTable) {
  PageHarness page;
  IObjectSafety* safety = nullptr;
  ASSERT_EQ(page.Dispatch()->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&safety)), S_OK);
  struct Case {
    const IID* iid;
    HRESULT hr;
    DWORD enabled;
  } cases[] = {
      {&IID_IDispatch, S_OK, 1},
      {&IID_IPersistStreamInit, S_OK, 2},
      {&IID_IPersistPropertyBag, S_OK, 2},
      {&IID_IPersistStorage, S_OK, 2},
      {&IID_IPersistMemory, S_OK, 2},
      {&IID_IOleObject, E_NOINTERFACE, 0},
      {&IID_IClassFactory, E_NOINTERFACE, 0},
  };
  for (const auto& c : cases) {
    // The 99 shows that a refused interface still gets its enabled value overwritten with 0;
    // supported is 3 even then.
    DWORD supported = 0, enabled = 99;
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(*c.iid, &supported, &enabled), c.hr) << c.iid->ToString();
    EXPECT_EQ(supported, 3u);
    EXPECT_EQ(enabled, c.enabled) << c.iid->ToString();
  }
  DWORD x;
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, nullptr, &x), E_POINTER);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 2, 2), E_FAIL);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 1, 1), S_OK);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IPersistMemory, 2, 2), S_OK);
  // The getter refuses this interface, yet the setter accepts it with an empty mask.
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IOleObject, 0, 0), S_OK);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IClassFactory, 1, 1), E_FAIL);
  // Gives back the reference from QueryInterface, which the nested object forwards to the control
  // itself.
  safety->Release();
}

TEST(KxVideoCtrl, AutomationSurfaceAndPropertiesVerb) {
  PageHarness page;
  const char16_t* name = u"SendMsgToPlugin";
  DISPID id = 0;
  EXPECT_EQ(page.Dispatch()->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 1);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(page.Dispatch()->GetTypeInfo(0, 0, &info), S_OK);
  std::vector<TypeMember> members;
  info->GetMembers(&members);
  info->Release();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[2].name, u"SendImgDataToWeb");
  // Ids repeat between methods and events, so a member is identified by its id together with
  // isEvent.
  EXPECT_EQ(members[2].id, 2);
  EXPECT_TRUE(members[2].isEvent);

  IOleObject* ole = nullptr;
  page.Dispatch()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole));
  DWORD misc = 0;
  ole->GetMiscStatus(&misc);
  EXPECT_EQ(misc, 0x20191u);
  int shown = CKxVideoPropPage::ShownCount();
  EXPECT_EQ(ole->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr), S_OK);
  EXPECT_EQ(CKxVideoPropPage::ShownCount(), shown + 1);
  ole->Release();
}

}  // namespace
