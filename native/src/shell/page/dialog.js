// Message and file dialog operations of the page interface. No page uses them: the application
// opens its file dialogs natively.
(function () {
  'use strict';
  var shell = window.__SHELL__;
  var transport = window.__SHELL_TRANSPORT__;
  if (!shell || !transport || shell.dialog) return;

  var nextId = 1;
  function call(cmd, args) {
    var text = JSON.stringify({ id: 'dialog-' + nextId++, cmd: cmd, args: args || {} });
    return Promise.resolve(transport.call(text)).then(function (replyText) {
      var reply = JSON.parse(replyText);
      if (reply.ok) return reply.result === undefined ? null : reply.result;
      throw new Error(String(reply.error));
    });
  }

  shell.dialog = {
    message: function (message, options) {
      return call('dialog.message', { message: String(message), options: options || {} });
    },
    ask: function (message, options) {
      return call('dialog.message', { message: String(message), kind: 'ask', options: options || {} });
    },
    confirm: function (message, options) {
      return call('dialog.message', { message: String(message), kind: 'confirm', options: options || {} });
    },
    open: function (options) { return call('dialog.open', { options: options || {} }); },
    save: function (options) { return call('dialog.save', { options: options || {} }); },
  };
})();
