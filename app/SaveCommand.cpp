#include "app/SaveCommand.h"

#include <fstream>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/JsonDocument.h"
#include "engine/resources/FileUtils.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/FileKeys.h"

namespace skyjoust {

namespace {

std::string savePath(const std::string& writableDir) {
    auto& files = eng::FileUtils::getInstance();
    if (!writableDir.empty()) files.setWritablePath(writableDir);
    return files.getWritablePath() + BagInfoLogic::SAVE_FILE;
}

}  // namespace

int SaveCommand::show(const std::string& writableDir, std::ostream& out, std::ostream& err) {
    std::string path = savePath(writableDir);
    if (!eng::FileUtils::getInstance().isFileExist(path)) {
        err << path << ": no save file\n";
        return 1;
    }
    eng::Bytes bytes = FileKeys::readDecrypted(path);
    rapidjson::Document doc;
    // Bounded in depth: each row is written back out by a writer that recurses.
    if (!eng::json::parse(doc, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ||
        !doc.IsArray()) {
        err << path << ": does not decrypt to a bag with this device identifier and script key\n";
        return 1;
    }
    out << "[";
    for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
        rapidjson::StringBuffer row;
        rapidjson::Writer<rapidjson::StringBuffer> writer(row);
        doc[i].Accept(writer);
        out << (i ? ",\n  " : "\n  ") << row.GetString();
    }
    out << "\n]\n";
    return 0;
}

int SaveCommand::import(const std::string& writableDir, const std::string& file, std::ostream& out,
                        std::ostream& err) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << file << ": cannot be read\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string path = savePath(writableDir);

    BagInfoLogic::destroyInstance();
    BagInfoLogic& bag = BagInfoLogic::getInstance();  // reads the current save, so a damaged one is kept aside
    int status = 0;
    if (!bag.readBagJson(text.str())) {
        err << file << ": not a bag (a JSON array: a header row, then one array per character)\n";
        status = 1;
    } else if (!bag.serialize()) {
        err << path << ": cannot be written\n";
        status = 1;
    } else {
        out << "wrote " << bag.bagInfos.size() << " characters to " << path << "\n";
    }
    BagInfoLogic::destroyInstance();
    return status;
}

}  // namespace skyjoust
