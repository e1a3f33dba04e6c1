/*
 * Counts bytes, messages and applications and shows them as one terminal line rewritten in place.
 * atFile(), message() and found() change the counts, then call update(), which asks the clock
 * whether to redraw. summary() builds its text from the same counts, shown or not.
 */
#include "run_progress.h"

#include <algorithm>
#include <chrono>

#include "shown_text.h"

namespace {

constexpr std::size_t LineWidth = 79; // fits a terminal of 80 columns

// 1234567 as "1,234,567".
std::string Grouped(std::int64_t number)
{
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Seven digits get a comma before index 1 (six left) and index 4 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string Mebibytes(std::int64_t bytes)
{
    // Half a MiB is added first to round to the nearest: 1.5 MiB shows as 2.
    return Grouped((bytes + 512 * 1024) / (1024 * 1024)) + " MiB";
}

} // namespace

std::int64_t RunProgress::SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

RunProgress::RunProgress(std::FILE* err, bool shown, Clock clock)
    : err_(err), shown_(shown), clock_(std::move(clock)), start_(clock_())
{
}

void RunProgress::atFile(const QString& name, std::int64_t size)
{
    // The file before counts in full even if its last message began short of its end.
    finished_ += std::max(current_, currentSize_);
    current_ = 0;
    currentSize_ = size;
    file_ = name;
    update();
}

void RunProgress::message(std::int64_t offset)
{
    ++messages_;
    current_ = std::clamp<std::int64_t>(offset, current_, std::max(offset, currentSize_));
    update();
}

void RunProgress::found()
{
    ++applications_;
    update();
}

std::string RunProgress::summary() const
{
    std::string line =
        Grouped(messages_) + (messages_ == 1 ? " message, " : " messages, ") + Mebibytes(done());
    if (total_ > 0)
        line += " of " + Mebibytes(std::max(total_, done()));
    return line + " read, " + Grouped(applications_) +
           (applications_ == 1 ? " application" : " applications");
}

void RunProgress::update()
{
    if (!shown_)
        return;
    const std::int64_t now = clock_();
    // After clear() last_ is -1, so the line returns at the next update without waiting for
    // Period.
    if (now - start_ < Delay || (last_ >= 0 && now - last_ < Period))
        return;
    last_ = now;
    std::string line = summary();
    if (total_ > 0)
        line += " (" + std::to_string(std::min<std::int64_t>(100, done() * 100 / total_)) + "%)";
    std::string name = ShownText(file_);
    // Two columns go to ": ". A line of 60 leaves 17: a name of 30 bytes is cut at 16, and its
    // last 14 follow "...".
    const std::size_t room = LineWidth > line.size() + 2 ? LineWidth - line.size() - 2 : 0;
    if (name.size() > room) {
        // The end of the name, where it differs, cut at a character.
        std::size_t cut = name.size() - (room > 3 ? room - 3 : 0);
        while (cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            ++cut;
        name = std::string("...").append(name, cut, std::string::npos);
    }
    if (!name.empty() && room > 3)
        line += ": " + name;
    // The erase to the line's end removes what a longer line before left over.
    std::fputs(("\r" + line + "\x1b[K").c_str(), err_);
    std::fflush(err_);
}

void RunProgress::clear()
{
    if (last_ < 0)
        return;
    std::fputs("\r\x1b[K", err_);
    std::fflush(err_);
    last_ = -1;
}
