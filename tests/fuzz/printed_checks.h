#pragma once

// What the fuzz targets require of what the reader prints.
#include <cstddef>
#include <string>

#include <QByteArrayView>

inline bool IsValidUtf8(const std::string& text)
{
    return QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8();
}

// C0 but `allowed`, DEL, and (with `c1`) C1 as UTF-8 (C2 80 to C2 9F).
inline bool HasControl(const std::string& text, const std::string& allowed, bool c1)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 || byte == 0x7F) && allowed.find(text[i]) == std::string::npos)
            return true;
        if (c1 && byte == 0xC2 && i + 1 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

inline void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}
