#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

// Text drawn from a character map picture: cells of itemWidth × itemHeight pixels, read left to right and
// top to bottom, the first cell showing the character startChar. Characters without a cell leave a gap.
class LabelAtlas : public Node {
public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startChar);
    static LabelAtlas* create(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                              int startChar);

    const std::string& getString() const { return text_; }
    void setString(const std::string& text);
    Texture2D* getTexture() const { return texture_.get(); }
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }
    // The picture rectangle of a character, or false when the map has no cell for it.
    bool cellFor(unsigned char c, Rect& out) const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    LabelAtlas() = default;

private:
    friend struct Factory;
    using Node::init;
    bool init(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startChar);

    RefPtr<Texture2D> texture_;
    std::string text_;
    int itemWidth_ = 0, itemHeight_ = 0, startChar_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace eng
