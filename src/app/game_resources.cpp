#include "app/game_resources.h"

#include "app/translated_resources.h"
#include "resources/menu_resource.h"
#include "resources/picture.h"
#include "resources/resource_ids.h"

namespace {

// The catalogue's pictures live as long as the process, so bitmaps may read them in place.
PictureView ViewOf(const res::Picture* picture) {
  if (picture == nullptr) return {};
  return {picture->width, picture->height, picture->pixels, true, picture->fill};
}

class GameResourceTable final : public IAppResources {
 public:
  std::string Title() const override { return res::AppTitle(); }
  const Menu* FindMenu(int id) const override {
    return id == res::kMainResource ? &TranslatedMainMenu() : nullptr;
  }
  const AcceleratorTable* FindAccelerators(int id) const override {
    return id == res::kMainResource ? &res::MainAccelerators() : nullptr;
  }
  // The window's icon is the About dialog's gun sight.
  PictureView FindIcon(int id) const override {
    return id == res::kMainResource ? FindPicture(res::kPicAbout) : PictureView{};
  }
  const DialogTemplate* FindDialogTemplate(int id) const override {
    return TranslatedDialogTemplate(id);
  }
  PictureView FindPicture(int id) const override {
    return ViewOf(res::FindPicture(TranslatedPictureId(id)));
  }
};

}  // namespace

const IAppResources& GameResources() {
  static const GameResourceTable table;
  return table;
}
