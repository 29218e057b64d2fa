#pragma once

#include <memory>
#include <string>

#include "platform/core/node.h"
#include "platform/widgets/widgets.h"

namespace plimo::test {

// One screen holding every widget, with plain-colour pictures made in `pictureDir`, for the
// screenshot test. Places (window pixels, 480 x 800):
//   nine-slice button   120 x 60 centred at (240, 720), 4-pixel dark border, title "OK"
//   layout              panel 200 x 80 at (20, 560), light blue, holding a radio pair
//   radio buttons       at (70, 600) selected and (170, 600)
//   list view           vertical, 200 x 200 at (260, 440)..(460, 640), cards of 180 x 60
//   scroll view         200 x 120 at (20, 400), a tall text
//   slider              200-pixel bar from x 140 to 340 at y 300, at 50 %
//   edit boxes          300 x 60 centred at (240, 200) with text and focus; (240, 100) empty
class WidgetGallery : public plat::Layer {
  public:
    static std::shared_ptr<plat::Scene> createScene(const std::string& pictureDir);

    plat::Button* button = nullptr;
    plat::ListView* list = nullptr;
    plat::ScrollView* scroll = nullptr;
    plat::Slider* slider = nullptr;
    plat::RadioButtonGroup* radios = nullptr;
    plat::EditBox* typed = nullptr;
    plat::EditBox* empty = nullptr;

  private:
    void build(const std::string& dir);
    void addButton(const std::string& dir);
    void addPanelWithRadios(const std::string& dir);
    void addList(const std::string& dir);
    void addScrollView();
    void addSlider(const std::string& dir);
    void addEditBoxes(const std::string& dir);
};

}  // namespace plimo::test
