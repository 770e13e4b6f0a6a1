/*
 * Runs one scripted control through its dispatch interface to check what a caller sees when a
 * method returns or throws. InvokeTextMethod reaches InvokeMethod, which throws or fires event 1
 * to the connected sink and then answers. The sink must be advised before the calls and unadvised
 * before the last releases.
 */
#include "platform/OleControl.h"

#include <gtest/gtest.h>

#include "platform/DispatchSink.h"

namespace {

const IID kEvents{0x1234, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID kDispatch{0x1234, 1, 2, {1, 2, 3, 4, 5, 6, 7, 9}};

// A control whose one method echoes its text, fails with invalid argument
// for "bad" and with an unknown error for "boom".
class EchoControl : public COleControl {
 protected:
  CLSID ControlClassId() const override { return CLSID{}; }
  IID EventInterfaceId() const override { return kEvents; }
  IID DispatchInterfaceId() const override { return kDispatch; }
  std::u16string TypeName() const override { return u"Echo"; }
  const std::vector<TypeMember>& Members() const override {
    static const std::vector<TypeMember> m = {{u"Echo", 1, {{u"text", VT_BSTR}}, VT_BSTR, false}};
    return m;
  }
  DWORD MiscStatus() const override { return 0; }
  HRESULT InvokeMethod(DISPID, DISPPARAMS* params, VARIANT* result) override {
    // The text decides the outcome, and both throws come before FireEvent, so a failed call leaves
    // no event behind.
    std::u16string text = BstrText(params->rgvarg[0].bstrVal);
    if (text == u"bad") AfxThrowInvalidArgException();
    // An int is no std::exception, so this covers a throw that carries no error description; the
    // caller is to see E_FAIL.
    if (text == u"boom") throw 42;
    FireEvent(1, params);
    *result = VariantFromText(text);
    return S_OK;
  }
};

TEST(OleControl, FailuresOfAMethodReachTheCallerAsFailedCalls) {
  auto* control = new EchoControl();
  std::vector<std::u16string> fired;
  auto* sink = new DispatchSink([&](DISPID, const std::u16string& t) { fired.push_back(t); });
  DWORD cookie = AdviseEvents(static_cast<IDispatch*>(control), kEvents, sink);
  ASSERT_NE(cookie, 0u);
  struct Case {
    std::u16string text;
    HRESULT hr;
  } cases[] = {{u"hello", S_OK}, {u"bad", E_INVALIDARG}, {u"boom", E_FAIL}};
  for (const auto& c : cases) {
    std::u16string answer;
    EXPECT_EQ(InvokeTextMethod(control, 1, &c.text, &answer, nullptr), c.hr);
  }
  // Three calls, one event: "bad" and "boom" left InvokeMethod before firing.
  EXPECT_EQ(fired, std::vector<std::u16string>{u"hello"});
  UnadviseEvents(static_cast<IDispatch*>(control), kEvents, cookie);
  EXPECT_EQ(control->SinkCount(), 0);
  sink->Release();
  // Drops the reference the control was constructed with.
  static_cast<IDispatch*>(control)->Release();
}

}  // namespace
