/*
 * Prints the save of a writable folder as JSON, or replaces it with a bag read from a plain JSON
 * file. Both commands get the path from savePath, which also sets the folder FileUtils uses from
 * then on. Showing decrypts the file directly, without the BagInfoLogic instance. Importing checks
 * the cell types first, then lets that instance read the bag and serialize it.
 */
#include "app/SaveCommand.h"

#include <fstream>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/JsonDocument.h"
#include "engine/base/JsonDocument.h"
#include "engine/resources/FileUtils.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/FileKeys.h"

namespace skyjoust {

namespace {

// An empty writableDir keeps the writable folder already set; any other value changes it for the
// whole process, beyond this call.
std::string savePath(const std::string& writableDir) {
    auto& files = eng::FileUtils::getInstance();
    if (!writableDir.empty()) files.setWritablePath(writableDir);
    return files.getWritablePath() + BagInfoLogic::SAVE_FILE;
}

// The first cell of a character row whose kind is not the column's, as "row N: what"; empty when every row
// holds integers and a string where the layout has them (a short row is whole: its missing cells read as 0).
std::string firstWrongCell(const std::string& text) {
    rapidjson::Document doc;
    // Text that is not a JSON array counts as having no wrong cell; import leaves its refusal to
    // readBagJson.
    if (!eng::json::parse(doc, text) || !doc.IsArray()) return {};
    const auto& layout = BagInfoLogic::rowLayout();
    // Row 0 is the header, so the check starts at 1 and the reported number is the index in the
    // array.
    for (rapidjson::SizeType i = 1; i < doc.Size(); ++i) {
        const rapidjson::Value& row = doc[i];
        if (!row.IsArray()) return "row " + std::to_string(i) + ": not an array of cells";
        for (size_t c = 0; c < layout.columnCount(); ++c) {
            const eng::json::ColumnInfo& column = layout.column(c);
            if (column.index >= row.Size()) continue;
            const rapidjson::Value& cell = row[column.index];
            bool isString = column.kind == eng::json::Kind::String;
            // IsInt holds only for whole numbers that fit an int: 7 passes, while 7.5, 3000000000
            // and null are reported.
            if (isString ? cell.IsString() : cell.IsInt()) continue;
            return "row " + std::to_string(i) + ": cell " + std::to_string(column.index) + " (" + column.name +
                   ") is not " + (isString ? "a string" : "an integer");
        }
    }
    return {};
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
    // The separator goes before each row, so no comma trails the last one.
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

    // An instance loaded earlier may belong to another folder; this must come after savePath has
    // set the folder to read from.
    BagInfoLogic::destroyInstance();
    BagInfoLogic& bag = BagInfoLogic::getInstance();  // reads the current save, so a damaged one is kept aside
    int status = 0;
    // Each step runs only if the one before passed, so serialize is reached only with a bag that
    // was accepted.
    std::string wrong = firstWrongCell(text.str());
    if (!wrong.empty()) {
        err << file << ": " << wrong << "\n";
        status = 1;
    } else if (!bag.readBagJson(text.str())) {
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
