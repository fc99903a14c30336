/*
 * Checks the tray icon drawing by rendering images in memory and measuring their pixels, so no
 * tray and no reference picture is needed. Two helpers reduce an image to one number, the painted
 * pixels in a region or the mean lightness of what is painted, and the tests compare those numbers
 * across levels, sizes and panel colours. Other tests pin the plain mappings: level to wave count,
 * tray colours to a dark or light panel, and symbol with level to a theme icon name. The last test
 * ties those names to the SVG files in the source tree.
 */
#include "platform/qt/StatusIconArtwork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// How many pixels of a row band are visibly painted.
int paintedPixels(const QImage& image, int fromRow, int toRow, int fromColumn = 0, int toColumn = -1) {
    // A negative end column means the full width. Both ends are exclusive: rows 0 to 26 from
    // column 18 of a 32 pixel image cover 26 rows of 14 pixels.
    if (toColumn < 0) toColumn = image.width();
    int count = 0;
    for (int y = fromRow; y < toRow; ++y) {
        for (int x = fromColumn; x < toColumn; ++x) {
            // Alpha runs from 0 to 255, so faint antialiased edges up to 60 do not count as
            // painted.
            if (qAlpha(image.pixel(x, y)) > 60) ++count;
        }
    }
    return count;
}

// Mean lightness of the painted pixels.
int meanLightness(const QImage& image) {
    long sum = 0;
    long count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = QColor::fromRgba(image.pixel(x, y));
            if (colour.alpha() > 60) {
                sum += colour.lightness();
                ++count;
            }
        }
    }
    // -1 lies outside the 0 to 255 range of lightness and avoids dividing by zero when nothing is
    // painted.
    return count == 0 ? -1 : static_cast<int>(sum / count);
}

TEST(StatusIconArtwork, WavesFollowTheLevel) {
    // Both sides of each boundary are listed: 0 alone has no wave, and a new wave starts at 1, 34
    // and 67.
    const std::vector<std::pair<std::int64_t, int>> cases{{0, 0},  {1, 1},  {33, 1}, {34, 2},
                                                          {66, 2}, {67, 3}, {100, 3}};
    for (const auto& [level, waves] : cases) EXPECT_EQ(StatusIconArtwork::waveCount(level), waves) << level;
}

TEST(StatusIconArtwork, SizesAreClampedToTraySlots) {
    const StatusIconLook look{"speaker.wave.2.fill", 50, true, false};
    for (const auto& [asked, made] :
         std::vector<std::pair<int, int>>{{8, 16}, {16, 16}, {22, 22}, {48, 48}, {96, 48}}) {
        const QImage image = StatusIconArtwork::render(look, asked);
        EXPECT_EQ(image.size(), QSize(made, made)) << asked;
    }
}

TEST(StatusIconArtwork, LevelBarFillsInProportion) {
    for (const int size : {16, 24, 48}) {
        SCOPED_TRACE(size);
        // The bar takes the rows from 13/16 of the height down, truncated: row 13 of 16, 19 of 24
        // and 39 of 48.
        const int barTop = size * 13 / 16;
        auto bar = [&](std::int64_t level) {
            const QImage image = StatusIconArtwork::render({"speaker.wave.2.fill", level, true, false}, size);
            // Accent pixels only: blue clearly above red.
            int count = 0;
            for (int y = barTop; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const QColor c = QColor::fromRgba(image.pixel(x, y));
                    // The margin of 40 leaves out black, grey and white pixels, whose red and blue
                    // are about equal.
                    if (c.alpha() > 100 && c.blue() > c.red() + 40) ++count;
                }
            }
            return count;
        };
        EXPECT_EQ(bar(0), 0);
        EXPECT_GT(bar(50), 0);
        // At size 16 only three rows are counted, so rounding to whole pixels shifts the ratio;
        // 1.5 to 2.5 passes. The cast keeps the fraction that integer division would drop.
        EXPECT_NEAR(static_cast<double>(bar(100)) / bar(50), 2.0, 0.5);
    }
}

TEST(StatusIconArtwork, ReadableOnLightAndDarkPanelsAndGreyWhenOff) {
    const QImage light = StatusIconArtwork::render({"speaker.wave.2.fill", 70, true, false}, 22);
    const QImage dark = StatusIconArtwork::render({"speaker.wave.2.fill", 70, true, true}, 22);
    // The mean takes in the level bar as well as the glyph, so the limits are well short of pure
    // black at 0 and pure white at 255.
    EXPECT_LT(meanLightness(light), 80);
    EXPECT_GT(meanLightness(dark), 170);
    const StatusIconLook off{"speaker.fill", 70, false, false};
    // Only the order of the two alphas is fixed, not their values: the glyph of a look that is off
    // is more transparent than that of a default look.
    EXPECT_LT(StatusIconArtwork::glyphColour(off).alpha(), StatusIconArtwork::glyphColour({}).alpha());
    // Off shows no waves: the right half above the bar stays empty.
    const QImage offImage = StatusIconArtwork::render(off, 32);
    // Row 26 is where the bar starts at this size, 32 * 13 / 16, and column 18 lies just right of
    // the centre.
    EXPECT_EQ(paintedPixels(offImage, 0, 26, 18), 0);
    const QImage muted = StatusIconArtwork::render({"speaker.slash.fill", 70, true, false}, 32);
    EXPECT_GT(paintedPixels(muted, 0, 26, 18), 0);  // the cross
}

