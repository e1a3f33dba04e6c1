#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tunetest {

// Little-endian reads from an XM file's bytes, checked against its end.
class Bytes {
public:
    explicit Bytes(const std::vector<std::uint8_t>& data) : data_(data) {}

    std::uint8_t u8(std::size_t at) const
    {
        if (at >= data_.size())
            throw std::runtime_error("XM ends early");
        return data_[at];
    }
    unsigned u16(std::size_t at) const { return u8(at) | unsigned(u8(at + 1)) << 8; }
    std::uint32_t u32(std::size_t at) const { return u16(at) | std::uint32_t(u16(at + 2)) << 16; }

private:
    const std::vector<std::uint8_t>& data_;
};

} // namespace tunetest
