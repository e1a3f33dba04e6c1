/*
 * Fits a line through (time, frames) points using running sums, so add stores no samples and does
 * constant work per callback, and writeTo solves for the slope.
 */
#include "pace_counter.h"

#include <cstdio>

void PaceCounter::add(std::size_t frames)
{
    const Clock::time_point now = Clock::now();
    if (!started_) {
        started_ = true;
        first_ = now;
    }
    if (!steady_ && now - first_ >= std::chrono::seconds(1)) {
        steady_ = true;
        steadyStart_ = now;
        steadyFrames_ = total_;
    }
    if (steady_) {
        const double t = std::chrono::duration<double>(now - steadyStart_).count();
        const double f = double(total_ - steadyFrames_);
        n_ += 1;
        t_ += t;
        f_ += f;
        tt_ += t * t;
        tf_ += t * f;
        lastT_ = t;
    }
    total_ += frames;
}

void PaceCounter::writeTo(const char* path) const
{
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr)
        return;
    const double spread = n_ * tt_ - t_ * t_;
    // Points (0 s, 0), (1 s, 48000), (2 s, 96000) give spread 3*5 - 3*3 = 6 and slope (3*240000 -
    // 3*144000) / 6 = 48000, a pace of 1 at 48 kHz.
    const double slope = n_ >= 3 && spread > 0 ? (n_ * tf_ - t_ * f_) / spread : 0;
    std::fprintf(file, "%.5f %.3f %.0f\n", slope / sampleRate_, lastT_, n_);
    std::fclose(file);
}
