// Page interface of the shell, injected before any page script. It knows
// nothing of the web engine: it talks through window.__SHELL_TRANSPORT__
// ({ call(text) -> Promise<text>, onMessage(cb), label, assetBase }) and
// defines window.__SHELL__ for core/ipc.js.
(function () {
  'use strict';

  var transport = window.__SHELL_TRANSPORT__;
  if (!transport || window.__SHELL__) return;

  var label = transport.label == null ? null : String(transport.label);
  var assetBase = transport.assetBase == null ? '' : String(transport.assetBase);
  var nextId = 1;

  // One ordered channel: requests leave in call order, each with its own id.
  function request(cmd, args) {
    var id = nextId++;
    var text;
    try {
      text = JSON.stringify({ id: id, cmd: cmd, args: args == null ? {} : args });
    } catch (err) {
      return Promise.reject(err);
    }
    var sent;
    try {
      sent = Promise.resolve(transport.call(text));
    } catch (err) {
      return Promise.reject(err);
    }
    return sent.then(function (replyText) {
      var reply = typeof replyText === 'string' ? JSON.parse(replyText) : replyText;
      if (!reply || typeof reply !== 'object') throw new Error('malformed reply');
      if (reply.ok) return reply.result === undefined ? null : reply.result;
      throw new Error(reply.error == null ? 'command failed' : String(reply.error));
    });
  }

  // Listener lists live here; native sends every event to every page and
  // this filter keeps those meant for all pages or for this window.
  var listeners = new Map();

  function deliver(text) {
    var msg;
    try {
      msg = typeof text === 'string' ? JSON.parse(text) : text;
    } catch (err) {
      return;
    }
    if (!msg || typeof msg.event !== 'string') return;
    if (msg.window != null && msg.window !== label) return;
    var list = listeners.get(msg.event);
    if (!list) return;
    var payload = msg.payload === undefined ? null : msg.payload;
    // A snapshot, so handlers that add or remove listeners do not disturb
    // this delivery.
    list.slice().forEach(function (entry) {
      if (entry.removed) return;
      if (entry.once) removeEntry(msg.event, entry);
      try {
        entry.handler(payload);
      } catch (err) {
        setTimeout(function () {
          throw err;
        }, 0);
      }
    });
  }

  function removeEntry(name, entry) {
    if (entry.removed) return;
    entry.removed = true;
    var list = listeners.get(name);
    if (list) {
      var at = list.indexOf(entry);
      if (at >= 0) list.splice(at, 1);
      if (list.length === 0) listeners.delete(name);
    }
    request('event.unlisten', { event: name }).catch(function () {});
  }

  function addListener(name, handler, once) {
    if (typeof handler !== 'function') return Promise.reject(new TypeError('handler must be a function'));
    name = String(name);
    var entry = { handler: handler, once: !!once, removed: false };
    // Registered before the shell confirms, so nothing sent meanwhile is lost.
    var list = listeners.get(name);
    if (!list) listeners.set(name, (list = []));
    list.push(entry);
    var unlisten = function () {
      removeEntry(name, entry);
    };
    return request('event.listen', { event: name }).then(
      function () {
        return unlisten;
      },
      function (err) {
        entry.removed = true;
        var l = listeners.get(name);
        if (l) {
          var at = l.indexOf(entry);
          if (at >= 0) l.splice(at, 1);
          if (l.length === 0) listeners.delete(name);
        }
        throw err;
      }
    );
  }

  function LogicalSize(width, height) {
    if (!(this instanceof LogicalSize)) return new LogicalSize(width, height);
    this.type = 'Logical';
    this.width = width;
    this.height = height;
  }

  function LogicalPosition(x, y) {
    if (!(this instanceof LogicalPosition)) return new LogicalPosition(x, y);
    this.type = 'Logical';
    this.x = x;
    this.y = y;
  }

  function op(cmd, args) {
    return request('window.' + cmd, args);
  }

  var currentWindow = {
    label: label,
    show: function () { return op('show'); },
    hide: function () { return op('hide'); },
    close: function () { return op('close'); },
    minimize: function () { return op('minimize'); },
    setFocus: function () { return op('set_focus'); },
    setSize: function (size) {
      return op('set_size', { width: size && size.width, height: size && size.height });
    },
    setPosition: function (pos) {
      return op('set_position', { x: pos && pos.x, y: pos && pos.y });
    },
    setAlwaysOnTop: function (value) { return op('set_always_on_top', { value: !!value }); },
    startDragging: function () { return op('start_dragging'); },
    startResizeDragging: function (direction) {
      return op('start_resize_dragging', { direction: direction });
    },
    innerSize: function () { return op('inner_size'); },
    scaleFactor: function () { return op('scale_factor'); },
    listen: function (name, handler) { return addListener(name, handler, false); },
    onResized: function (handler) { return addListener('window-resized', handler, false); },
  };

  window.__SHELL__ = {
    core: {
      invoke: function (cmd, args) { return request(String(cmd), args); },
      toAssetUrl: function (path) { return assetBase + encodeURIComponent(String(path)); },
    },
    event: {
      listen: function (name, handler) { return addListener(name, handler, false); },
      once: function (name, handler) { return addListener(name, handler, true); },
      emit: function (name, payload) {
        return request('event.emit', { event: String(name), payload: payload === undefined ? null : payload });
      },
    },
    window: {
      current: function () { return currentWindow; },
      LogicalSize: LogicalSize,
      LogicalPosition: LogicalPosition,
    },
  };

  transport.onMessage(deliver);
})();
