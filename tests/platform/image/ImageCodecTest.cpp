// ImageCodec: real PNG fixtures decode top row first, PNG and JPEG round trips, and bad bytes fail cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/image/ImageCodec.h"
#include "platform/image/ImageLimits.h"

using eng::Rgba8;
using eng::Texture2D;
using plat::ImageCodec;
using plat::ImageFormat;

namespace {

// 3x2 RGB PNG written by Python's zlib/struct: red green blue / white black (10,20,30).
const std::vector<uint8_t> RGB_PNG{
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12, 0x16, 0xf1,
    0x4d, 0x00, 0x00, 0x00, 0x15, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xc0,
    0x00, 0xc1, 0xff, 0xff, 0x83, 0x68, 0x2e, 0x11, 0x39, 0x00, 0x45, 0x33, 0x06, 0x37, 0xd2, 0x39,
    0xf0, 0xf8, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// 2x1 palette PNG with a transparency chunk: (200,100,50) at alpha 128, then opaque (1,2,3).
const std::vector<uint8_t> PALETTE_PNG{
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0xc3, 0xfc, 0x8f, 0xb8, 0x00,
    0x00, 0x00, 0x06, 0x50, 0x4c, 0x54, 0x45, 0xc8, 0x64, 0x32, 0x01, 0x02, 0x03, 0xc4, 0xb1, 0x9d, 0xbe,
    0x00, 0x00, 0x00, 0x01, 0x74, 0x52, 0x4e, 0x53, 0x80, 0xad, 0x5e, 0x5b, 0x46, 0x00, 0x00, 0x00, 0x0b,
    0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x60, 0x60, 0x04, 0x00, 0x00, 0x04, 0x00, 0x02, 0x2c, 0xde,
    0x48, 0xad, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Smooth colour gradients (so JPEG stays close) in odd sizes (to catch row-stride mistakes); alpha varies
// widely.
Texture2D PatternTexture(int width, int height) {
    Texture2D texture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Dividing by width - 1 makes each ramp reach 255 at the last pixel: at width 17, x =
            // 16 gives 16 * 255 / 16 = 255. Both sides must therefore be at least 2, since a side
            // of 1 would divide by zero. Alpha wraps instead: (16, 8) gives 680 % 256 = 168.
            texture.SetPixel(x, y,
                             Rgba8{static_cast<uint8_t>(x * 255 / (width - 1)),
                                   static_cast<uint8_t>(y * 255 / (height - 1)),
                                   static_cast<uint8_t>((x + y) * 255 / (width + height - 2)),
                                   static_cast<uint8_t>((x * 37 + y * 11) % 256)});
        }
    }
    return texture;
}

// The byte channels are promoted to int before the subtraction, so a negative difference does not
// wrap. Alpha is left out, because JPEG does not carry it; callers check it separately.
int LargestChannelDifference(Rgba8 a, Rgba8 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

}  // namespace

TEST(ImageCodec, DecodesRealPngFixturesTopRowFirst) {
    struct Case {
        const char* name;
        // A reference, so a row borrows its fixture instead of copying it. The fixtures have
        // namespace scope and outlive the table.
        const std::vector<uint8_t>& bytes;
        int width;
        int height;
        std::vector<Rgba8> pixels;
    };
    // Pixels are listed row by row from the top, so in the 3 pixel wide image the fourth entry,
    // white, is (0, 1); a decoder that started at the bottom row would put it first. The RGB file
    // has no alpha, so its pixels are expected at 255.
    const Case cases[] = {
        {"rgb",
         RGB_PNG,
         3,
         2,
         {{255, 0, 0, 255},
          {0, 255, 0, 255},
          {0, 0, 255, 255},
          {255, 255, 255, 255},
          {0, 0, 0, 255},
          {10, 20, 30, 255}}},
        {"palette", PALETTE_PNG, 2, 1, {{200, 100, 50, 128}, {1, 2, 3, 255}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageCodec::DetectFormat(c.bytes), ImageFormat::Png);
        Texture2D texture;
        std::string error;
        // Stops the test here on failure, with the decoder's reason, since the size and pixel
        // checks below would say nothing about an image that was not decoded.
        ASSERT_TRUE(ImageCodec::Decode(c.bytes, texture, &error)) << error;
        EXPECT_EQ(texture.Width(), c.width);
        EXPECT_EQ(texture.Height(), c.height);
        EXPECT_EQ(texture.RgbaPixels(), c.pixels);
    }
}

TEST(ImageCodec, PngRoundTripIsExact) {
    Texture2D original = PatternTexture(17, 9);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ImageCodec::EncodePng(original, bytes));
    EXPECT_EQ(ImageCodec::DetectFormat(bytes), ImageFormat::Png);
    // Starts at 1x1 so that Decode has to replace the size as well as the pixels.
    Texture2D decoded(1, 1);
    ASSERT_TRUE(ImageCodec::Decode(bytes, decoded));
    EXPECT_EQ(decoded.Width(), 17);
    EXPECT_EQ(decoded.Height(), 9);
    // Compares alpha too. Pixel (16, 0) has red 255 at alpha 592 % 256 = 80, so a codec that
    // multiplied colour by alpha on the way would not give the same bytes back.
    EXPECT_EQ(decoded.RgbaPixels(), original.RgbaPixels());
}

TEST(ImageCodec, JpegRoundTripIsCloseAndOpaque) {
    Texture2D original = PatternTexture(33, 21);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ImageCodec::EncodeJpeg(original, 95, bytes));
    EXPECT_EQ(ImageCodec::DetectFormat(bytes), ImageFormat::Jpeg);
    Texture2D decoded;
    std::string error;
    ASSERT_TRUE(ImageCodec::Decode(bytes, decoded, &error)) << error;
    // The loops below read 33 x 21 pixels, so a wrong size ends the test here instead of failing
    // once for each pixel.
    ASSERT_EQ(decoded.Width(), 33);
    ASSERT_EQ(decoded.Height(), 21);
    int worst = 0;
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 33; ++x) {
            worst =
                std::max(worst, LargestChannelDifference(decoded.GetPixel(x, y), original.GetPixel(x, y)));
            // The source's alpha varies, but JPEG has no alpha channel, so each decoded pixel must
            // be filled in as opaque.
            EXPECT_EQ(decoded.GetPixel(x, y).a, 255);
        }
    }
    // JPEG is lossy even at quality 95. The limit is on the worst single channel of the whole
    // picture, not on an average, so one misplaced row or block is enough to break it.
    EXPECT_LE(worst, 16);
}

