/*
 * Pulls interleaved stereo floats out of an embedded tune through libopenmpt, block by block,
 * noting which order position was playing as it goes. A single pass is the same loop run on a
 * freshly loaded module that has been told to stop at its end.
 */
#include "tune_render.h"

#include "music/tune_resource.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace tunetest {

std::unique_ptr<openmpt::module> loadTune(const char* name)
{
    const QByteArray bytes = EmbeddedTune(QString::fromLatin1(name));
    auto mod = std::make_unique<openmpt::module>(bytes.constData(),
                                                 static_cast<std::size_t>(bytes.size()));
    mod->select_subsong(0);
    return mod;
}

Render render(openmpt::module& mod, double seconds)
{
    Render out;
    const auto wanted = static_cast<std::size_t>(seconds * Rate);
    constexpr std::size_t Block = 4096;
    std::vector<float> block(Block * 2);
    while (out.frames() < wanted) {
        // The last request is cut to fit, so 10000 frames are read as 4096, 4096 and 1808, and a
        // short count can only come from the module.
        const std::size_t ask = std::min(Block, wanted - out.frames());
        const std::size_t got = mod.read_interleaved_stereo(Rate, ask, block.data());
        if (got < ask)
            ++out.shortReads;
        const std::size_t from = out.frames();
        out.samples.insert(out.samples.end(), block.begin(),
                           block.begin() + static_cast<std::ptrdiff_t>(got * 2));
        const int order = mod.get_current_order();
        if (out.sections.empty() || out.sections.back().orderIndex != order)
            out.sections.push_back({order, from, out.frames()});
        else
            out.sections.back().toFrame = out.frames();
        if (got == 0)
            break;
    }
    return out;
}

Render renderOnePass(const char* name)
{
    const auto mod = loadTune(name);
    mod->ctl_set_text("play.at_end", "stop");
    // The spare five seconds let the module's own end finish the render, not the requested length.
    return render(*mod, mod->get_duration_seconds() + 5.0);
}

} // namespace tunetest
