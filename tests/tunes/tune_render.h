#pragma once

#include <libopenmpt/libopenmpt.hpp>

#include <cstddef>
#include <memory>
#include <vector>

// Loading an embedded tune into libopenmpt and rendering it to floats.
namespace tunetest {

inline constexpr int Rate = 48000;

// Where one order position's rows lie in a render, by frame.
struct Section {
    int orderIndex = 0;
    std::size_t fromFrame = 0;
    std::size_t toFrame = 0;
};

struct Render {
    std::vector<float> samples; // interleaved stereo
    std::size_t shortReads = 0;
    std::vector<Section> sections; // to within a read block (85 ms)

    std::size_t frames() const { return samples.size() / 2; }
};

// "SONG3", "SONG6" or "SONG9", subsong 0 selected.
std::unique_ptr<openmpt::module> loadTune(const char* name);

// Renders up to `seconds`, stopping early only if the module ends.
Render render(openmpt::module& mod, double seconds);

// One pass from the start to the loop point, nothing after it.
Render renderOnePass(const char* name);

} // namespace tunetest
