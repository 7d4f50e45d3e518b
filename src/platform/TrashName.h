#pragma once

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

// The name an item takes in a Trash, the same for the user's own moves and
// the administrator step's mover, so this needs nothing but the C++
// library.
namespace TrashName {

// Whether `text` is well-formed UTF-8: no stray continuation byte, no
// sequence cut short, overlong, a surrogate or beyond U+10FFFF.
[[nodiscard]] inline bool isUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        unsigned char low = 0x80; // the range of the byte after the lead
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else if (lead >= 0x80) {
            return false;
        }
        if (length > text.size() - i)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

// The name on the `attempt`th try (1 for the first): the item's own, then
// followed by a space and the number. Where its restore entry's name
// ("<name>.trashinfo") would not fit, the name is cut and always carries
// its number, so it never stands for the whole one: between characters
// when it is UTF-8, else by bytes, and never to nothing.
[[nodiscard]] inline std::string of(std::string_view name, int attempt)
{
    constexpr std::size_t suffix = std::string_view(".trashinfo").size();
    const std::string number = attempt > 1 ? ' ' + std::to_string(attempt) : std::string();
    if (name.size() + suffix + number.size() <= NAME_MAX)
        return std::string(name) + number;
    const std::string tag = number.empty() ? std::string(" 1") : number;
    std::size_t keep = NAME_MAX - suffix - tag.size();
    // A character's first byte is never a continuation byte: at most three
    // steps back.
    if (isUtf8(name))
        while ((static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
    return std::string(name.substr(0, keep)) + tag;
}

} // namespace TrashName
