#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tagdeck::platform {

enum class ByteOrder { LittleEndian, BigEndian };

// The order a byte-order mark (FF FE or FE FF) at the start of bytes gives; none without one.
std::optional<ByteOrder> byteOrderMark(std::string_view bytes);

// The length of the UTF-16 string at the start of bytes, its terminator (two zero bytes on
// an even offset) included; none when there is no such terminator.
std::optional<std::size_t> utf16StringLength(std::span<const uint8_t> bytes);

// UTF-16 bytes as UTF-8 text, up to a terminator or the end. The order is the mark's, or
// fallback's without a mark. None for bytes that are not UTF-16: no order, a lone
// surrogate, a byte left over.
std::optional<std::string> decodeUtf16(std::string_view bytes, std::optional<ByteOrder> fallback = std::nullopt);

// FF FE, the UTF-16LE units of the text, then the terminator 00 00; a malformed UTF-8
// sequence becomes U+FFFD.
std::string utf16WithMark(std::string_view text);

}  // namespace tagdeck::platform
