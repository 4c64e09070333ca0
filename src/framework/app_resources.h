// IAppResources: what an application builds into itself and hands to CWinApp, found by number
// as the framework needs it. The framework owns none of these numbers: a document template
// names the resource of its main window's menu, accelerators and icon; a dialog names its
// template; LoadBitmap names a picture.
#pragma once

#include <string>

#include "framework/dialog_template.h"
#include "framework/menu.h"
#include "render/raster/picture_source.h"

class IAppResources : public IPictureSource {
 public:
  // The application title: the caption of message boxes.
  virtual std::string Title() const = 0;
  // The parts of a main window under a document template's resource number; null or empty
  // when the application has none.
  virtual const Menu* FindMenu(int id) const = 0;
  virtual const AcceleratorTable* FindAccelerators(int id) const = 0;
  virtual PictureView FindIcon(int id) const = 0;  // white pixels are see-through
  // The dialog template with this number, or null.
  virtual const DialogTemplate* FindDialogTemplate(int id) const = 0;
};
