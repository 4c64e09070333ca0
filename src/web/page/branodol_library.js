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
});
