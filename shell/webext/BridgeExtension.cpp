// Corvane's web-process extension: gives each element that embeds the video
// control its script object, through the page glue (PageGlue.js), and
// carries calls and events over the private line to Corvane, where the
// controls live. Corvane decides which documents get controls; here each
// document only says where it comes from. When the line breaks, a new token
// is asked of Corvane through WebKit's own messages, the line is made again
// and every page's controls are made anew; unless Corvane has ended.
#include <webkit2/webkit-web-extension.h>

#include <map>
#include <memory>
#include <string>

#include "shell/webext/BridgeClient.h"
#include "shell/webext/PageInputWatch.h"

namespace {

const char kPageGlue[] =
#include "PageGlue.inc"
    ;
// Corvane's answer to it is the line's path and a new token (ControlBridge).
constexpr char kTokenMessage[] = "corvane-token";
// A line that breaks again at once is not made again sooner than this.
constexpr guint kReconnectMs = 500;

// One document of a page: the native function of its glue holds it.
struct Document {
  guint64 page = 0;
  guint64 serial = 0;  // new when it is shown again from the back-forward cache
  std::string url;
};
using DocumentPtr = std::shared_ptr<Document>;

// What a page shows now: its document and the glue's entry object
// ({deliver, renew}), held only while shown.
struct Shown {
  DocumentPtr doc;
  JSCValue* entry = nullptr;
  void Release() {
    if (entry) g_object_unref(entry);
    entry = nullptr;
  }
};

struct Control {
  guint64 page = 0;
  std::string refusal;  // why Corvane made none; empty when it did
};

std::unique_ptr<BridgeClient> g_client;
std::map<guint64, Shown> g_shown;           // by page id
std::map<guint64, WebKitWebPage*> g_pages;  // alive, by page id
std::map<double, Control> g_controls;       // by control id
guint64 g_nextSerial = 0;
double g_nextControl = 0;
bool g_asking = false;  // a token has been asked for
guint g_reconnect = 0;  // the timer that asks for it

JSCValue* Entry(guint64 page) {
  auto it = g_shown.find(page);
  return it == g_shown.end() ? nullptr : it->second.entry;
}

void DeliverEvent(const Json::Value& event) {
  const double id = event["el"].isNumeric() ? event["el"].asDouble() : -1;
  auto control = g_controls.find(id);
  if (control == g_controls.end()) return;
  JSCValue* entry = Entry(control->second.page);
  if (!entry) return;
  const bool lost = event["op"] == "lost";
  if (!lost && event["op"] != "event") return;
  // A notice of lost events reaches the element as an event of its own.
  const std::string name = lost ? "KxVideoEventsLost" : event["name"].asString();
  const std::string text = lost ? event["count"].asString() : event["text"].asString();
  JSCValue* result = jsc_value_object_invoke_method(entry, "deliver", G_TYPE_DOUBLE, id, G_TYPE_STRING, name.c_str(),
                                                    G_TYPE_STRING, text.c_str(), G_TYPE_NONE);
  if (result) g_object_unref(result);
  jsc_context_clear_exception(jsc_value_get_context(entry));
}

void SendDocument(const Document& doc) {
  Json::Value m;
  m["op"] = "document";
  m["page"] = Json::UInt64(doc.page);
  m["doc"] = Json::UInt64(doc.serial);
  m["url"] = doc.url;
  g_client->Send(m);
}

// Connects when needed, telling Corvane what each page shows.
bool EnsureLine(std::string* error) {
  if (g_client->Connected()) return true;
  if (!g_client->Connect(error)) return false;
  for (const auto& [page, shown] : g_shown) SendDocument(*shown.doc);
  return true;
}

void ScheduleReconnect();

void OnToken(GObject* source, GAsyncResult* result, gpointer) {
  g_asking = false;
  WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, nullptr);
  if (!reply) {
    ScheduleReconnect();
    return;
  }
  GVariant* params = webkit_user_message_get_parameters(reply);
  if (params && g_variant_is_of_type(params, G_VARIANT_TYPE("(ss)"))) {
    const gchar *path = "", *token = "";
    g_variant_get(params, "(&s&s)", &path, &token);
    g_client->SetLine(path, token);
  }
  g_object_unref(reply);
  std::string error;
  if (!EnsureLine(&error)) return;
  // Every page's elements get new controls; the pages hear of it.
  g_controls.clear();
  for (const auto& [page, shown] : g_shown) {
    if (!shown.entry) continue;
    JSCValue* r = jsc_value_object_invoke_method(shown.entry, "renew", G_TYPE_NONE);
    if (r) g_object_unref(r);
    jsc_context_clear_exception(jsc_value_get_context(shown.entry));
  }
}

