// Launch-at-login operations of the page interface. The pages are not granted these commands,
// so the shell refuses every call; the script is here because the interface offers them.
(function () {
  'use strict';
  var shell = window.__SHELL__;
  var transport = window.__SHELL_TRANSPORT__;
  if (!shell || !transport || shell.autostart) return;

  var nextId = 1;
  function call(cmd) {
    var text = JSON.stringify({ id: 'autostart-' + nextId++, cmd: cmd, args: {} });
    return Promise.resolve(transport.call(text)).then(function (replyText) {
      var reply = JSON.parse(replyText);
      if (reply.ok) return reply.result === undefined ? null : reply.result;
      throw new Error(String(reply.error));
    });
  }

  shell.autostart = {
    enable: function () { return call('autostart.enable'); },
    disable: function () { return call('autostart.disable'); },
    isEnabled: function () { return call('autostart.is_enabled'); },
  };
})();
