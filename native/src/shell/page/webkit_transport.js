// WebKit transport of the page interface. The shell injects this file at document start in
// the top frame as `(<this function>)(label, assetBase);`, before the facade (shell.js).
//
// Requests go through the "chimelo" script message handler, whose postMessage answers with a
// promise of the reply text. Native messages arrive through __SHELL_DELIVER__(text), called
// by the shell with a JSON string literal; they are held here until a listener is set.
(function installShellTransport(label, assetBase) {
  'use strict';

  var handlers = window.webkit && window.webkit.messageHandlers;
  var bridge = handlers && handlers.chimelo;
  if (!bridge || window.__SHELL_TRANSPORT__) return;

  var sinks = [];
  var held = [];

  function hand(text, sink) {
    try {
      sink(text);
    } catch (err) {
      setTimeout(function () {
        throw err;
      }, 0);
    }
  }

  function deliver(text) {
    text = String(text);
    if (sinks.length === 0) {
      held.push(text);
      return;
    }
    sinks.slice().forEach(function (sink) {
      hand(text, sink);
    });
  }

  var transport = Object.freeze({
    label: label,
    assetBase: assetBase,
    call: function (text) {
      return bridge.postMessage(String(text));
    },
    onMessage: function (cb) {
      if (typeof cb !== 'function') return;
      sinks.push(cb);
      var pending = held;
      held = [];
      pending.forEach(function (text) {
        hand(text, cb);
      });
    },
  });

  Object.defineProperty(window, '__SHELL_TRANSPORT__', { value: transport });
  Object.defineProperty(window, '__SHELL_DELIVER__', { value: deliver });

  // The shell holds its messages until the page's modules have run and registered their
  // listeners; this tells it that moment has come.
  var ready = handlers.chimeloReady;
  if (ready) {
    document.addEventListener(
      'DOMContentLoaded',
      function () {
        ready.postMessage('');
      },
      { once: true }
    );
  }
})
