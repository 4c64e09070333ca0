// ServicesScope: the process-wide services of the framework, set up and taken down together.
// The framework and the game reach a few things without being handed them: the host every
// window call goes to (Host()), the font engine that measures and draws text, the language of
// the texts, and, while it lives, the application object (AfxGetApp()) with its pictures
// (LoadBitmap's source), which it adds itself. A scope installs the host and the font engine,
// and on leaving takes every service down again and gives back the language it found, so the
// program and each test fixture set them up alike and nothing is left to the next.
// One scope at a time; the application object must be gone before its scope ends.
#pragma once

class IFontEngine;
class IHost;

class ServicesScope {
 public:
  // Without a font engine, text draws nothing and measures zero.
  ServicesScope(IHost& host, IFontEngine* fonts);
  ~ServicesScope();
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;

  static bool Active();  // a scope is in place
};