gboolean AskForToken(gpointer) {
  g_reconnect = 0;
  if (g_asking || g_client->Connected() || g_pages.empty()) return G_SOURCE_REMOVE;
  g_asking = true;
  webkit_web_page_send_message_to_view(g_pages.begin()->second, webkit_user_message_new(kTokenMessage, nullptr),
                                       nullptr, OnToken, nullptr);
  return G_SOURCE_REMOVE;
}

void ScheduleReconnect() {
  if (!g_reconnect && !g_asking) g_reconnect = g_timeout_add(kReconnectMs, AskForToken, nullptr);
}

void OnBroken() {
  // Nothing to connect to: Corvane ended without its bye (a crash), and
  // this process ends with it.
  if (g_client->Ended()) {
    g_warning("corvane bridge: Corvane has ended; the page's controls ended with it");
    return;
  }
  g_warning("corvane bridge: the line to Corvane broke; connecting again");
  ScheduleReconnect();
}

Json::Value Place(const char* payload) {
  Json::Value where;
  Json::Reader().parse(payload ? payload : "{}", where);
  return where;
}

JSCValue* Fail(JSCContext* context, const std::string& message) {
  jsc_context_throw(context, message.c_str());
  return jsc_value_new_undefined(context);
}

// The document is shown again (from the back-forward cache): it is the
// page's document once more, under a new serial, with new controls.
JSCValue* ShownAgain(const DocumentPtr& doc, JSCValue* entry) {
  JSCContext* context = jsc_context_get_current();
  doc->serial = ++g_nextSerial;
  Shown& shown = g_shown[doc->page];
  shown.Release();
  shown.doc = doc;
  if (entry && jsc_value_is_object(entry)) shown.entry = JSC_VALUE(g_object_ref(entry));
  for (auto it = g_controls.begin(); it != g_controls.end();)
    it = it->second.page == doc->page ? g_controls.erase(it) : std::next(it);
  if (g_client->Connected()) SendDocument(*doc);
  return jsc_value_new_undefined(context);
}

JSCValue* Create(const DocumentPtr& doc, const char* payload) {
  JSCContext* context = jsc_context_get_current();
  const double id = ++g_nextControl;
  Control& control = g_controls[id];
  control.page = doc->page;
  std::string error;
  if (!EnsureLine(&error)) {
    control.refusal = error.substr(error.rfind("KxVideo: ", 0) == 0 ? 9 : 0);
    return jsc_value_new_number(context, id);
  }
  const Json::Value where = Place(payload);
  Json::Value m, answer;
  m["op"] = "create";
  m["page"] = Json::UInt64(doc->page);
  m["doc"] = Json::UInt64(doc->serial);
  m["el"] = id;
  m["rect"] = where["rect"];
  m["visible"] = where["visible"];
  if (!g_client->Call(m, &answer, &error)) control.refusal = error.substr(error.rfind("KxVideo: ", 0) == 0 ? 9 : 0);
  else if (answer.isMember("error")) control.refusal = answer["error"].asString();
  return jsc_value_new_number(context, id);
}

