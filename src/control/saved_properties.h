#pragma once

#include <array>
#include <string>

#include "tagdeck/RE3.h"
#include "tagv2/frame_ids.h"

namespace tagdeck::control {

// What a save writes, listed once for the save itself and for the rules of editing.

struct FrameProperty {
  tagv2::FrameId frame;
  std::string RE3::*property;
};

// The order in which a save sets the frames: also the frame order of the new tag.
inline constexpr std::array<FrameProperty, 12> kSaveOrder{{
    {tagv2::FrameId::Title, &RE3::TAGv2Title},
    {tagv2::FrameId::Album, &RE3::TAGv2Album},
    {tagv2::FrameId::Artist, &RE3::TAGv2Artist},
    {tagv2::FrameId::Genre, &RE3::TAGv2Genre},
    {tagv2::FrameId::Year, &RE3::TAGv2Created},
    {tagv2::FrameId::EncodedBy, &RE3::TAGv2EncodedBy},
    {tagv2::FrameId::Comment, &RE3::TAGv2Comment},
    {tagv2::FrameId::Track, &RE3::TAGv2Track},
    {tagv2::FrameId::OriginalArtist, &RE3::TAGv2OriginalArtist},
    {tagv2::FrameId::Composer, &RE3::TAGv2Composer},
    {tagv2::FrameId::Url, &RE3::TAGv2Url},
    {tagv2::FrameId::Copyright, &RE3::TAGv2Copyright},
}};

// The texts of the RE3v1 record, in its field order.
inline constexpr std::array kRecordTexts{&RE3::TAGv1Title, &RE3::TAGv1Artist, &RE3::TAGv1Album, &RE3::TAGv1Created,
                                         &RE3::TAGv1Comment};

// The genre byte comes from TAGv1Genre's character, else from TAGv1GenreIndex.
inline constexpr auto kGenreText = &RE3::TAGv1Genre;
inline constexpr auto kGenreIndex = &RE3::TAGv1GenreIndex;

}  // namespace tagdeck::control
