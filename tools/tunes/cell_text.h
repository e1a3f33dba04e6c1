#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The tracker notation of one cell: "C#4 3 48 A04", with "---", "..", "..."
// for empty fields and "off" for a key-off.
namespace tunes {

// "C-4" -> 49, "C#4"/"Db4" -> 50, "off" -> 97, "---" -> 0; nullopt if not a note.
std::optional<std::uint8_t> parseNote(const std::string& text);

// "A04" -> {0x0A, 0x04}; letters past F continue (G = 16 ...); nullopt if malformed.
struct Effect {
    std::uint8_t type = 0;
    std::uint8_t param = 0;
};
std::optional<Effect> parseEffect(const std::string& text);

std::string noteName(int note);

} // namespace tunes
