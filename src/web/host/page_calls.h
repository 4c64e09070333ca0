// The page's JavaScript as the host calls it (src/web/page/branodol_library.js): the canvas,
// the input the page collects, its waits, sound, and what the page shows besides the canvas.
// Only the web host's files include this.
#pragma once

#include <cstdint>

// One input event as the page queued it.
struct PageEvent {
  enum Type : int32_t {
    kNone = 0,
    kKeyDown = 1,
    kKeyUp = 2,
    kMouseDown = 3,  // left button; `flags` the click count
    kMouseUp = 4,
    kMouseMove = 5,
    kWheel = 6,  // `y` rows, down positive
    kBlur = 7,   // the page lost the keyboard
    kLog = 8,    // an event log arrived (dropped, picked or linked): branodol_take_log has it
  };
  // Of a key event: the modifiers, auto-repeat and the locks as the key found them.
  enum Flags : int32_t {
    kCtrl = 1,
    kShift = 2,
    kAlt = 4,
    kMeta = 8,
    kRepeat = 16,
    kCapsLock = 32,
    kNumLock = 64,
    kScrollLock = 128,
  };
  int32_t type;
  int32_t x, y;  // canvas pixels
  int32_t flags;
  char code[32];  // UTF-8, NUL-ended
  char key[32];
};

extern "C" {
void branodol_canvas_size(int width, int height);
// Shows the area (x, y, w, h) of `rgba`, an image `width` pixels wide, at the same place.
void branodol_canvas_put(const uint32_t* rgba, int width, int height, int x, int y, int w, int h);
// Gives the browser its turn for `ms` milliseconds (-1: until input), or until input or a
// wake-up comes when `input` is set. 0: the time passed, 1: input is queued, 2: woken.
int branodol_wait(int ms, int input);
int branodol_next_event(PageEvent* out);  // 1 when an event was taken
void branodol_wake();
double branodol_now();
// A wave image to play now, cutting off the sound before; false when it cannot be.
int branodol_play_wave(const uint8_t* data, int size);
int branodol_english();  // the page's language: 1 English, 0 Russian
void branodol_set_state(const char* state);
void branodol_show(const char* id, const char* text);  // an element's text ("report", "message")
void branodol_toggle_fullscreen();
void branodol_ended(int status);
// The event log waiting (kLog): its size, then its bytes copied to `into`; 0 for none.
int branodol_log_size();
void branodol_take_log(char* into);
}
