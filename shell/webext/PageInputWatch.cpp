#include "shell/webext/PageInputWatch.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Only the person's input counts (isTrusted): the page's own scripts may
// dispatch clicks and typing, or fill a field, and a test's wait must not
// take those for what it did. The field's value is read at the person's
// events and kept until the next one; whether it still has the keyboard,
// at every write. The looks are read at every write, from the layout as it
// stands then (what the next paint draws).
constexpr char kWatch[] = R"((function(report, asked) {
  var seq = 0, clicks = 0, held = null, value = '';
  function field() {
    return document.hasFocus() && held && held === document.activeElement ? held.id + '=' + value : '';
  }
  function look(id) {
    var el = document.getElementById(id);
    if (!el) return 'none';
    var style = getComputedStyle(el), weight = style.fontWeight, seen = [];
    seen.push(el.getClientRects().length && style.visibility === 'visible' ? 'shown' : 'hidden');
    if (typeof el.disabled == 'boolean') seen.push(el.matches(':disabled') ? 'disabled' : 'enabled');
    seen.push(weight === 'bold' || weight === 'bolder' || parseInt(weight, 10) >= 600 ? 'bold' : 'plain');
    seen.push(Math.round(parseFloat(style.fontSize)) + 'px');
    if (el.tagName === 'PROGRESS') seen.push('value ' + el.value + ' of ' + el.max);
    var words = el.innerText.replace(/\s+/g, ' ').trim();
    return seen.join(', ') + (words ? ': ' + words : '');
  }
  // A fault here must not stop the writes that the waits on clicks count.
  function looks() {
    try {
      return asked().split('\n').filter(function(id) { return id; }).map(function(id) {
        return 'look_' + id + '=' + look(id) + '\n';
      }).join('');
    } catch (e) {
      return 'looks_failed=' + String(e).replace(/\n/g, ' ') + '\n';
    }
  }
  function tell() {
    report('seq=' + ++seq + '\nclicks=' + clicks + '\nfield=' + field().replace(/\n/g, ' ') + '\n' + looks());
  }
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

// The ids of FILE.looks, one a line; none when there is no such file.
char* Asked(gpointer path) {
  std::string ids;
  if (FILE* f = std::fopen(static_cast<std::string*>(path)->c_str(), "r")) {
    char chunk[512];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) ids.append(chunk, n);
    std::fclose(f);
  }
  return g_strdup(ids.c_str());  // the script engine frees it
}

}  // namespace

void WatchPageInputForTests(WebKitFrame* frame) {
  static const char* state = std::getenv("CORVANE_TEST_STATE");
  if (!state || !*state) return;
  static WebKitScriptWorld* world = webkit_script_world_new_with_name("corvane-test");
  static std::string path = std::string(state) + ".page", looks = std::string(state) + ".looks";
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* watch = jsc_context_evaluate(context, kWatch, -1);
  JSCValue* report =
      jsc_value_new_function(context, nullptr, G_CALLBACK(Report), &path, nullptr, G_TYPE_NONE, 1, G_TYPE_STRING);
  JSCValue* asked = jsc_value_new_function(context, nullptr, G_CALLBACK(Asked), &looks, nullptr, G_TYPE_STRING, 0);
  JSCValue* done = jsc_value_function_call(watch, JSC_TYPE_VALUE, report, JSC_TYPE_VALUE, asked, G_TYPE_NONE);
  if (done) g_object_unref(done);
  if (JSCException* e = jsc_context_get_exception(context))
    g_warning("corvane test watch: %s", jsc_exception_get_message(e));
  jsc_context_clear_exception(context);
  g_object_unref(asked);
  g_object_unref(report);
  g_object_unref(watch);
  g_object_unref(context);
}
