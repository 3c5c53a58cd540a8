/*
 * Turns a buffer of mono float samples into a complete Ogg Vorbis stream held in memory. Samples
 * go through libvorbis analysis into blocks, blocks through the bitrate layer into packets, and
 * packets through the Ogg stream into pages, whose bytes are appended to the result. The header
 * packets must enter the stream before the audio.
 */
#include "tools/assetgen/OggVorbis.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

namespace skyjoust {

namespace {

// FNV-1a: a stable serial number per file name.
int serialOf(const std::string& name) {
    unsigned h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Clearing the top bit keeps the serial non-negative once it becomes an int.
    return static_cast<int>(h & 0x7FFFFFFF);
}

void append(std::vector<unsigned char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<unsigned char> OggVorbis::encode(const std::vector<float>& samples, int rate, float quality,
                                             const std::string& name) {
    std::vector<unsigned char> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // One channel; if the encoder refuses the rate or quality, only info exists yet, so it alone
    // is cleared.
    if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", name.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serialOf(name));

    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    // Flushing forces out partly filled pages, so the audio starts on a fresh page, as Vorbis in
    // Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) append(out, page);

    // Feed the samples in blocks, then the end of the stream, draining pages as they fill.
    const size_t kBlock = 4096;
    bool finished = false;
    for (size_t at = 0; !finished;) {
        // 10000 samples give 4096, 4096, 1808, then 0; at never passes the size, so the
        // subtraction cannot wrap.
        size_t n = std::min(kBlock, samples.size() - at);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::memcpy(buffer[0], samples.data() + at, n * sizeof(float));
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            at += n;
        } else {
            // Writing zero samples marks the end, letting the loop below release the last blocks;
            // empty input comes straight here.
            vorbis_analysis_wrote(&dsp, 0);
            finished = true;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) append(out, page);
            }
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) append(out, page);

    // Released in reverse order of set-up, since dsp still refers to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace skyjoust
