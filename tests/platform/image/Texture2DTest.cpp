// Texture2D: pixel access by (x, y) from the top-left, size checks, and a version that moves with every
// change.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/render/Texture2D.h"

using eng::Rgba8;
using eng::Texture2D;

TEST(Texture2D, PixelsAreRowMajorFromTheTopLeftAndOutsideReadsAsTransparent) {
    Texture2D texture(3, 2);
    EXPECT_EQ(texture.GetPixels().size(), 6u);
    // A new texture starts out as transparent black, with no need to fill it first.
    EXPECT_EQ(texture.GetPixel(2, 1), Rgba8{});
    texture.SetPixel(2, 0, {9, 8, 7, 6});
    texture.SetPixel(0, 1, {1, 2, 3, 4});
    // The index is y * width + x, so at width 3 the pixel (2, 0) is at 2 and (0, 1) at 3.
    EXPECT_EQ(texture.GetPixels()[2], (Rgba8{9, 8, 7, 6}));
    EXPECT_EQ(texture.GetPixels()[3], (Rgba8{1, 2, 3, 4}));
    // (3, 0) is the telling one: 0 * 3 + 3 = 3 is a real index, that of (0, 1), which holds {1, 2,
    // 3, 4}. Bounds must therefore be checked on x and y separately; checking the index alone
    // would return that neighbour.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}}) {
        EXPECT_EQ(texture.GetPixel(x, y), Rgba8{});
        texture.SetPixel(x, y, {255, 255, 255, 255});
    }
    EXPECT_EQ(texture.GetPixels()[0], Rgba8{});
}

TEST(Texture2D, VersionMovesOnEveryChangeOnly) {
    Texture2D texture(2, 2);
    uint64_t version = texture.Version();
    texture.SetPixel(1, 1, {1, 1, 1, 1});
    EXPECT_GT(texture.Version(), version);

    // The version is read again before each step, so that each change is measured by itself and
    // cannot pass on the strength of an earlier one.
    version = texture.Version();
    EXPECT_TRUE(texture.SetPixels(std::vector<Rgba8>(4, Rgba8{5, 5, 5, 5})));
    EXPECT_GT(texture.Version(), version);

    version = texture.Version();
    // Three pixels do not fill a 2x2 texture, so the call is refused as a whole; the check of (0,
    // 0) below shows that the old pixels stayed.
    EXPECT_FALSE(texture.SetPixels(std::vector<Rgba8>(3)));
    texture.SetPixel(5, 5, {});
    texture.GetPixel(0, 0);
    EXPECT_EQ(texture.Version(), version) << "refused or outside changes leave the version alone";
    EXPECT_EQ(texture.GetPixel(0, 0), (Rgba8{5, 5, 5, 5}));

    // 4x1 needs the same four pixels as 2x2, yet the old {5, 5, 5, 5} values must be gone
    // afterwards: resizing clears, even when the storage would fit as it is.
    texture.Resize(4, 1);
    EXPECT_GT(texture.Version(), version);
    EXPECT_EQ(texture.Width(), 4);
    EXPECT_EQ(texture.Height(), 1);
    EXPECT_EQ(texture.RgbaPixels(), std::vector<Rgba8>(4));
}

TEST(Texture2D, NegativeSizesCountAsEmpty) {
    // One negative side is enough to empty the texture, although the other is 5; the same goes for
    // Resize below.
    Texture2D texture(-3, 5);
    EXPECT_EQ(texture.Width(), 0);
    EXPECT_TRUE(texture.GetPixels().empty());
    texture.Resize(2, -1);
    EXPECT_EQ(texture.Height(), 0);
    EXPECT_TRUE(texture.GetPixels().empty());
}

