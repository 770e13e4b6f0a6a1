#include "shell/webext/PageInputWatch.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Only the person's input counts (isTrusted): the page's own scripts may
// dispatch clicks and typing, or fill a field, and a test's wait must not
// take those for what it did. The field's value is read at the person's
// events and kept until the next one; whether it still has the keyboard,
// at every write.
constexpr char kWatch[] = R"((function(report) {
  var seq = 0, clicks = 0, held = null, value = '';
  function field() {
    return document.hasFocus() && held && held === document.activeElement ? held.id + '=' + value : '';
  }
  function tell() { report('seq=' + ++seq + '\nclicks=' + clicks + '\nfield=' + field().replace(/\n/g, ' ') + '\n'); }
  function person(count) {
    return function(e) {
      if (!e.isTrusted) return;
      if (count) ++clicks;
      var a = document.activeElement;
      held = a && a.id && typeof a.value == 'string' ? a : null;
      value = held ? held.value : '';
      tell();
    };
  }
  window.addEventListener('mouseup', person(true), true);
  ['keyup', 'input', 'focusin', 'focusout'].forEach(function(t) { window.addEventListener(t, person(false), true); });
  setInterval(tell, 200);
}))";

// Written whole, then moved into place: the test never reads half of it.
void Report(const char* text, gpointer path) {
  const std::string& file = *static_cast<std::string*>(path);
  const std::string part = file + ".part";
  if (FILE* f = std::fopen(part.c_str(), "w")) {
    std::fputs(text ? text : "", f);
    if (std::fclose(f) == 0) std::rename(part.c_str(), file.c_str());
  }
}

}  // namespace

void WatchPageInputForTests(WebKitFrame* frame) {
  static const char* state = std::getenv("CORVANE_TEST_STATE");
  if (!state || !*state) return;
  static WebKitScriptWorld* world = webkit_script_world_new_with_name("corvane-test");
  static std::string path = std::string(state) + ".page";
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* watch = jsc_context_evaluate(context, kWatch, -1);
  JSCValue* report =
      jsc_value_new_function(context, nullptr, G_CALLBACK(Report), &path, nullptr, G_TYPE_NONE, 1, G_TYPE_STRING);
  JSCValue* done = jsc_value_function_call(watch, JSC_TYPE_VALUE, report, G_TYPE_NONE);
  if (done) g_object_unref(done);
  if (JSCException* e = jsc_context_get_exception(context))
    g_warning("corvane test watch: %s", jsc_exception_get_message(e));
  jsc_context_clear_exception(context);
  g_object_unref(report);
  g_object_unref(watch);
  g_object_unref(context);
}
