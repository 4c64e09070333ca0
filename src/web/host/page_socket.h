// PageSocket: the page's WebSocket (src/web/page/branodol_library.js) as web::SocketLink takes
// it. The browser's events wait in the page's script until taken; the page bounds them too.
//
// Its wake-up cannot call back into the game, which is asleep in the page's wait when a message
// comes: it wakes that wait itself, as the web host's Wake does. So any wake given stands for
// the page's one host waking, and a link given one must belong to the game the page runs.
#pragma once

#include "web/socket_link.h"

class PageSocket : public web::IPageSocket {
 public:
  PageSocket(size_t maxFrames, size_t maxBytes);
  ~PageSocket() override;

  void Open(const std::string& url) override;
  void Send(const std::vector<uint8_t>& frame) override;
  Event Next(std::vector<uint8_t>& frame, std::string& why) override;
  void Close() override;
  void Wait(uint32_t ms) override;
  void SetWake(std::function<void()> wake) override;

 private:
  size_t maxFrames_, maxBytes_;
  int id_ = -1;
  bool wake_ = false;
};

// A factory of frame links over the page's WebSockets, bounded as SocketLink's limits say.
net::FrameLinkFactory PageLinks();
