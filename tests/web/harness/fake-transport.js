// Fake shell transport for page tests (classic script, runs before the real
// facade). Reads window.__FAKE_CONFIG__ and exposes window.__FAKE__:
//   calls                    every request: { id, cmd, args }, in send order
//   reply(cmd, result)       answer cmd with result from now on
//   fail(cmd, message)       answer cmd with an error from now on
//   hold(prefix)             keep calls whose cmd starts with prefix pending
//   unhold(prefix)           stop holding (pending calls stay pending)
//   pending()                [{ id, cmd, args }] of held calls
//   release(id?, result?)    answer held calls (all, or the one with id)
//   fire(event, payload, window = null)   send a native event to the page
//   count(cmd)               number of calls of cmd so far
//   marks                    calls.length at each event delivery, in order
(function () {
  'use strict';
  var config = window.__FAKE_CONFIG__ || {};
  var calls = [];
  var replies = new Map();
  var holds = (config.hold || []).slice();
  var held = [];
  var listener = null;
  var early = [];
  var marks = [];

  var defaults = {
    'window.inner_size': { result: { width: 384, height: 428 } },
    'window.scale_factor': { result: 1 },
  };
  Object.keys(config.replies || {}).forEach(function (cmd) {
    replies.set(cmd, config.replies[cmd]);
  });

  function answerFor(cmd) {
    if (replies.has(cmd)) return replies.get(cmd);
    if (Object.prototype.hasOwnProperty.call(defaults, cmd)) return defaults[cmd];
    if (cmd.indexOf('window.') === 0 || cmd.indexOf('event.') === 0 || cmd.indexOf('sound.') === 0) {
      return { result: null };
    }
    return { error: 'command ' + cmd + ' not found' };
  }

  function replyText(id, answer) {
    if (answer && Object.prototype.hasOwnProperty.call(answer, 'error')) {
      return JSON.stringify({ id: id, ok: false, error: String(answer.error) });
    }
    var result = answer && answer.result !== undefined ? answer.result : null;
    return JSON.stringify({ id: id, ok: true, result: result });
  }

  function post(text) {
    if (listener) listener(text);
    else early.push(text);
  }

  function fire(event, payload, win) {
    var text = JSON.stringify({
      event: event,
      payload: payload === undefined ? null : payload,
      window: win === undefined ? null : win,
    });
    // Native events arrive on a later turn, never inside the caller's stack.
    setTimeout(function () {
      marks.push(calls.length);
      post(text);
    }, 0);
  }

  var transport = {
    label: config.label == null ? 'settings' : config.label,
    assetBase: config.assetBase || '',
    call: function (text) {
      var req = JSON.parse(text);
      var entry = { id: req.id, cmd: req.cmd, args: req.args };
      calls.push(entry);
      if (req.cmd === 'event.emit') fire(req.args.event, req.args.payload, null);
      var isHeld = holds.some(function (p) {
        return req.cmd.indexOf(p) === 0;
      });
      if (isHeld) {
        return new Promise(function (resolve) {
          held.push({ entry: entry, resolve: resolve });
        });
      }
      var answer = answerFor(req.cmd);
      return new Promise(function (resolve) {
        setTimeout(function () {
          resolve(replyText(req.id, answer));
        }, 0);
      });
    },
    onMessage: function (cb) {
      listener = cb;
      var queued = early;
      early = [];
      queued.forEach(function (text) {
        cb(text);
      });
    },
  };

  window.__FAKE__ = {
    calls: calls,
    marks: marks,
    reply: function (cmd, result) {
      replies.set(cmd, { result: result });
    },
    fail: function (cmd, message) {
      replies.set(cmd, { error: message });
    },
    hold: function (prefix) {
      holds.push(prefix);
    },
    unhold: function (prefix) {
      holds = holds.filter(function (p) {
        return p !== prefix;
      });
    },
    pending: function () {
      return held.map(function (h) {
        return h.entry;
      });
    },
    release: function (id, result) {
      var keep = [];
      held.forEach(function (h) {
        if (id == null || h.entry.id === id) {
          var answer = result === undefined ? answerFor(h.entry.cmd) : { result: result };
          h.resolve(replyText(h.entry.id, answer));
        } else {
          keep.push(h);
        }
      });
      held = keep;
    },
    fire: fire,
    count: function (cmd) {
      return calls.filter(function (c) {
        return c.cmd === cmd;
      }).length;
    },
  };
  window.__SHELL_TRANSPORT__ = transport;
})();
