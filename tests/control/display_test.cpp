/*
 * Checks the control's fixed face: the initial background, border shape and four labels, and that
 * resize requests never change its size. Captions turn && into & and drop single ampersands, and
 * drawSvg escapes them and sizes the picture. The last test reads a song into an RE3 and draws its
 * display. It rasterizes the SVG with rsvg-convert and reads the pixels back through png_pixels.py
 * beside this source, so rsvg-convert and python3 must be on the path.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "support/byte_builders.h"
#include "support/temp_dir.h"
#include "tagdeck/RE3.h"
#include "tagdeck/display.h"

namespace tagdeck {
namespace {

TEST(Display, StartsWithTheFixedFace) {
  ControlDisplay display = ControlDisplay::initial();
  EXPECT_EQ(display.width, 2000);
  EXPECT_EQ(display.height, 480);
  EXPECT_EQ(display.background, (Colour{218, 232, 250}));
  EXPECT_EQ(display.shape.name, "Shape1");
  EXPECT_EQ(display.shape.width, 2000);
  EXPECT_EQ(display.shape.height, 480);
  EXPECT_EQ(display.shape.borderColour, (Colour{31, 81, 126}));
  EXPECT_EQ(display.shape.fillColour, (Colour{128, 128, 128}));

  struct Expected {
    const char* name;
    const char* caption;
    int32_t left, top, width, height;
    int tabIndex;
    Colour colour;
    double points;
    int weight;
    bool italic;
  };
  // The labels are listed in the order display.labels holds them. An entry with points 0 marks a
  // label with the default colour and no font, and its colour field is not checked.
  const Expected expected[] = {
      {"Label2", "Label2", 975, 225, 240, 90, 3, {}, 0, 400, false},
      {"Label3", "wav && mp3 info", 750, 0, 1365, 465, 1, {128, 128, 128}, 8.25, 400, false},
      {"Label1", "TagDeck", 75, 90, 570, 285, 0, {128, 128, 128}, 12, 700, false},
      {"Label4", "Velto", 450, 0, 1740, 465, 2, {170, 193, 227}, 20.25, 700, true},
  };
  ASSERT_EQ(display.labels.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const Label& label = display.labels[i];
    const Expected& e = expected[i];
    EXPECT_EQ(label.name, e.name);
    EXPECT_EQ(label.caption, e.caption);
    EXPECT_EQ((std::array{label.left, label.top, label.width, label.height}), (std::array{e.left, e.top, e.width, e.height}))
        << e.name;
    EXPECT_EQ(label.tabIndex, e.tabIndex) << e.name;
    if (e.points == 0) {
      EXPECT_TRUE(label.defaultColour);
      EXPECT_TRUE(label.font.name.empty());
      continue;
    }
    EXPECT_FALSE(label.defaultColour) << e.name;
    EXPECT_EQ(label.textColour, e.colour) << e.name;
    EXPECT_EQ(label.font.name, "Arial");
    EXPECT_EQ(label.font.points, e.points) << e.name;
    EXPECT_EQ(label.font.weight, e.weight) << e.name;
    EXPECT_EQ(label.font.italic, e.italic) << e.name;
    // Every label that has a font uses Arial with charset 238.
    EXPECT_EQ(label.font.charset, 238) << e.name;
  }
}

TEST(Display, KeepsItsSizeWhateverTheHostAsks) {
  ControlDisplay display = ControlDisplay::initial();
  // The requests include zero, negative and over-large sizes, and none moves the face or the shape
  // off 2000 by 480.
  for (auto [w, h] : {std::pair{100, 100}, {4000, 960}, {0, 0}, {-5, 70000}}) {
    display.resize(w, h);
    EXPECT_EQ(display.width, 2000);
    EXPECT_EQ(display.height, 480);
    EXPECT_EQ(display.shape.width, 2000);
    EXPECT_EQ(display.shape.height, 480);
  }
}

TEST(Display, CaptionsShowDoubledAmpersandsAsOne) {
  EXPECT_EQ(shownCaption("wav && mp3 info"), "wav & mp3 info");
  // A single & is dropped. In "&&&" the first pair gives one &, and the lone third is dropped, as
  // is a trailing one.
  EXPECT_EQ(shownCaption("AC&DC"), "ACDC");
  EXPECT_EQ(shownCaption("&&&"), "&");
  EXPECT_EQ(shownCaption("end&"), "end");
}

TEST(Display, TheSvgCarriesTheCaptionsAsSafeText) {
  ControlDisplay display = ControlDisplay::initial();
  std::string svg = drawSvg(display);
  EXPECT_NE(svg.find(">wav &amp; mp3 info</text>"), std::string::npos);
  EXPECT_NE(svg.find(">TagDeck</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Velto</text>"), std::string::npos);
  // Label2 exists in the layout but drawSvg leaves its caption out.
  EXPECT_EQ(svg.find(">Label2</text>"), std::string::npos);  // a leftover of the form, not drawn
  // Twips are divided by 15 for the outer size: 2000 / 15 = 133.333 and 480 / 15 = 32.
  EXPECT_NE(svg.find("width=\"133.333\" height=\"32\" viewBox=\"0 0 2000 480\""), std::string::npos);

  display.label("Label3").caption = "<a&&b> \"q\" \x01 \xC3\xA9 \xFF";
  svg = drawSvg(display);
  // &, <, > and " become entities, && still shows as one &, and the control byte and the invalid
  // byte each come out as the same three-byte sequence. The valid two-byte sequence passes through
  // unchanged.
  EXPECT_NE(svg.find(">&lt;a&amp;b&gt; &quot;q&quot; \xEF\xBF\xBD \xC3\xA9 \xEF\xBF\xBD</text>"), std::string::npos);
}

struct Image {
  int width = 0, height = 0;
  std::vector<Colour> pixels;
  // vector::at throws on a coordinate outside the image rather than reading past it.
  Colour at(int x, int y) const { return pixels.at(static_cast<std::size_t>(y * width + x)); }
};

std::string run(const std::string& command) {
  // pclose runs when the pointer goes out of scope; if popen fails the output is empty.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return {};
  std::string out;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
  return out;
}

Image renderedAt3x(const std::string& svg, const testing::TempDir& dir) {
  std::string svgPath = dir.file("badge.svg"), pngPath = dir.file("badge.png");
  {
    std::ofstream(svgPath) << svg;
  }
  // 400 by 96 is three times 133.333 by 32, so one pixel covers 2000 / 400 = 5 twips.
  std::string command = "rsvg-convert -w 400 -h 96 -o '" + pngPath + "' '" + svgPath + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  auto script = std::filesystem::path(__FILE__).parent_path() / "png_pixels.py";
  std::istringstream out(run("python3 '" + script.string() + "' '" + pngPath + "'"));
  Image image;
  // The script's output is read as width and height, then one r g b triple per pixel.
  out >> image.width >> image.height;
  for (int r, g, b; out >> r >> g >> b;) {
    image.pixels.push_back(Colour{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
  }
  return image;
}

bool near(Colour a, Colour b) {
  // Each channel may differ by up to 12, which allows for anti-aliased glyph edges.
  return std::abs(a.red - b.red) <= 12 && std::abs(a.green - b.green) <= 12 && std::abs(a.blue - b.blue) <= 12;
}

// Pixels of the image inside a box given in twips (the image is drawn 1 px = 5 twips).
int countNear(const Image& image, Colour colour, int left, int top, int right, int bottom) {
  int count = 0;
  // Twips divide by 5 into pixels, and the loops stop at the image edge, so a box reaching 2000
  // twips ends at x = 399.
  for (int y = top / 5; y < bottom / 5 && y < image.height; ++y) {
    for (int x = left / 5; x < right / 5 && x < image.width; ++x) count += near(image.at(x, y), colour);
  }
  return count;
}

TEST(Display, RendersTheBadgeWithItsColours) {
  testing::TempDir dir;
  // A 128-byte record: "TAG", then fields of 30, 30, 30, 4 and 30 bytes padded with spaces, then
  // the genre byte, 3 + 124 + 1. Only the artist, "Band", is set, and the SVG must show it as a
  // caption.
  testing::writeFile(dir.file("song.mp3"),
                     testing::concat({testing::mp3Audio(500), testing::bytesOf("TAG"), testing::field("", 30),
                                      testing::field("Band", 30), testing::field("", 30), testing::field("", 4),
                                      testing::field("", 30), testing::Bytes{17}}));
  RE3 control;
  control.ReadRE3(dir.file("song.mp3"));
  std::string svg = drawSvg(control.display());
  EXPECT_NE(svg.find(">Band</text>"), std::string::npos);

  Image image = renderedAt3x(svg, dir);
  ASSERT_EQ(image.width, 400);
  ASSERT_EQ(image.height, 96);
  const Colour background{218, 232, 250}, border{31, 81, 126}, grey{128, 128, 128};
  // Pixel (8, 48) is twips (40, 240): inside the border but left of Label1, which starts at 75.
  EXPECT_EQ(image.at(8, 48), background);  // inside the border, left of every label
  EXPECT_EQ(image.at(1, 48), border);      // left edge
  EXPECT_EQ(image.at(4, 1), border);       // top edge
  EXPECT_EQ(image.at(4, 94), border);      // bottom edge
  EXPECT_EQ(image.at(398, 80), border);    // right edge, below the captions
  // "TagDeck" in grey, where no other label reaches (twips 75-450 across, 90-375 down).
  EXPECT_GT(countNear(image, grey, 75, 90, 450, 375), 20);
  // "Velto" in its light blue right of "TagDeck".
  EXPECT_GT(countNear(image, Colour{170, 193, 227}, 650, 0, 2000, 465), 20);
}

}  // namespace
}  // namespace tagdeck
