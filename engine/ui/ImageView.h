/*
 * Holds one picture sprite through a counted reference, next to the string that getTextureFile
 * returns. Instances come from the static create functions, because the constructor is protected
 * and Factory is the declared friend.
 */
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

// One picture; the widget takes its size.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    // The pointer is borrowed: picture_ keeps the reference, not the caller.
    Sprite* getPicture() const { return picture_.get(); }
    const std::string& getTextureFile() const { return file_; }

    std::string getDescription() const override { return "ImageView"; }
    void setContentSize(const Size& size) override;

protected:
    ImageView() = default;
    friend struct eng::Factory;
    using Widget::init;
    // Without the using line above, this overload would hide the init inherited from Widget.
    bool init(const std::string& name, TextureResType type);

private:
    RefPtr<Sprite> picture_;
    std::string file_;
};

}  // namespace eng::ui
