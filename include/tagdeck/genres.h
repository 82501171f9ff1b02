#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tagdeck/export.h"

namespace tagdeck {

// The RE3v1 genre names, separated by "|"; a name's position is its genre code.
inline constexpr std::string_view GenreNames =
    "Blues|Classic Rock|Country|Dance|Disco|Funk|Grunge|Hip-Hop|Jazz|Metal|New Age|"
    "Oldies|Other|Pop|R&B|Rap|Reggae|Rock|Techno|Industrial|Alternative|Ska|Death Metal|"
    "Pranks|Soundtrack|Euro-Techno|Ambient|Trip Hop|Vocal|Jazz+Funk|Fusion|Trance|"
    "Classical|Instrumental|Acid|House|Game|Sound Clip|Gospel|Noise|Alt. Rock|Bass|Soul|"
    "Punk|Spacex|Meditative|Instrumental Pop|Instrumental Rock|Ethnic|Gothic|Darkwave|"
    "Techno-Industrial|Electronic|Pop-Folk|Eurodance|Dream|Southern Rock|Comedy|Cult|"
    "Gangsta Rap|Top 40|Christian Rap|Pop/Punk|Jungle|Native American|Cabaret|New Wave|"
    "Phychedelic|Rave|Showtunes|Trailer|Lo-Fi|Tribal|Acid Punk|Acid Jazz|Polka|Retro|"
    "Musical|Rock & Roll|Hard Rock|Folk|Folk/Rock|National Folk|Swing|Fast-Fusion|Bebob|"
    "Latin|Revival|Celtic|Blue Grass|Avantegarde|Gothic Rock|Progressive Rock|"
    "Psychedelic Rock|Symphonic Rock|Slow Rock|Big Band|Chorus|Easy Listening|Acoustic|"
    "Humour|Speech|Chanson|Opera|Chamber Music|Sonata|Symphony|Booty Bass|Primus|"
    "Porn Groove|Satire|Slow Jam|Club|Tango|Samba|Folklore|Ballad|power Ballad|"
    "Rhythmic Soul|Freestyle|Duet|Punk Rock|Drum Solo|A Capella|Euro-House|Dance Hall|"
    "Goa|Drum & Bass|Club-House|Hardcore|Terror|indie|Brit Pop|Negerpunk|Polsk Punk|Beat|"
    "Christian Gangsta Rap|Heavy Metal|Black Metal|Crossover|Comteporary Christian|"
    "Christian Rock|Merengue|Salsa|Trash Metal|Anime|JPop|Synth Pop";

inline constexpr int kGenreCount = 148;

// The name of a genre code; empty for the codes 148-255 and anything else.
TAGDECK_API std::string genreName(int code);
// The code of a genre name, compared without regard to letter case.
TAGDECK_API std::optional<int> genreCode(std::string_view name);

// The RE3v1 genre is stored as one byte, and the control's TAGv1Genre text names it by the
// code-page character of that byte: the TAGv1Genre text that stores genre code `code`.
TAGDECK_API std::string genreText(uint8_t code);

}  // namespace tagdeck
