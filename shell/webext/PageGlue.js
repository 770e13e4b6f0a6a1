// The page side of the control bridge, run in each main frame before the
// page's own scripts. It finds the elements that embed the control, gives
// each its script object (SendMsgToPlugin, attachEvent, detachEvent), keeps
// Corvane told where each lies, and hands events to the page's handlers.
// `native` is the web process's line to Corvane; it stays in this closure.
// It returns its entry for the web process: deliver (an event to a
// control's handlers) and renew (every element gets a new control).
// What it needs from the page's globals is taken now, before any page script
// can change them.
(function (native) {
  "use strict";
  var apply = Reflect.apply, MO = MutationObserver, RO = window.ResizeObserver, CE = CustomEvent;
  var getRect = Element.prototype.getBoundingClientRect, getAttr = Element.prototype.getAttribute;
  var querySel = Document.prototype.querySelectorAll, querySelEl = Element.prototype.querySelectorAll;
  var dispatch = EventTarget.prototype.dispatchEvent, listen = EventTarget.prototype.addEventListener;
  var connected = Object.getOwnPropertyDescriptor(Node.prototype, "isConnected").get;
  var computed = window.getComputedStyle, stringify = JSON.stringify, setTimer = window.setTimeout;
  var setEvery = window.setInterval, makeFunction = Function, doc = document, win = window;
  var TYPE = "application/x-kxvideo", CLASSID = "6b1c2a41-8d3e-4f52-9a17-3c5e21b07d01";
  var EVENTS = ["SendMsgToWeb", "SendImgDataToWeb"];
  var controls = new Map(), byElement = new WeakMap(), compiled = new WeakMap();

  function embeds(el) {
    if (el.localName !== "object") return false;
    if ((apply(getAttr, el, ["type"]) || "").trim().toLowerCase() === TYPE) return true;
    var id = (apply(getAttr, el, ["classid"]) || "").replace(/\s/g, "").toLowerCase();
    return id === "clsid:{" + CLASSID + "}" || id === "clsid:" + CLASSID;
  }
  // The control fills the element inside its border, as it did in the
  // original browser.
  function place(el) {
    var r = apply(getRect, el, []), w = el.clientWidth, h = el.clientHeight;
    var shown = r.width > 0 && r.height > 0 && w > 0 && h > 0 && computed(el).visibility !== "hidden";
    return { rect: [Math.round(r.left + el.clientLeft), Math.round(r.top + el.clientTop), w, h], visible: shown };
  }
  function later(error) { setTimer(function () { throw error; }, 0); }

  // Corvane makes the element's control, or says why not: then its calls
  // throw the reason.
  function make(c) {
    c.last = stringify(place(c.el));
    c.id = native("create", 0, c.last);
    c.hidden = false;
    controls.set(c.id, c);
  }
  function embed(el) {
    if (byElement.has(el)) return;
    var c = { id: 0, el: el, last: "", gone: false, hidden: false, attached: {} };
    EVENTS.forEach(function (n) { c.attached[n] = []; });
    make(c);
    byElement.set(el, c);
    // As the original browser converted: no argument is the empty text,
    // anything else its string.
    el.SendMsgToPlugin = function (text) {
      if (c.gone || c.hidden) throw new Error("KxVideo: this control was removed from the page");
      return native("call", c.id, arguments.length === 0 || text === undefined ? "" : String(text));
    };
    el.attachEvent = function (name, f) {
      var list = c.attached[String(name).replace(/^on/, "")];
      if (!list || typeof f !== "function") return false;
      list.push(f);
      return true;
    };
    el.detachEvent = function (name, f) {
      var list = c.attached[String(name).replace(/^on/, "")];
      var at = list ? list.indexOf(f) : -1;
      if (at >= 0) list.splice(at, 1);
    };
    if (RO) new RO(check).observe(el);
  }
  function drop(c) {
    c.gone = true;
    controls.delete(c.id);
    byElement.delete(c.el);
    native("remove", c.id, "");
  }
  function scan(root) {
    if (root.nodeType !== 1 && root.nodeType !== 9) return;
    if (root.nodeType === 1 && embeds(root)) embed(root);
    var found = apply(root.nodeType === 9 ? querySel : querySelEl, root, ["object"]);
    for (var i = 0; i < found.length; ++i) if (embeds(found[i])) embed(found[i]);
  }
  // Removed elements tear their control down; the others report a new place.
  function check() {
    controls.forEach(function (c) {
      if (c.hidden) return;
      if (!apply(connected, c.el, [])) { drop(c); return; }
      var where = place(c.el), text = stringify(where);
      if (text === c.last) return;
      c.last = text;
      native("rect", c.id, text);
    });
  }

  // The handlers of <script for="id" event="Name(arg)">, compiled once: such
  // scripts never run by themselves.
  function scriptHandlers(c, name) {
    var out = [], scripts = doc.scripts, key = c.el.id || apply(getAttr, c.el, ["name"]);
    for (var i = 0; key && i < scripts.length; ++i) {
      var s = scripts[i];
      if ((apply(getAttr, s, ["for"]) || "").trim() !== key) continue;
      var h = compiled.get(s);
      if (!h) {
        var m = /^\s*(\w+)\s*(?:\(([^)]*)\))?\s*$/.exec(apply(getAttr, s, ["event"]) || "");
        h = { name: m ? m[1] : "", fn: null };
        try { if (m) h.fn = makeFunction((m[2] || "").trim(), s.text); } catch (e) { later(e); }
        compiled.set(s, h);
      }
      if (h.name === name && h.fn) out.push(h.fn);
    }
    return out;
  }
  function deliver(id, name, text) {
    var c = controls.get(id);
    if (!c || c.gone || c.hidden) return;
    var calls = scriptHandlers(c, name).concat(c.attached[name] || []);
    for (var i = 0; i < calls.length; ++i) {
      try { apply(calls[i], c.el, [text]); } catch (e) { later(e); }
    }
    try { apply(dispatch, c.el, [new CE(name, { detail: text })]); } catch (e) { later(e); }
  }

  new MO(function (records) {
    for (var i = 0; i < records.length; ++i)
      for (var j = 0; j < records[i].addedNodes.length; ++j) scan(records[i].addedNodes[j]);
    check();
  }).observe(doc, { childList: true, subtree: true, attributes: true, attributeFilter: ["style", "class", "hidden", "width", "height"] });
  apply(listen, win, ["scroll", check, { capture: true, passive: true }]);
  apply(listen, win, ["resize", check]);
  // Every element that has one gets a new control: the page is shown again,
  // or the line to Corvane was made again. Its script object and handlers
  // stay; "KxVideoRenewed" tells the page that the control is a new one.
  function renew() {
    var all = [];
    controls.forEach(function (c) { if (!c.gone) all.push(c); });
    controls.clear();
    all.forEach(make);
    all.forEach(function (c) {
      try { apply(dispatch, c.el, [new CE("KxVideoRenewed")]); } catch (e) { later(e); }
    });
  }
  var entry = { deliver: deliver, renew: renew };

  // A page that leaves lets its controls go at once; one shown again from
  // the back-forward cache gets new ones.
  apply(listen, win, ["pagehide", function () {
    controls.forEach(function (c) { c.hidden = true; native("remove", c.id, ""); });
  }]);
  apply(listen, win, ["pageshow", function (e) {
    if (!e.persisted || !e.isTrusted) return;
    native("shown", 0, "", entry);
    renew();
  }]);
  // Layout moves no observer reports (an element above that grew).
  setEvery(check, 250);
  return entry;
})
