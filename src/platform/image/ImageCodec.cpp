// ImageCodec: picks the PNG or JPEG codec from the bytes and fills textures.
#include "platform/image/ImageCodec.h"

#include "platform/image/ImageLimits.h"
#include "platform/image/JpegFormat.h"
#include "platform/image/PngFormat.h"

namespace plat {
namespace {

// Routes image bytes to the png or jpeg functions and hands their result or failure text back to
// the caller. CheckHeader and Decode choose the codec by signature through DetectFormat, while the
// two encoders go straight to theirs. The codecs write failures to a local string, which SetError
// copies out, because the caller's error pointer may be null. Nothing is kept between calls.
void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

ImageFormat ImageCodec::DetectFormat(std::span<const uint8_t> bytes) {
    if (png::HasSignature(bytes)) return ImageFormat::Png;
    if (jpeg::HasSignature(bytes)) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

bool ImageCodec::CheckHeader(std::span<const uint8_t> bytes, ImageHeader& header, std::string* error) {
    // Checked before any parsing; in this case `header` keeps what the caller had in it.
    if (bytes.size() > MAX_IMAGE_BYTES) {
        SetError(error, ImageTooBigText(bytes.size()));
        return false;
    }
    std::string failure;
    bool read = false;
    // Clears the caller's old values, so unrecognised bytes leave Unknown with 0 x 0.
    header = {DetectFormat(bytes), 0, 0};
    switch (header.format) {
        case ImageFormat::Png:
            read = png::ReadSize(bytes, header.width, header.height, failure);
            break;
        case ImageFormat::Jpeg:
            read = jpeg::ReadSize(bytes, header.width, header.height, failure);
            break;
        case ImageFormat::Unknown:
            failure = "not a PNG or JPEG image";
            break;
    }
    // The size is judged only after a successful read, so a codec's own failure text is not
    // replaced by the size message.
    if (read && !IsAcceptableImageSize(header.width, header.height)) {
        failure = "image too large (" + std::to_string(header.width) + " x " + std::to_string(header.height) +
                  " pixels)";
        read = false;
    }
    if (!read) SetError(error, failure);
    return read;
}

bool ImageCodec::Decode(std::span<const uint8_t> bytes, eng::Texture2D& texture, std::string* error) {
    // After a successful decode this vector holds the texture's previous pixels and frees them on
    // return; a caller decoding many frames should use the other overload to reuse that memory.
    std::vector<eng::Rgba8> pixels;
    return Decode(bytes, texture, pixels, error);
}

bool ImageCodec::Decode(std::span<const uint8_t> bytes, eng::Texture2D& texture,
                        std::vector<eng::Rgba8>& pixels, std::string* error) {
    if (bytes.size() > MAX_IMAGE_BYTES) {
        SetError(error, ImageTooBigText(bytes.size()));
        return false;
    }
    int width = 0;
    int height = 0;
    std::string failure;
    bool decoded = false;
    switch (DetectFormat(bytes)) {
        case ImageFormat::Png:
            // `pixels` is written before the outcome is known, so its old content must not be
            // relied on after a failure.
            decoded = png::Decode(bytes, width, height, pixels, failure);
            break;
        case ImageFormat::Jpeg:
            decoded = jpeg::Decode(bytes, width, height, pixels, failure);
            break;
        case ImageFormat::Unknown:
            failure = "not a PNG or JPEG image";
            break;
    }
    if (!decoded) {
        SetError(error, failure);
        return false;
    }
    // The texture is first touched here, which is why the failures above leave it as it was.
    return texture.Exchange(width, height, pixels);
}

bool ImageCodec::EncodePng(const eng::Texture2D& texture, std::vector<uint8_t>& bytes, std::string* error) {
    std::string failure;
    if (png::Encode(texture, bytes, failure)) return true;
    SetError(error, failure);
    return false;
}

bool ImageCodec::EncodeJpeg(const eng::Texture2D& texture, int quality, std::vector<uint8_t>& bytes,
                            std::string* error) {
    std::string failure;
    if (jpeg::Encode(texture, quality, bytes, failure)) return true;
    SetError(error, failure);
    return false;
}

}  // namespace plat
