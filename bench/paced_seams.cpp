// The seams of velmoran as the benchmark runs it (paced_velmoran): with
// VELMORAN_PACE_LOG=FILE, the pace of the playback is counted and written
// there once the music has stopped (see pace_counter.h).
#include <cstdlib>
#include <memory>
#include <string>

#include "pace_counter.h"
#include "program_seams.h"

namespace {

// The player renders at 48 kHz.
constexpr int SampleRate = 48000;

// Written when the last copy of the watch goes: the player thread lets go of
// its copy once the sound has closed, the window of its own when it goes.
class PaceLog {
public:
    explicit PaceLog(std::string path) : path_(std::move(path)) {}
    PaceLog(const PaceLog&) = delete;
    PaceLog& operator=(const PaceLog&) = delete;
    ~PaceLog() { counter_.writeTo(path_.c_str()); }
    void add(std::size_t frames) { counter_.add(frames); }

private:
    std::string path_;
    PaceCounter counter_{SampleRate};
};

} // namespace

FormSeams ProgramSeams()
{
    FormSeams seams;
    if (const char* path = std::getenv("VELMORAN_PACE_LOG")) {
        auto log = std::make_shared<PaceLog>(path);
        seams.renderWatch = [log](std::size_t frames) { log->add(frames); };
    }
    return seams;
}
