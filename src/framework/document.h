// CDocument: the base of the match state. It holds no data of its own.
#pragma once

class CDocument {
 public:
  virtual ~CDocument() = default;
  virtual bool OnNewDocument() { return true; }
  virtual void Serialize() {}
};
