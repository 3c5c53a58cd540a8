// Widget layouts: the reader, then a look-up, a touch and a draw over the tree it built.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::setLogSink([](const std::string&) {});
    std::string error;
    eng::ui::Widget* root =
        eng::ui::LayoutReader::createWidgetFromJsonText(std::string(reinterpret_cast<const char*>(data), size), "", error);
    if (root) {
        eng::ui::Helper::seekWidgetByName(root, "x");
        root->canTakeTouchAt({10, 10});
        eng::NullRenderer renderer;
        root->visit(renderer, eng::AffineTransform::IDENTITY);
    }
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}
