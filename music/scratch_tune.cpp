// The scratch tune's lifetime, the same on every platform: the platform's
// file (platform/*/scratch_tune_*.cpp) writes and removes it.
#include "scratch_tune.h"

#include <utility>

ScratchTune::~ScratchTune()
{
    remove();
}

ScratchTune::ScratchTune(ScratchTune&& other) noexcept
    : nativePath_(std::exchange(other.nativePath_, {})),
      descriptor_(std::exchange(other.descriptor_, -1))
{
}

ScratchTune& ScratchTune::operator=(ScratchTune&& other) noexcept
{
    if (this != &other) {
        remove();
        nativePath_ = std::exchange(other.nativePath_, {});
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}
