#include "tagdeck/display.h"

#include <stdexcept>

#include "platform/utf8.h"

namespace tagdeck {
namespace {

constexpr int32_t kControlWidth = 2000;
constexpr int32_t kControlHeight = 480;
constexpr int32_t kTwipsPerPixel = 15;
constexpr int32_t kTwipsPerPoint = 20;
constexpr int kCentralEuropeanCharset = 238;
constexpr Colour kBackground{218, 232, 250};
constexpr Colour kGrey{128, 128, 128};

Font arial(double points, int weight, bool italic = false) {
  return Font{"Arial", points, weight, italic, kCentralEuropeanCharset};
}

Label makeLabel(std::string name, std::string caption, int32_t left, int32_t top, int32_t width, int32_t height,
                int tabIndex) {
  Label label;
  label.name = std::move(name);
  label.caption = std::move(caption);
  label.left = left;
  label.top = top;
  label.width = width;
  label.height = height;
  label.tabIndex = tabIndex;
  return label;
}

void colourLabel(Label& label, Colour colour, Font font) {
  label.defaultColour = false;
  label.textColour = colour;
  label.font = std::move(font);
}

// A twip count in pixels with up to three decimals: "133.333".
std::string pixelsText(int32_t twips) {
  int64_t thousandths = int64_t{twips} * 1000 / kTwipsPerPixel;
  std::string text = std::to_string(thousandths / 1000);
  int64_t fraction = thousandths % 1000;
  if (fraction < 0) fraction = -fraction;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    digits.insert(0, 3 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}

std::string rgb(Colour c) {
  return "rgb(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ")";
}

// Text as XML character data: markup escaped, and what XML cannot carry (control
// characters, malformed UTF-8) shown as the replacement character.
std::string xmlText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    const char32_t cp = platform::decodeUtf8(text, i).value_or(0);
    const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp != 0xFFFE && cp != 0xFFFF);
    if (!allowed) {
      out += "\xEF\xBF\xBD";
    } else if (cp == '&') {
      out += "&amp;";
    } else if (cp == '<') {
      out += "&lt;";
    } else if (cp == '>') {
      out += "&gt;";
    } else if (cp == '"') {
      out += "&quot;";
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

std::string labelSvg(const Label& label) {
  const Font& font = label.font;
  int32_t size = static_cast<int32_t>((font.points > 0 ? font.points : 8.25) * kTwipsPerPoint + 0.5);
  std::string family = font.name.empty() ? "sans-serif" : xmlText(font.name) + ", sans-serif";
  Colour colour = label.defaultColour ? Colour{0, 0, 0} : label.textColour;
  // Captions are not clipped to their boxes: "TagDeck" is wider than its label, and a caption
  // must show whole. The control's own edge still clips them.
  return "<text id=\"" + xmlText(label.name) + "\" x=\"" + std::to_string(label.left) + "\" y=\"" +
         std::to_string(label.top + size * 905 / 1000) + "\" font-family=\"" + family + "\" font-size=\"" +
         std::to_string(size) + "\" font-weight=\"" + std::to_string(font.weight) + "\" font-style=\"" +
         (font.italic ? "italic" : "normal") + "\" fill=\"" + rgb(colour) + "\" xml:space=\"preserve\">" +
         xmlText(shownCaption(label.caption)) + "</text>\n";
}

std::string shapeSvg(const Shape& shape) {
  // A one-pixel (15-twip) border centred half a pixel inside the shape's box, so it stays sharp.
  static_assert(kTwipsPerPixel == 15);
  return "<rect id=\"" + xmlText(shape.name) + "\" x=\"" + std::to_string(shape.left + 7) + ".5\" y=\"" +
         std::to_string(shape.top + 7) + ".5\" width=\"" + std::to_string(shape.width - kTwipsPerPixel) +
         "\" height=\"" + std::to_string(shape.height - kTwipsPerPixel) + "\" fill=\"" +
         (shape.filled ? rgb(shape.fillColour) : "none") + "\" stroke=\"" + rgb(shape.borderColour) +
         "\" stroke-width=\"" + std::to_string(kTwipsPerPixel) + "\"/>\n";
}

}  // namespace

ControlDisplay ControlDisplay::initial() {
  ControlDisplay display;
  display.background = kBackground;
  display.shape.name = "Shape1";
  display.shape.height = kControlHeight;
  // The dark blue is the outline; the grey fill colour is stored but the fill is transparent.
  display.shape.borderColour = Colour{31, 81, 126};
  display.shape.fillColour = kGrey;
  display.shape.filled = false;

  Label label2 = makeLabel("Label2", "Label2", 975, 225, 240, 90, 3);
  label2.visible = false;
  Label label3 = makeLabel("Label3", "wav && mp3 info", 750, 0, 1365, 465, 1);
  colourLabel(label3, kGrey, arial(8.25, 400));
  Label label1 = makeLabel("Label1", "TagDeck", 75, 90, 570, 285, 0);
  colourLabel(label1, kGrey, arial(12, 700));
  Label label4 = makeLabel("Label4", "Velto", 450, 0, 1740, 465, 2);
  colourLabel(label4, Colour{170, 193, 227}, arial(20.25, 700, true));
  // Creation order; Shape1 was made between Label3 and Label1.
  display.labels = {label2, label3, label1, label4};

  // The host sizes the control once as it places it.
  display.resize(0, 0);
  return display;
}

Label& ControlDisplay::label(const std::string& name) {
  return const_cast<Label&>(static_cast<const ControlDisplay&>(*this).label(name));
}

const Label& ControlDisplay::label(const std::string& name) const {
  for (const auto& label : labels) {
    if (label.name == name) return label;
  }
  throw std::out_of_range("no label named " + name);
}

void ControlDisplay::resize(int32_t, int32_t) {
  width = kControlWidth;
  height = kControlHeight;
  shape.width = kControlWidth;
  shape.height = kControlHeight;
}

std::string shownCaption(const std::string& caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      shown += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      shown += '&';
      ++i;
    }
  }
  return shown;
}

std::string drawSvg(const ControlDisplay& display) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + pixelsText(display.width) + "\" height=\"" +
         pixelsText(display.height) + "\" viewBox=\"0 0 " + std::to_string(display.width) + " " +
         std::to_string(display.height) + "\">\n";
  svg += "<rect width=\"" + std::to_string(display.width) + "\" height=\"" + std::to_string(display.height) +
         "\" fill=\"" + rgb(display.background) + "\"/>\n";
  svg += shapeSvg(display.shape);
  // Back to front: the last label created lies lowest, so the pale "Velto" stays behind the texts.
  for (auto label = display.labels.rbegin(); label != display.labels.rend(); ++label) {
    if (label->visible) svg += labelSvg(*label);
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace tagdeck
