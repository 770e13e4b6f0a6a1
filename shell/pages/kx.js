// Helpers the sample pages share: commands as JSON, the login kept for the
// session, and a short list of the events a page received.
var Kx = {
  // The built-in simulated recorder, unless the login page stored another.
  defaults: { ip: "127.0.0.1", port: 6000, user: "admin", password: "admin123" },
  account: function () {
    try { return JSON.parse(sessionStorage.getItem("kxAccount")) || Kx.defaults; } catch (e) { return Kx.defaults; }
  },
  send: function (ocx, command) { return ocx.SendMsgToPlugin(JSON.stringify(command)); },
  parse: function (text) { try { return JSON.parse(text); } catch (e) { return null; } },
  // Logs the control in; the answer names the new DeviceID.
  login: function (ocx, a) {
    var answer = Kx.parse(Kx.send(ocx, { MainType: 3, Data: { IP: a.ip, Port: Number(a.port), UserName: a.user,
                                                              Password: a.password, Lan: 0 } }));
    return answer && answer.Data ? answer.Data.DeviceID : 0;
  },
  // Shows the last events in the element with id `list`.
  log: function (list, text) {
    var el = document.getElementById(list), line = document.createElement("div");
    line.textContent = text.trim();
    el.insertBefore(line, el.firstChild);
    while (el.childNodes.length > 8) el.removeChild(el.lastChild);
  },
  say: function (id, text) { document.getElementById(id).textContent = text; }
};