// A captured frame (X server order) encodes to the colours it shows, in both formats.
TEST(ImageCodec, FramesInTheXServersOrderEncodeTheirColours) {
    Texture2D frame;
    std::vector<Rgba8> captured(12 * 8, Rgba8{40, 160, 220, 0});  // B G R X: (220, 160, 40) shown
    ASSERT_TRUE(frame.Exchange(12, 8, captured, eng::PixelOrder::Bgrx));
    for (bool png : {true, false}) {
        SCOPED_TRACE(png ? "PNG" : "JPEG");
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(png ? ImageCodec::EncodePng(frame, bytes) : ImageCodec::EncodeJpeg(frame, 95, bytes));
        Texture2D decoded;
        ASSERT_TRUE(ImageCodec::Decode(bytes, decoded));
        // The frame is one flat colour, so PNG must match exactly and JPEG may be off by 3 at
        // most. Red and blue left in the captured order would differ by 220 - 40 = 180.
        EXPECT_LE(LargestChannelDifference(decoded.GetPixel(5, 4), {220, 160, 40, 255}), png ? 0 : 3);
        // The unused byte of the captured pixels is 0; taken for alpha, it would make the picture
        // fully transparent.
        EXPECT_EQ(decoded.GetPixel(5, 4).a, 255);
    }
}

// Frames decoded in turn through one spare buffer come out as a fresh decode does, whatever the spare
// held before (a larger frame, another picture); the spare takes the pixels the texture had.
TEST(ImageCodec, FramesDecodedThroughASpareBufferMatchFreshDecodes) {
    auto jpegOf = [](const Texture2D& picture) {
        std::vector<uint8_t> bytes;
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this lambda
        // returns the bytes.
        EXPECT_TRUE(ImageCodec::EncodeJpeg(picture, 90, bytes));
        return bytes;
    };
    Texture2D wide = PatternTexture(33, 21);
    // The same picture turned by 180 degrees: equal in size to the other one, so pixels left over
    // from it would not be given away by a wrong size.
    Texture2D flipped(33, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 33; ++x) flipped.SetPixel(x, y, wide.GetPixel(32 - x, 20 - y));
    // The order matters, because the spare trails the shown picture by one step. When the third
    // frame is decoded, the spare holds the 40 x 30 = 1200 pixels of the first, while the frame
    // needs only 33 x 21 = 693; the surplus must not show up in the result.
    const std::vector<uint8_t> frames[] = {jpegOf(PatternTexture(40, 30)), jpegOf(wide), jpegOf(flipped),
                                           jpegOf(wide)};
    Texture2D shown;
    std::vector<Rgba8> spare;
    for (const auto& frame : frames) {
        // A copy taken before the decode, to be compared with the spare afterwards. In the first
        // round the texture is still empty, so the spare must come back empty too.
        const std::vector<Rgba8> before = shown.RgbaPixels();
        std::string error;
        ASSERT_TRUE(ImageCodec::Decode(frame, shown, spare, &error)) << error;
        // A new texture decoded without a spare gives the reference. Comparing with the source
        // picture would not work, because JPEG changes the pixels.
        Texture2D fresh;
        ASSERT_TRUE(ImageCodec::Decode(frame, fresh));
        EXPECT_EQ(shown.Width(), fresh.Width());
        EXPECT_EQ(shown.RgbaPixels(), fresh.RgbaPixels());
        EXPECT_EQ(spare, before);
    }
    const uint64_t version = shown.Version();
    // The first third of a real JPEG keeps the correct opening bytes, so the failure comes in the
    // middle of decoding and not at format detection.
    const std::vector<uint8_t> cut(frames[1].begin(), frames[1].begin() + frames[1].size() / 3);
    ImageCodec::Decode(cut, shown, spare);
    EXPECT_EQ(shown.Version(), version) << "a broken frame replaced the one shown";
}

