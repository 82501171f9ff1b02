#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tagdeck/export.h"

namespace tagdeck {

struct Colour {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Colour&) const = default;
};

struct Font {
  std::string name;       // empty: the host's default font
  double points = 0;      // 0: default size
  int weight = 400;
  bool italic = false;
  int charset = 0;
};

struct Label {
  std::string name;
  std::string caption;    // as stored; "&&" shows as one "&"
  int32_t left = 0, top = 0, width = 0, height = 0;  // twips
  bool defaultColour = true;
  Colour textColour;
  Font font;
  int tabIndex = 0;
  bool visible = true;    // Label2 is a leftover of the form and is not drawn
};

struct Shape {
  std::string name;
  int32_t left = 0, top = 0, width = 0, height = 0;
  Colour fillColour;
  Colour borderColour;
  bool filled = false;    // false: a transparent fill, the background shows through
};

// The control's fixed face: a shape with four labels over a coloured background.
struct TAGDECK_API ControlDisplay {
  int32_t width = 0, height = 0;  // twips
  Colour background;
  Shape shape;
  std::vector<Label> labels;      // in creation order

  static ControlDisplay initial();  // as the control is created and first sized
  Label& label(const std::string& name);
  const Label& label(const std::string& name) const;
  // The control's resize handler: whatever the host asks, the face keeps its size.
  void resize(int32_t width, int32_t height);
};

// A caption as it shows: "&&" becomes "&", a single "&" (an access-key marker) vanishes.
TAGDECK_API std::string shownCaption(const std::string& caption);

// The display drawn as an SVG document, 1 px = 15 twips, the labels over the shape.
TAGDECK_API std::string drawSvg(const ControlDisplay& display);

}  // namespace tagdeck
