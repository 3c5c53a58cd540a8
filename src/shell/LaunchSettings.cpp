/*
 * Reads launch settings from a JSON file by starting with the defaults and overwriting a field
 * only when its entry is present and usable.
 */
#include "src/shell/LaunchSettings.h"

#include "engine/base/JsonDocument.h"
#include "engine/base/JsonFields.h"
#include "engine/resources/FileUtils.h"

namespace skyjoust {

LaunchSettings LaunchSettings::fromFile(const std::string& name) {
    LaunchSettings settings;
    std::string text = eng::FileUtils::getInstance().getStringFromFile(name);
    rapidjson::Document doc;
    // Text that does not parse, or whose root is not an object, yields the plain defaults.
    if (!eng::json::parse(doc, text) || !doc.IsObject()) return settings;
    if (const rapidjson::Value* key = eng::json::find(doc, "scriptKey"); key && key->IsString())
        settings.scriptKey = key->GetString();
    if (const rapidjson::Value* signature = eng::json::find(doc, "scriptSignature"); signature && signature->IsString())
        settings.scriptSignature = signature->GetString();
    float size[2];
    // Both sides must be positive: [480, 0] is refused as a whole.
    if (eng::json::numbers(doc, "frameSize", size, 2) && size[0] > 0 && size[1] > 0)
        settings.frameSize = eng::Size(size[0], size[1]);
    return settings;
}

}  // namespace skyjoust
