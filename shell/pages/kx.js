// Helpers the sample pages share: commands as JSON, the login kept for the
// session, the page's state, the links between the pages and a short list
// of the events a page received.
var Kx = {
  // The built-in simulated recorder, unless the login page stored another.
  defaults: { ip: "127.0.0.1", port: 6000, user: "admin", password: "admin123" },
  // The pages, as every page's links show them. The fallback page set's page
  // links to them too: the build reads its links from these ["page.html",
  // "Name"] pairs (shell/CMakeLists.txt), so they keep that form.
  pages: [["login.html", "Log in"], ["live.html", "Live and PTZ"], ["playback.html", "Playback"],
          ["records.html", "Records"], ["param.html", "Parameters"], ["regions.html", "Regions"],
          ["talk.html", "Talk"], ["messages.html", "Messages and alarms"], ["maintenance.html", "Test and upgrade"],
          ["two.html", "Two controls"]],
  account: function () {
    try { return JSON.parse(sessionStorage.getItem("kxAccount")) || Kx.defaults; } catch (e) { return Kx.defaults; }
  },
  // Sends COMMAND to the control of the element OCX; the control's answer.
  // An element Corvane made no control for (it is not registered) throws at
  // every call: each such call says so and what to do, whichever call a page
  // makes first and whatever a button said before its call, and throws on,
  // so that the page's script ends there.
  send: function (ocx, command) {
    try {
      return ocx.SendMsgToPlugin(JSON.stringify(command));
    } catch (e) {
      if (/could not be created/.test(e.message)) {
        Kx.noControl = true;
        Kx.report("No video control on this page (" + e.message + "). Register the control once with " +
          "\"kxhost --register <prefix>/lib/libKxVideo.so\" (the folder it was installed to, /usr/local by default), " +
          "then start Corvane again.");
      }
      throw e;
    }
  },
  // Set once an element of the page had no control: see `typed`.
  noControl: false,
  // Says what is wrong with what the person typed (a day, a page number)
  // with SAY (default: Kx.report). On a page without its control the words
  // on registering it stay: no field can make the page work there.
  typed: function (text, say) { if (!Kx.noControl) (say || Kx.report)(text); },
  parse: function (text) { try { return JSON.parse(text); } catch (e) { return null; } },
  // Logs the control in; the answer names the new DeviceID (0: the control
  // refused the login, which `failed` then says).
  login: function (ocx, a) {
    var answer = Kx.parse(Kx.send(ocx, { MainType: 3, Data: { IP: a.ip, Port: Number(a.port), UserName: a.user, Password: a.password, Lan: 0 } }));
    var id = answer && answer.Data ? answer.Data.DeviceID : 0;
    if (!id) Kx.failed = "the control refused it";
    return id;
  },
  // The page's login as its status events told it (`status`): done, or,
  // while not, why it failed ("" while it is under way).
  loggedIn: false,
  failed: "",
  // A status event M ({"MainType":0,"SubType":code}) of the page's login:
  // true only for the first 101, the login done, after which the page does
  // its work. Before it any other code is the login failed: said with SAY
  // (default: Kx.report) with its reason, and kept in `failed`. Once logged
  // in, a status is the link's: a drop status (`drops`) is said with SAY and
  // kept in `lost`, then `onLost` runs; a 101 while lost is the link back
  // (the control reconnects by itself), said, then `onBack` runs. Any other
  // code after the login is the page's to read.
  status: function (m, say) {
    var code = m.SubType;
    say = say || Kx.report;
    if (!Kx.loggedIn) {
      if (code === 101) { Kx.loggedIn = true; Kx.failed = ""; return true; }
      Kx.failed = Kx.loginWhy(code, Kx.account());
      say("Login failed: " + Kx.failed + ".");
      return false;
    }
    if (Kx.drops.indexOf(code) >= 0) {
      var was = Kx.lost;
      Kx.lost = code;
      say(Kx.capital(Kx.link()) + (code === 104 ? ": the control does not try again." : ": the control is reconnecting."));
      if (!was && Kx.onLost) Kx.onLost();
    } else if (code === 101 && Kx.lost) {
      Kx.lost = 0;
      say("The link to the device at " + Kx.address() + " is back.");
      if (Kx.onBack) Kx.onBack();
    }
    return false;
  },
  // The statuses with which the control says a logged-in link dropped. It
  // tries again after each, but for 104: the device refused the account
  // (its password changed meanwhile, say), which no retry changes.
  drops: [2, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 125, 126, 150],
  // The drop status while the page's link is lost; 0 while it is up (or
  // before the login). The control takes requests meanwhile and never
  // answers them, so a page sends none, and says a request it was waiting
  // for as unanswered once the link drops (`onLost`).
  lost: 0,
  onLost: null,
  onBack: null,
  address: function () { var a = Kx.account(); return a.ip + ":" + a.port; },
  capital: function (text) { return text.charAt(0).toUpperCase() + text.slice(1); },
  // The lost link in words ("" while it is up), to follow a colon.
  link: function () {
    if (Kx.lost === 104) return "the device at " + Kx.address() + " refused the user name or password (104)";
    return Kx.lost ? "the link to the device at " + Kx.address() + " is lost (status " + Kx.lost + ")" : "";
  },
  // WHAT, a request under way when the link dropped, said as unanswered with
  // SAY (default: Kx.report).
  unanswered: function (what, say) {
    (say || Kx.report)(what + ": not answered, the link to the device at " + Kx.address() + " was lost (status " +
      Kx.lost + ").");
  },
  // A status CODE in words, for a page that shows one.
  statusWords: function (code) {
    var words = { 101: "the link is up", 2: "the link dropped", 103: "no device answers", 104: "user name or password refused" };
    return words[code] || "status " + code;
  },
  // Why a login to account A failed, from its status CODE: 103 and 104 are
  // the network library's codes for an address where no device answers and
  // for an account the device refuses; others are said as they came.
  loginWhy: function (code, a) {
    if (code === 103) return "no device answers at " + a.ip + ":" + a.port + " (103)";
    if (code === 104) return "the device refused the user name or password (104)";
    return "the device reported status " + code;
  },
  // For a button that needs the device: while the page is not logged in, or
  // its link is lost, says WHAT (what was not done) and why with SAY
  // (default: Kx.report), sends nothing, and is true. The control takes some
  // such requests (a search, a parameter read) and never answers them.
  notIn: function (what, say) {
    if (Kx.lost) { Kx.typed(what + ": " + Kx.link() + "; nothing was sent.", say); return true; }
    if (Kx.loggedIn) return false;
    Kx.typed(what + ": " + (Kx.failed ? "the login failed, " + Kx.failed : "not logged in yet") + ".", say);
    return true;
  },
  // The control's folders for recordings, snapshots and downloads: those
  // not set yet (a fresh control has none, and refuses to save without them)
  // are set to folders under C:\KxVideo, snapshots then as PNG pictures;
  // what is set is kept.
  folders: function (ocx) {
    var a = Kx.parse(Kx.send(ocx, { MainType: 18, SubType: 19 })), d = (a && a.Data) || {};
    if (d.RecPath && d.CapPath && d.PlayBackDownloadPath) return;
    Kx.send(ocx, { MainType: 18, SubType: 21, Data: { RecPath: d.RecPath || "C:\\KxVideo\\Record",
      CapPath: d.CapPath || "C:\\KxVideo\\Capture", PlayBackDownloadPath: d.PlayBackDownloadPath || "C:\\KxVideo\\Download",
      RecFileType: d.RecFileType || 4, SwitchTime: d.SwitchTime || 10, CapFileType: d.CapPath ? d.CapFileType : 1 } });
  },
  // The device's channel count from its login event (at least one).
  channelCount: function (m) { return Math.max(1, (m.Data && m.Data.LoginRsp && m.Data.LoginRsp.ChannelNum) || 1); },
  // Today on the device's calendar (UTC), as a date field's value; a page
  // opened with ?day=YYYY-MM-DD starts at that day, when it is one.
  today: function () { return (!Kx.dayProblem() && Kx.param("day")) || new Date().toISOString().slice(0, 10); },
  // The address's parameter NAME; "" when it has none (or an empty one).
  param: function (name) { return new URLSearchParams(location.search).get(name) || ""; },
  // A value from the address or a field as a message quotes it (the page
  // shows messages as text, never as markup).
  quoted: function (text) { return "\"" + (text.length > 60 ? text.slice(0, 60) + "..." : text) + "\""; },
  // What is wrong with TEXT as a day, said of WHERE it was written ("in the
  // address"): "" when it is a day of the calendar as YYYY-MM-DD.
  notDay: function (text, where) {
    var m = /^(\d{4})-(\d\d)-(\d\d)$/.exec(text), d = new Date(0), named = "The day " + Kx.quoted(text) + " " + where;
    if (!m) return named + " is not a date: write it as YYYY-MM-DD.";
    d.setUTCFullYear(+m[1], m[2] - 1, +m[3]);
    return +m[1] > 0 && d.toISOString().slice(0, 10) === text ? "" : named + " does not exist.";
  },
  // What is wrong with the address's ?day=: "" when nothing is (none given,
  // or a day).
  dayProblem: function () { var text = Kx.param("day"); return text ? Kx.notDay(text, "in the address") : ""; },
  // The day written in the page's day field (a text field: WebKitGTK's date
  // field keeps its calendar open after a day is picked, and the next click
  // only closes it): {Year, Month, Day}, or null when the field holds no day,
  // which `say` (default: Kx.report) is then told.
  fieldDay: function (id, say) {
    var text = document.getElementById(id).value.trim(), problem = Kx.notDay(text, "in the day field"), p = text.split("-");
    if (problem) { Kx.typed(problem, say); return null; }
    return { Year: +p[0], Month: +p[1], Day: +p[2] };
  },
  // Why a parameter page's answer to a read ("ParamData" of event 5/34)
  // holds no records, to follow "could not be read: "; "" when it holds
  // them, or "suc" (done, with nothing to show). While the link is lost the
  // read failed for that, whatever the answer says of the page.
  unread: function (data) {
    var none = data === null || data === undefined || (typeof data === "string" && data !== "suc");
    if (none && Kx.lost) return Kx.link();
    if (data === "err") return "the device failed to read it, or there is no such page";
    if (data === "no_right") return "the account has no right to read it";
    if (typeof data === "string" && data !== "suc") return "the device answered " + Kx.quoted(data);
    return data === null || data === undefined ? "the answer holds nothing" : "";
  },
  // A parameter page's answer to a write ("ParamData" of event 5/35) in
  // words, after "Page N ": {"result": 1} done, 0 failed, 2 no right; any
  // other code is the page's own, and only that page's codes tell whether
  // it wrote (an asynchronous write answers -1 and its device's answer later).
  // A write that failed while the link is lost failed for that.
  writeAnswer: function (data) {
    var r = data !== null && typeof data === "object" ? data.result : undefined;
    if (r === 1) return "written.";
    if (Kx.lost) return "not written: " + Kx.link() + ".";
    if (r === 2) return "not written: the account has no right to write it.";
    if (r === 0) return "not written: the write failed (there is no such page, or the device did not take it).";
    if (typeof r === "number") return "answered the write with code " + r + ", a code of that page's own.";
    return "answered the write with " + Kx.shown(JSON.stringify(data === undefined ? null : data)) + ".";
  },
  many: function (n, what) { return n + " " + what + (n === 1 ? "" : "s"); },
  range: function (n) { var list = []; for (var i = 0; i < n; ++i) list.push(i); return list; },
  // An event as a page shows it: one short line, without the login's
  // encoded password.
  shown: function (text) {
    text = text.trim().replace(/"EncodePWD":"[^"]*"/, '"EncodePWD":"..."');
    return text.length > 150 ? text.slice(0, 150) + "..." : text;
  },
  // Shows the last events in the element with id `list`.
  log: function (list, text) {
    var el = document.getElementById(list), line = document.createElement("div");
    line.textContent = Kx.shown(text);
    el.insertBefore(line, el.firstChild);
    while (el.childNodes.length > 8) el.removeChild(el.lastChild);
  },
  say: function (id, text) {
    var el = document.getElementById(id);
    if (el.classList.contains("status")) Kx.fit(el, text);
    else el.textContent = text;
  },
  // A status line keeps the height of one line whatever it says, so that
  // nothing under it moves: a long text is drawn smaller, down to 11 pixels,
  // then cut, and the line's tooltip shows it whole.
  fit: function (line, text) {
    line.textContent = text;
    line.title = text;
    line.style.fontSize = "";
    if (!line.style.height && line.offsetHeight) line.style.height = line.style.lineHeight = line.offsetHeight + "px";
    for (var px = parseFloat(getComputedStyle(line).fontSize); line.scrollWidth > line.clientWidth && px > 11; --px)
      line.style.fontSize = px - 1 + "px";
  },
  // The page's state: in its status line and its document title ("Page: state").
  // A page with a status line per control and none of its own says it in each.
  report: function (text) {
    var own = document.getElementById("status");
    Array.prototype.forEach.call(own ? [own] : document.getElementsByClassName("status"), function (line) { Kx.fit(line, text); });
    document.title = Kx.title + ": " + text;
  }
};
// kx.js is loaded in the head after the title: the title the page began with.
Kx.title = document.title;
// Every page gets the links to the others, and its key help the line on
// where keys go.
document.addEventListener("DOMContentLoaded", function () {
  Array.prototype.forEach.call(document.getElementsByTagName("nav"), function (nav) {
    Kx.pages.forEach(function (p) {
      var a = document.createElement("a");
      a.href = p[0];
      a.textContent = p[1];
      nav.appendChild(a);
    });
  });
  Array.prototype.forEach.call(document.getElementsByClassName("keys"), function (help) {
    help.appendChild(document.createTextNode(" Keys go to the page until you click on the video: the control then " +
      "takes them. Click on the page beside the video to give them back to the page."));
  });
});