// A light glyph unless the tray says its text is dark: a black glyph on an
// unknown panel is what vanished on dark ones.
TEST(StatusIconArtwork, GlyphFollowsTheTraysTextColour) {
    struct Case {
        std::optional<int> foreground;
        std::optional<int> background;
        bool dark;
    };
    // The two hints pull opposite ways: a text value of 128 or more means a dark panel, a
    // background value of 128 or more a light one.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, true},
        {255, std::nullopt, true},
        {128, std::nullopt, true},
        {127, std::nullopt, false},
        {0, std::nullopt, false},
        {std::nullopt, 0x35, true},  // XFCE's dark panel
        {std::nullopt, 127, true},
        {std::nullopt, 128, false},
        {std::nullopt, 0xdc, false},  // a light GTK tray
        {230, 0xdc, true},            // what the tray says wins over its pixels
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatusIconArtwork::darkPanel(c.foreground, c.background), c.dark)
            << c.foreground.value_or(-1) << " " << c.background.value_or(-1);
    }
    const QImage onXfce =
        StatusIconArtwork::render({"speaker.wave.2.fill", 70, true, StatusIconArtwork::darkPanel({})}, 22);
    EXPECT_GT(meanLightness(onXfce), 170);
}

TEST(StatusIconArtwork, ThemedNameFollowsTheWaves) {
    struct Case {
        std::string symbol;
        std::int64_t level;
        bool enabled;
        std::string name;
    };
    // Wave counts 0 to 3 give muted, low, medium and high. The slash symbol wins over a level of
    // 80, while being off does not change the name: 50 is still medium.
    const std::vector<Case> cases{
        {"speaker.wave.2.fill", 0, true, "audio-volume-muted-symbolic"},
        {"speaker.wave.2.fill", 1, true, "audio-volume-low-symbolic"},
        {"speaker.wave.2.fill", 33, true, "audio-volume-low-symbolic"},
        {"speaker.wave.2.fill", 34, true, "audio-volume-medium-symbolic"},
        {"speaker.wave.2.fill", 67, true, "audio-volume-high-symbolic"},
        {"speaker.slash.fill", 80, true, "audio-volume-muted-symbolic"},
        {"speaker.fill", 50, false, "audio-volume-medium-symbolic"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatusIconArtwork::themeIconName({c.symbol, c.level, c.enabled, true}), c.name)
            << c.symbol << " " << c.level;
    }
}

// The overlay is the level bar and nothing else: the themed icon beneath shows the speaker.
TEST(StatusIconArtwork, OverlayIsTheLevelBarAlone) {
    for (const int size : {16, 24, 48}) {
        SCOPED_TRACE(size);
        const QImage overlay = StatusIconArtwork::renderLevelOverlay({"speaker.wave.2.fill", 60, true, true}, size);
        const int barTop = size * 13 / 16;
        EXPECT_EQ(paintedPixels(overlay, 0, barTop), 0);
        EXPECT_GT(paintedPixels(overlay, barTop, size), 0);
        const QImage full = StatusIconArtwork::render({"speaker.wave.2.fill", 60, true, true}, size);
        // Below the speaker's antialiased edge the two draw the same bar.
        const int below = (size * 27 + 31) / 32;
        // The first compared row is 27/32 of the height rounded up: 14, 21 and 41 for the three
        // sizes, one or two rows below the top of the bar.
        EXPECT_EQ(overlay.copy(0, below, size, size - below), full.copy(0, below, size, size - below));
    }
}

// Every name the item can give is shipped in our own icon tree.
TEST(StatusIconArtwork, EveryThemedNameIsShipped) {
    // Three levels up from this directory is the root of the source tree, so the sources must
    // still be at their compile-time path when the test runs.
    const auto icons = std::filesystem::path(__FILE__).parent_path() / "../../../data/icons/hicolor";
    EXPECT_TRUE(std::filesystem::exists(icons / "index.theme"));
    // These levels have 0, 1, 2 and 3 waves, so each of the four volume names comes up.
    for (const std::int64_t level : {0, 20, 50, 90}) {
        for (const char* symbol : {"speaker.wave.2.fill", "speaker.slash.fill"}) {
            const std::string name = StatusIconArtwork::themeIconName({symbol, level, true, true});
            EXPECT_TRUE(std::filesystem::exists(icons / "scalable/status" / (name + ".svg"))) << name;
        }
    }
}

}  // namespace
}  // namespace kelvane
