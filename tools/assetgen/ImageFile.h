// Writes pictures and text files, only when their bytes change, through a temporary file and a rename so
// that two builds sharing the asset folder never see a half-written file.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace skyjoust {

class ImageFile {
public:
    // Root folder every relative path is written under (the asset folder).
    static void setRoot(const std::string& root);
    static const std::string& root();

    static bool writePng(const std::string& relPath, const Canvas& c);
    // Opaque JPEG of the picture laid over black.
    static bool writeJpg(const std::string& relPath, const Canvas& c, int quality = 92);
    static bool writeText(const std::string& relPath, const std::string& text);
    static bool writeBytes(const std::string& relPath, const std::vector<unsigned char>& bytes);
    // A picture outside the asset folder (the contact sheet), PNG or JPEG by the name's ending; not listed in
    // written().
    static bool writePictureTo(const std::string& path, const Canvas& c);
    // Every relative path written so far, in order (printed for the ignore list and the manifest).
    static const std::vector<std::string>& written();

private:
    static bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes);
    static bool encodePng(const Canvas& c, std::vector<unsigned char>& bytes);
    static bool encodeJpg(const Canvas& c, int quality, std::vector<unsigned char>& bytes);
};

}  // namespace skyjoust
