#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

// A touch-enabled widget with three pictures: normal, pressed (while a touch holds it) and disabled
// (while it is not bright). A missing pressed or disabled picture falls back to the normal one. The
// button takes the size of its normal picture.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);
    using Widget::init;
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // The picture being shown, or null.
    Sprite* getShownPicture() const;

    std::string getDescription() const override { return "Button"; }
    void setContentSize(const Size& size) override;

protected:
    Button() = default;
    friend struct eng::Factory;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type);
    void onPressStateChanged() override;

private:
    void setPicture(RefPtr<Sprite>& slot, const std::string& name, TextureResType type);
    void placePictures();

    RefPtr<Sprite> normal_, pressed_, disabled_;
};

}  // namespace eng::ui
