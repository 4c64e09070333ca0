// The page's side of the web host (src/web/host/page_calls.h): the canvas, the input queue the
// game takes from, the waits that give the browser its turn, Web Audio, and the page's state.
// The page (index.html) sets up `window.branodolPage` before the game starts; everything here
// reaches the page through it.
mergeInto(LibraryManager.library, {
  branodol_canvas_size: function (width, height) {
    branodolPage.setCanvasSize(width, height);
  },

  branodol_canvas_put: function (rgba, width, height, x, y, w, h) {
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    branodolPage.put(new ImageData(bytes, width, height), x, y, w, h);
  },

  branodol_wait__deps: ['$Asyncify'],
  branodol_wait: function (ms, input) {
    var generation = branodolPage.generation;
    return Asyncify.handleSleep(function (wakeUp) {
      branodolPage.wait(ms, input !== 0, wakeUp, generation);
    });
  },

  branodol_next_event: function (out) {
    var e = branodolPage.events.shift();
    if (!e) return 0;
    HEAP32[out >> 2] = e.type;
    HEAP32[(out >> 2) + 1] = e.x | 0;
    HEAP32[(out >> 2) + 2] = e.y | 0;
    HEAP32[(out >> 2) + 3] = e.flags | 0;
    stringToUTF8(e.code || '', out + 16, 32);
    stringToUTF8(e.key || '', out + 48, 32);
    return 1;
  },

  branodol_wake: function () {
    branodolPage.wake();
  },

  branodol_now: function () {
    return performance.now();
  },

  branodol_play_wave: function (data, size) {
    return branodolPage.playWave(HEAPU8.slice(data, data + size), data) ? 1 : 0;
  },

  branodol_english: function () {
    return branodolPage.english ? 1 : 0;
  },

  branodol_set_state: function (state) {
    branodolPage.setState(UTF8ToString(state));
  },

  branodol_show: function (id, text) {
    branodolPage.show(UTF8ToString(id), UTF8ToString(text));
  },

  branodol_toggle_fullscreen: function () {
    branodolPage.toggleFullscreen();
  },

  branodol_ended: function (status) {
    branodolPage.ended(status);
  },

  branodol_log_size: function () {
    return branodolPage.log ? branodolPage.log.length : 0;
  },

  branodol_take_log: function (into) {
    HEAPU8.set(branodolPage.log, into);
    branodolPage.log = null;
  },

  // A text's UTF-8 length; copied, NUL-ended, when that fits in `capacity`.
  $branodolCopyText: function (text, into, capacity) {
    var size = lengthBytesUTF8(text);
    if (into && size < capacity) stringToUTF8(text, into, capacity);
    return size;
  },

  branodol_page_query__deps: ['$branodolCopyText'],
  branodol_page_query: function (into, capacity) {
    return branodolCopyText(location.search, into, capacity);
  },

  branodol_page_host__deps: ['$branodolCopyText'],
  branodol_page_host: function (into, capacity) {
    return branodolCopyText(location.hostname, into, capacity);
  },

  branodol_page_secure: function () {
    return location.protocol === 'https:' ? 1 : 0;
  },

  // The sockets live in the page (branodolPage.sockets), which closes them when it starts a
  // game anew.
  branodol_socket_open: function (url, maxFrames, maxBytes) {
    return branodolPage.openSocket(UTF8ToString(url), maxFrames, maxBytes);
  },

  branodol_socket_send: function (id, data, size) {
    var s = branodolPage.sockets[id];
    if (s && s.ws && s.ws.readyState === 1) s.ws.send(HEAPU8.slice(data, data + size));
  },

  branodol_socket_peek: function (id, size) {
    var s = branodolPage.sockets[id];
    var e = s && s.events[0];
    if (!e) return 0;
    HEAP32[size >> 2] = e.bytes.length;
    return e.type;
  },

  branodol_socket_take: function (id, into) {
    var s = branodolPage.sockets[id];
    var e = s && s.events.shift();
    if (!e) return;
    s.queued -= e.bytes.length;
    HEAPU8.set(e.bytes, into);
  },

  branodol_socket_close: function (id) {
    branodolPage.closeSocket(id, false);
  },

  branodol_socket_free: function (id) {
    branodolPage.closeSocket(id, true);
  },

  branodol_socket_wait__deps: ['$Asyncify'],
  branodol_socket_wait: function (id, ms) {
    var generation = branodolPage.generation;
    return Asyncify.handleSleep(function (wakeUp) {
      branodolPage.waitSocket(id, ms, wakeUp, generation);
    });
  },

  branodol_socket_wake_page: function (id, on) {
    var s = branodolPage.sockets[id];
    if (s) s.wakePage = on !== 0;
  },
});
