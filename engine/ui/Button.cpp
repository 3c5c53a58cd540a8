/*
 * Keeps up to three child sprites and shows the one that fits the widget's bright and highlighted
 * state. Each load swaps one sprite, then placePictures centres them all and refreshes which is
 * visible. Only the normal picture sets the widget's size.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Sprite.h"

namespace eng::ui {

Button* Button::create() { return Factory::create<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    return Factory::create<Button>(normal, pressed, disabled, type);
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type) {
    if (!init()) return false;
    loadTextures(normal, pressed, disabled, type);
    return true;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    setPicture(normal_, name, type);
    // Calls the base version, since the override would run placePictures, which follows anyway.
    if (normal_) Widget::setContentSize(normal_->getContentSize());
    placePictures();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    setPicture(pressed_, name, type);
    placePictures();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    setPicture(disabled_, name, type);
    placePictures();
}

void Button::setPicture(RefPtr<Sprite>& slot, const std::string& name, TextureResType type) {
    // The old child has to go before the slot is overwritten, because the slot is what identifies
    // it.
    if (slot) removeChild(slot.get(), true);
    slot = makePicture(name, type);
    if (slot) addChild(slot.get(), -1);
}

void Button::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    placePictures();
}

void Button::placePictures() {
    Vec2 centre{contentSize_.width / 2, contentSize_.height / 2};
    for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()})
        if (s) s->setPosition(centre);
    // A newly loaded picture needs its visibility set at once, not at the next press.
    onPressStateChanged();
}

Sprite* Button::getShownPicture() const {
    // Not being bright outranks a press: a highlighted button that is not bright shows the
    // disabled picture, or the normal one if that is missing.
    Sprite* wanted = !isBright() ? disabled_.get() : isHighlighted() ? pressed_.get() : normal_.get();
    return wanted ? wanted : normal_.get();
}

void Button::onPressStateChanged() {
    // With no picture to show this is null, and whichever sprites exist are hidden.
    Sprite* shown = getShownPicture();
    for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()})
        if (s) s->setVisible(s == shown);
}

}  // namespace eng::ui
