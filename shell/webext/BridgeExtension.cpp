// Corvane's web-process extension: gives each element that embeds the video
// control its script object, through the page glue (PageGlue.js), and
// carries calls and events over the private line to Corvane, where the
// controls live.
#include <webkit2/webkit-web-extension.h>

#include <map>
#include <memory>
#include <string>

#include "shell/webext/BridgeClient.h"

namespace {

const char kPageGlue[] =
#include "PageGlue.inc"
    ;

// What the page glue of one document holds.
struct Document {
  guint64 serial = 0;
  JSCValue* deliver = nullptr;  // the glue's event entry
};

// The document a native function was made for: its calls are refused once
// the page shows another one.
struct DocumentRef {
  guint64 page, serial;
};

std::unique_ptr<BridgeClient> g_client;
std::map<guint64, Document> g_documents;   // by page id
std::map<double, guint64> g_controlPages;  // control id to page id
guint64 g_nextSerial = 0;
double g_nextControl = 0;

void DeliverEvent(const Json::Value& event) {
  const double id = event["el"].isNumeric() ? event["el"].asDouble() : -1;
  auto page = g_controlPages.find(id);
  if (page == g_controlPages.end()) return;
  auto doc = g_documents.find(page->second);
  if (doc == g_documents.end() || !doc->second.deliver) return;
  JSCValue* result =
      jsc_value_function_call(doc->second.deliver, G_TYPE_DOUBLE, id, G_TYPE_STRING, event["name"].asCString(),
                              G_TYPE_STRING, event["text"].asCString(), G_TYPE_NONE);
  if (result) g_object_unref(result);
  jsc_context_clear_exception(jsc_value_get_context(doc->second.deliver));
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

// native(op, id, payload): the glue's only way out of the page.
JSCValue* Native(const char* op, double id, const char* payload, gpointer data) {
  JSCContext* context = jsc_context_get_current();
  const auto* ref = static_cast<const DocumentRef*>(data);
  auto doc = g_documents.find(ref->page);
  if (doc == g_documents.end() || doc->second.serial != ref->serial)
    return Fail(context, "KxVideo: this page has gone");
  const std::string what = op ? op : "";
  std::string error;
  if (!g_client->Connect(&error)) return Fail(context, error);
  Json::Value m;
  m["op"] = what;
  if (what == "create") {
    id = ++g_nextControl;
    g_controlPages[id] = ref->page;
    const Json::Value where = Place(payload);
    m["page"] = Json::UInt64(ref->page);
    m["doc"] = Json::UInt64(ref->serial);
    m["rect"] = where["rect"];
    m["visible"] = where["visible"];
  } else if (g_controlPages.count(id) == 0 || g_controlPages[id] != ref->page) {
    return Fail(context, "KxVideo: no such control on this page");
  }
  m["el"] = id;
  if (what == "create") {
    g_client->Send(m);
    return jsc_value_new_number(context, id);
  }
  if (what == "rect") {
    const Json::Value where = Place(payload);
    m["rect"] = where["rect"];
    m["visible"] = where["visible"];
  }
  if (what == "remove") g_controlPages.erase(id);
  if (what != "call") {
    g_client->Send(m);
    return jsc_value_new_undefined(context);
  }
  m["text"] = payload ? payload : "";
  Json::Value answer;
  if (!g_client->Call(m, &answer, &error)) return Fail(context, error);
  if (answer.isMember("error")) return Fail(context, "KxVideo: " + answer["error"].asString());
  if (answer["text"].isNull()) return jsc_value_new_null(context);
  return jsc_value_new_string(context, answer["text"].asCString());
}

void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  const guint64 pageId = webkit_web_page_get_id(page);
  Document& doc = g_documents[pageId];
  if (doc.deliver) g_object_unref(doc.deliver);
  doc.deliver = nullptr;
  doc.serial = ++g_nextSerial;
  // The controls of the document before are gone with it.
  for (auto it = g_controlPages.begin(); it != g_controlPages.end();)
    it = it->second == pageId ? g_controlPages.erase(it) : std::next(it);
  if (g_client->Connected()) {
    Json::Value m;
    m["op"] = "document";
    m["page"] = Json::UInt64(pageId);
    m["doc"] = Json::UInt64(doc.serial);
    g_client->Send(m);
  }
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* glue = jsc_context_evaluate(context, kPageGlue, -1);
  JSCValue* native = jsc_value_new_function(
      context, nullptr, G_CALLBACK(Native), new DocumentRef{pageId, doc.serial},
      [](gpointer p) { delete static_cast<DocumentRef*>(p); }, JSC_TYPE_VALUE, 3, G_TYPE_STRING, G_TYPE_DOUBLE,
      G_TYPE_STRING);
  JSCValue* deliver = jsc_value_function_call(glue, JSC_TYPE_VALUE, native, G_TYPE_NONE);
  if (deliver && jsc_value_is_function(deliver)) doc.deliver = deliver;
  else if (deliver) g_object_unref(deliver);
  if (JSCException* e = jsc_context_get_exception(context))
    g_warning("corvane bridge: %s", jsc_exception_get_message(e));
  jsc_context_clear_exception(context);
  g_object_unref(native);
  g_object_unref(glue);
  g_object_unref(context);
}

void OnPageGone(gpointer data, GObject*) {
  const guint64 pageId = GPOINTER_TO_SIZE(data);
  auto doc = g_documents.find(pageId);
  if (doc == g_documents.end()) return;
  if (doc->second.deliver) g_object_unref(doc->second.deliver);
  g_documents.erase(doc);
}

void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_object_weak_ref(G_OBJECT(page), OnPageGone, GSIZE_TO_POINTER(webkit_web_page_get_id(page)));
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* data) {
  const gchar *path = "", *token = "";
  if (data && g_variant_is_of_type(const_cast<GVariant*>(data), G_VARIANT_TYPE("(ss)")))
    g_variant_get(const_cast<GVariant*>(data), "(&s&s)", &path, &token);
  g_client = std::make_unique<BridgeClient>(path, token, DeliverEvent);
  g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(OnWindowObjectCleared),
                   nullptr);
}
