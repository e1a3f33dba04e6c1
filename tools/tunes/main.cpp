// tunegen OUT_DIR SCORE...: writes OUT_DIR/<score name>.xm for every score.
#include "score_error.h"
#include "score_reader.h"
#include "tune_builder.h"
#include "xm_writer.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Reads in binary, so line endings reach the score reader as they are in the file.
std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out write errors, such as a full disk, while they can still be
    // reported; the destructor would drop them.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

// Handles the scores in order and stops at the first that fails, leaving the files already
// written. Returns 2 for a wrong call, 1 for a failed score and 0 when all are done.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: tunegen OUT_DIR SCORE...\n";
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::filesystem::create_directories(outDir);
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path score = argv[i];
        try {
            // The whole module is built in memory before the target is opened, so a score with
            // mistakes leaves an existing output file untouched.
            const auto bytes =
                tunes::writeXm(tunes::buildModule(tunes::readScore(readText(score))));
            const auto target = outDir / score.stem().replace_extension(".xm");
            writeBytes(target, bytes);
            std::cout << target.string() << ": " << bytes.size() << " bytes\n";
        } catch (const std::exception& e) {
            std::cerr << score.string() << ": " << e.what() << '\n';
            return 1;
        }
    }
    return 0;
}
