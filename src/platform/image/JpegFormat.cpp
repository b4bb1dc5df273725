// JpegFormat: libjpeg(-turbo) decoding to RGBA and encoding from RGBA, with errors turned into return values.
//
// libjpeg reports fatal errors through a callback that must not return; it jumps back to the
// setjmp point of the function that started the work. Those functions keep only trivially
// destructible locals, so the jump never skips a destructor, and leave all C++ container and
// string work to the out-of-line helpers below, so no library state lives in registers across it.
#include "platform/image/JpegFormat.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include <algorithm>

#include "platform/image/ImageLimits.h"

namespace plat::jpeg {
namespace {

struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JumpOnError(j_common_ptr info) {
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->message);
    std::longjmp(trap->jump, 1);
}

// Warnings (for example a truncated file that still decodes) are not printed to stderr.
void IgnoreMessage(j_common_ptr, int) {}

jpeg_error_mgr* InstallTrap(ErrorTrap& trap) {
    jpeg_error_mgr* manager = jpeg_std_error(&trap.manager);
    manager->error_exit = JumpOnError;
    manager->emit_message = IgnoreMessage;
    trap.message[0] = '\0';
    return manager;
}

[[gnu::noinline]] void SetError(std::string& error, const char* message) {
    error = std::string("JPEG: ") + message;
}

// Memory the vector already holds is written over as it is: every pixel is decoded into.
[[gnu::noinline]] JSAMPLE* AllocatePixels(std::vector<eng::Rgba8>& pixels, size_t count) {
    pixels.resize(count);
    return reinterpret_cast<JSAMPLE*>(pixels.data());
}

// The decompressor over `bytes`, its header read. Called after the caller's setjmp: a fault jumps back
// there.
void StartReading(jpeg_decompress_struct& info, std::span<const uint8_t> bytes) {
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
}

// Ends a read that failed: the reason in `error`, the decompressor freed; false.
[[gnu::noinline]] bool FailReading(jpeg_decompress_struct& info, std::string& error, const char* message) {
    SetError(error, message);
    jpeg_destroy_decompress(&info);
    return false;
}

[[gnu::noinline]] void CopyEncoded(std::vector<uint8_t>& bytes, const unsigned char* buffer,
                                   unsigned long size) {
    bytes.assign(buffer, buffer + size);
}

}  // namespace

bool HasSignature(std::span<const uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool ReadSize(std::span<const uint8_t> bytes, uint32_t& width, uint32_t& height, std::string& error) {
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    info.err = InstallTrap(trap);
    if (setjmp(trap.jump)) return FailReading(info, error, trap.message);
    StartReading(info, bytes);
    width = info.image_width;
    height = info.image_height;
    jpeg_destroy_decompress(&info);
    return true;
}

bool Decode(std::span<const uint8_t> bytes, int& width, int& height, std::vector<eng::Rgba8>& pixels,
            std::string& error) {
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    info.err = InstallTrap(trap);
    if (setjmp(trap.jump)) return FailReading(info, error, trap.message);
    StartReading(info, bytes);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (!IsAcceptableImageSize(info.output_width, info.output_height))
        return FailReading(info, error, "image too large");
    JSAMPLE* rows = AllocatePixels(pixels, static_cast<size_t>(info.output_width) * info.output_height);
    const size_t rowBytes = static_cast<size_t>(info.output_width) * sizeof(eng::Rgba8);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rows + info.output_scanline * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool Encode(const eng::Texture2D& texture, int quality, std::vector<uint8_t>& bytes, std::string& error) {
    if (texture.Width() <= 0 || texture.Height() <= 0) {
        SetError(error, "empty texture");
        return false;
    }
    jpeg_compress_struct info{};
    ErrorTrap trap{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    info.err = InstallTrap(trap);
    if (setjmp(trap.jump)) {
        SetError(error, trap.message);
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(texture.Width());
    info.image_height = static_cast<JDIMENSION>(texture.Height());
    info.input_components = 4;
    info.in_color_space = texture.Order() == eng::PixelOrder::Bgrx ? JCS_EXT_BGRX : JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    // libjpeg only reads the rows, but its API takes them as non-const.
    auto* rows = const_cast<JSAMPLE*>(reinterpret_cast<const JSAMPLE*>(texture.GetPixels().data()));
    const size_t rowBytes = static_cast<size_t>(info.image_width) * sizeof(eng::Rgba8);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rows + info.next_scanline * rowBytes;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    CopyEncoded(bytes, buffer, size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

}  // namespace plat::jpeg
