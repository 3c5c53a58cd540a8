#include "src/shell/LaunchSettings.h"

#include <rapidjson/document.h>

#include "engine/resources/FileUtils.h"

LaunchSettings LaunchSettings::fromFile(const std::string& name) {
    LaunchSettings settings;
    std::string text = eng::FileUtils::getInstance().getStringFromFile(name);
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return settings;
    if (auto it = doc.FindMember("scriptKey"); it != doc.MemberEnd() && it->value.IsString())
        settings.scriptKey = it->value.GetString();
    if (auto it = doc.FindMember("scriptSignature"); it != doc.MemberEnd() && it->value.IsString())
        settings.scriptSignature = it->value.GetString();
    if (auto it = doc.FindMember("frameSize"); it != doc.MemberEnd() && it->value.IsArray() &&
                                               it->value.Size() == 2 && it->value[0].IsNumber() &&
                                               it->value[1].IsNumber()) {
        float w = it->value[0].GetFloat(), h = it->value[1].GetFloat();
        if (w > 0 && h > 0) settings.frameSize = eng::Size(w, h);
    }
    return settings;
}