// A captured window's pixels come in the X server's order (B, G, R, unused): read and written as
// RGBA through the texture, opaque whatever the unused byte holds, until pixels in RGBA replace them.
TEST(Texture2D, PixelsInTheXServersOrderReadAsOpaqueRgba) {
    Texture2D texture;
    std::vector<Rgba8> captured = {{30, 20, 10, 0}, {0, 0, 255, 7}};  // B G R X
    ASSERT_TRUE(texture.Exchange(2, 1, captured, eng::PixelOrder::Bgrx));
    EXPECT_TRUE(texture.KnownOpaque());
    EXPECT_EQ(texture.GetPixel(0, 0), (Rgba8{10, 20, 30, 255}));
    // Stored as B = 0, G = 0, R = 255 with 7 in the unused byte. Reading swaps red and blue and
    // replaces the 7 with 255.
    EXPECT_EQ(texture.GetPixel(1, 0), (Rgba8{255, 0, 0, 255}));
    texture.SetPixel(0, 0, {1, 2, 3, 255});
    EXPECT_EQ(texture.GetPixels()[0], (Rgba8{3, 2, 1, 255})) << "stored in the texture's own order";
    EXPECT_EQ(texture.RgbaPixels(), (std::vector<Rgba8>{{1, 2, 3, 255}, {255, 0, 0, 255}}));

    std::vector<Rgba8> rgba = {{5, 6, 7, 128}, {8, 9, 10, 0}};
    // Without an order argument the pixels are taken as RGBA. The texture must drop the earlier
    // order and its opaque state along with the old pixels, or the alphas 128 and 0 would be lost.
    ASSERT_TRUE(texture.Exchange(2, 1, rgba));
    EXPECT_FALSE(texture.KnownOpaque());
    EXPECT_EQ(texture.GetPixel(0, 0), (Rgba8{5, 6, 7, 128}));
    // In RGBA order the stored pixels and the converted ones are the same, so no swap may be left
    // over from the captured frame.
    EXPECT_TRUE(std::ranges::equal(texture.RgbaPixels(), texture.GetPixels()));
}

TEST(Texture2D, SharedPixelsAreShownInPlaceHeldUntilReplacedAndCopiedBeforeAnEdit) {
    auto frame = std::shared_ptr<Rgba8[]>(new Rgba8[2]{{30, 20, 10, 0}, {0, 0, 255, 0}});  // B G R X
    Texture2D texture;
    // A null pointer is refused even though the size is valid. The version is read only after this
    // call, so the next check measures the successful Share alone.
    ASSERT_FALSE(texture.Share(2, 1, nullptr, eng::PixelOrder::Bgrx));
    const uint64_t version = texture.Version();
    ASSERT_TRUE(texture.Share(2, 1, frame, eng::PixelOrder::Bgrx));
    EXPECT_GT(texture.Version(), version);
    EXPECT_EQ(texture.GetPixels().data(), frame.get()) << "shown from the owner's memory, not a copy";
    EXPECT_EQ(texture.GetPixel(1, 0), (Rgba8{255, 0, 0, 255}));
    // One reference is the test's own, the other the texture's.
    EXPECT_EQ(frame.use_count(), 2) << "the texture holds the memory while it shows it";

    // The first edit makes the texture copy the whole frame into its own storage, in which only
    // (0, 0) changes; (1, 0) keeps its colour. Once it has the copy, the texture lets go of the
    // shared memory, so the count falls to 1.
    texture.SetPixel(0, 0, {1, 2, 3, 255});
    EXPECT_EQ(frame[0], (Rgba8{30, 20, 10, 0})) << "an edit never writes into shared memory";
    EXPECT_EQ(texture.GetPixel(0, 0), (Rgba8{1, 2, 3, 255}));
    EXPECT_EQ(texture.GetPixel(1, 0), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(frame.use_count(), 1);

    // Shared once more, because the edit above already released the frame. This time Exchange has
    // to release it.
    ASSERT_TRUE(texture.Share(2, 1, frame, eng::PixelOrder::Bgrx));
    std::vector<Rgba8> next = {{1, 1, 1, 1}, {2, 2, 2, 2}};
    ASSERT_TRUE(texture.Exchange(2, 1, next));
    EXPECT_EQ(frame.use_count(), 1) << "replaced pixels let the shared memory go";
    EXPECT_EQ(texture.GetPixel(1, 0), (Rgba8{2, 2, 2, 2}));
}