TEST(ImageCodec, JpegQualityIsClampedToOneToHundred) {
    Texture2D texture = PatternTexture(16, 16);
    auto encode = [&](int quality) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(ImageCodec::EncodeJpeg(texture, quality, bytes));
        return bytes;
    };
    // Comparing whole encoded files works because the same pixels at the same effective quality
    // give the same bytes. 0 and -20 are raised to 1, and 250 is lowered to 100.
    EXPECT_EQ(encode(0), encode(1));
    EXPECT_EQ(encode(-20), encode(1));
    EXPECT_EQ(encode(250), encode(100));
    // Shows that the quality has an effect at all: an encoder that ignored it would pass the three
    // comparisons above.
    EXPECT_LT(encode(1).size(), encode(100).size());
}

TEST(ImageCodec, BadBytesFailWithAReasonAndLeaveTheTextureAlone) {
    // The signature takes 8 bytes, the header chunk 25, and the length and type of the data chunk
    // 8, which makes 41. Cutting at 45 leaves a complete header but only 4 of the 21 data bytes.
    const std::vector<uint8_t> truncatedPng(RGB_PNG.begin(), RGB_PNG.begin() + 45);
    std::vector<uint8_t> corruptPng = RGB_PNG;
    // Offset 50 lies inside the compressed data, which starts at offset 41. Flipping all bits is
    // certain to change the byte, so the data no longer fits the chunk's checksum.
    corruptPng[50] ^= 0xFF;
    const std::vector<uint8_t> cases[] = {
        {},
        {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3, 4, 5},
        truncatedPng,
        corruptPng,
        {0xFF, 0xD8, 0xFF, 0x00, 0x13, 0x37, 0x42},
        {0xFF, 0xD8, 0xFF},
    };
    for (const auto& bytes : cases) {
        // The sizes (0, 11, 13, 45, 78, 7 and 3) all differ, so the size is enough to tell which
        // row failed. A new row should keep to this.
        SCOPED_TRACE(bytes.size());
        Texture2D texture(2, 2);
        // Set before the version is read, because SetPixel moves the version itself. The marker
        // pixel then shows whether a failed decode wrote anything into the texture.
        texture.SetPixel(0, 0, {1, 2, 3, 4});
        uint64_t version = texture.Version();
        std::string error;
        EXPECT_FALSE(ImageCodec::Decode(bytes, texture, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(texture.Version(), version);
        EXPECT_EQ(texture.Width(), 2);
        EXPECT_EQ(texture.GetPixel(0, 0), (Rgba8{1, 2, 3, 4}));
    }
}

TEST(ImageCodec, EncodedImagesOverSixteenMebibytesAreRefusedUnread) {
    std::vector<uint8_t> padded = RGB_PNG;
    // Fills up with zeros to exactly 16777216 bytes, the largest size still accepted; the single
    // byte added below takes it over the limit.
    padded.resize(plat::MAX_IMAGE_BYTES);  // bytes after the end chunk are not read
    Texture2D texture;
    std::string error;
    EXPECT_TRUE(ImageCodec::Decode(padded, texture, &error)) << error;
    EXPECT_EQ(texture.Width(), 3);
    padded.push_back(0);
    EXPECT_FALSE(ImageCodec::Decode(padded, texture, &error));
    // The message gives the actual size and the limit in bytes, so it has to be changed here
    // together with the constant or the wording.
    EXPECT_EQ(error, "image too big (16777217 bytes, limit 16777216)");
}

TEST(ImageCodec, EmptyTextureCannotBeEncoded) {
    // A default-constructed texture has no pixels. Both encoders must refuse it and not write a
    // file of size 0 x 0.
    Texture2D empty;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(ImageCodec::EncodePng(empty, bytes, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ImageCodec::EncodeJpeg(empty, 80, bytes, &error));
}