// native(op, id, payload, entry): the glue's only way out of the page.
JSCValue* Native(const char* op, double id, const char* payload, JSCValue* entry, gpointer data) {
  JSCContext* context = jsc_context_get_current();
  const DocumentPtr& doc = *static_cast<DocumentPtr*>(data);
  const std::string what = op ? op : "";
  if (what == "shown") return ShownAgain(doc, entry);
  auto shown = g_shown.find(doc->page);
  if (shown == g_shown.end() || shown->second.doc != doc) return Fail(context, "KxVideo: this page has gone");
  if (what == "create") return Create(doc, payload);
  auto control = g_controls.find(id);
  if (control == g_controls.end() || control->second.page != doc->page)
    return Fail(context, "KxVideo: this control was removed from the page");
  if (what == "remove") {
    const bool made = control->second.refusal.empty();
    g_controls.erase(control);
    if (!made || !g_client->Connected()) return jsc_value_new_undefined(context);
  } else if (!control->second.refusal.empty()) {
    if (what != "call") return jsc_value_new_undefined(context);
    return Fail(context, "KxVideo: " + control->second.refusal);
  }
  Json::Value m;
  m["op"] = what;
  m["el"] = id;
  if (what == "rect") {
    const Json::Value where = Place(payload);
    m["rect"] = where["rect"];
    m["visible"] = where["visible"];
  }
  if (what != "call") {
    g_client->Send(m);
    return jsc_value_new_undefined(context);
  }
  m["text"] = payload ? payload : "";
  Json::Value answer;
  std::string error;
  if (!g_client->Call(m, &answer, &error)) {
    if (!g_client->Connected() && !g_client->Ended()) error += "; the page's controls are made anew once it is back";
    return Fail(context, error);
  }
  if (answer.isMember("error")) return Fail(context, "KxVideo: " + answer["error"].asString());
  if (answer["text"].isNull()) return jsc_value_new_null(context);
  return jsc_value_new_string(context, answer["text"].asCString());
}

void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  auto doc = std::make_shared<Document>();
  doc->page = webkit_web_page_get_id(page);
  doc->serial = ++g_nextSerial;
  const gchar* uri = webkit_frame_get_uri(frame);
  doc->url = uri ? uri : "";
  Shown& shown = g_shown[doc->page];
  shown.Release();
  shown.doc = doc;
  // The controls of the document before are gone with it.
  for (auto it = g_controls.begin(); it != g_controls.end();)
    it = it->second.page == doc->page ? g_controls.erase(it) : std::next(it);
  if (g_client->Connected()) SendDocument(*doc);
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* glue = jsc_context_evaluate(context, kPageGlue, -1);
  JSCValue* native = jsc_value_new_function(
      context, nullptr, G_CALLBACK(Native), new DocumentPtr(doc),
      [](gpointer p) { delete static_cast<DocumentPtr*>(p); }, JSC_TYPE_VALUE, 4, G_TYPE_STRING, G_TYPE_DOUBLE,
      G_TYPE_STRING, JSC_TYPE_VALUE);
  JSCValue* entry = jsc_value_function_call(glue, JSC_TYPE_VALUE, native, G_TYPE_NONE);
  if (entry && jsc_value_is_object(entry)) shown.entry = entry;
  else if (entry) g_object_unref(entry);
  if (JSCException* e = jsc_context_get_exception(context))
    g_warning("corvane bridge: %s", jsc_exception_get_message(e));
  jsc_context_clear_exception(context);
  g_object_unref(native);
  g_object_unref(glue);
  g_object_unref(context);
  WatchPageInputForTests(frame);
}

void OnPageGone(gpointer data, GObject*) {
  const guint64 pageId = GPOINTER_TO_SIZE(data);
  g_pages.erase(pageId);
  auto shown = g_shown.find(pageId);
  if (shown == g_shown.end()) return;
  shown->second.Release();
  g_shown.erase(shown);
}

void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_pages[webkit_web_page_get_id(page)] = page;
  g_object_weak_ref(G_OBJECT(page), OnPageGone, GSIZE_TO_POINTER(webkit_web_page_get_id(page)));
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* data) {
  const gchar *path = "", *token = "";
  if (data && g_variant_is_of_type(const_cast<GVariant*>(data), G_VARIANT_TYPE("(ss)")))
    g_variant_get(const_cast<GVariant*>(data), "(&s&s)", &path, &token);
  g_client = std::make_unique<BridgeClient>(path, token, DeliverEvent, OnBroken);
  g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(OnWindowObjectCleared),
                   nullptr);
}
