// skingen: draws the application generator's skin, buttons and icon.
// Usage: skingen [--fonts DIR] RESOURCES_DIR

#include "bmp_writer.h"
#include "button_art.h"
#include "file_output.h"
#include "fonts.h"
#include "icon_geometry.h"
#include "icon_png.h"
#include "icon_svg.h"
#include "jpeg_writer.h"
#include "skin_art.h"
#include "skin_mask.h"

#include <QDir>
#include <QGuiApplication>
#include <QStringList>

#include <array>
#include <cstdio>
#include <exception>
#include <utility>

namespace {

constexpr int JpegQuality = 90;

// Since fontDir starts with the built-in folder, only an empty outDir tells that the command line
// was incomplete.
struct Options {
    QString fontDir = QStringLiteral(SKIN_DEFAULT_FONT_DIR);
    QString outDir;
};

// Rejects whatever it cannot place: an unknown option, a second directory, or --fonts as the last
// word. The word after --fonts is taken as it is, and a repeated --fonts replaces the earlier
// value.
bool parseOptions(const QStringList& args, Options& options)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == "--fonts" && i + 1 < args.size())
            options.fontDir = args[++i];
        else if (options.outDir.isEmpty() && !args[i].startsWith("--"))
            options.outDir = args[i];
        else
            return false;
    }
    return !options.outDir.isEmpty();
}

// Returns the masked skin, not the raw art, so the buttons are painted against the same pixels
// that were encoded.
QImage writeSkin(const QDir& out, const FontSet& fonts)
{
    const QImage skin = keyOutsidePanel(paintSkinArt(fonts));
    writeFile(out.filePath("skin/skin.bmp"), encodeBmp24(skin));
    return skin;
}

// Makes nine big-button pictures (three words in three states) and three close buttons. The word
// is both the label passed to the painter and the file name, as in buttons/begin_hover.jpg.
void writeButtons(const QDir& out, const QImage& skin, const FontSet& fonts)
{
    const std::array<std::pair<ButtonState, const char*>, 3> states{
        {{ButtonState::Normal, "normal"},
         {ButtonState::Hover, "hover"},
         {ButtonState::Pressed, "pressed"}}};
    for (const char* word : {"begin", "next", "finish"}) {
        for (const auto& [state, name] : states) {
            const QImage image = paintBigButton(skin, QString::fromLatin1(word), state, fonts);
            writeFile(out.filePath(QStringLiteral("buttons/%1_%2.jpg").arg(word, name)),
                      encodeJpeg(image, JpegQuality));
        }
    }
    for (const auto& [state, name] : states) {
        writeFile(out.filePath(QStringLiteral("buttons/close_%1.jpg").arg(name)),
                  encodeJpeg(paintCloseButton(skin, state), JpegQuality));
    }
}

// The SVG and the PNGs share one geometry, and each size is rendered from it instead of being
// scaled from a larger picture.
void writeIcon(const QDir& out)
{
    const IconGeometry icon = velmoranIcon();
    writeFile(out.filePath("icon/velmoran.svg"), iconSvg(icon));
    for (int pixels : {16, 24, 32, 48, 64, 128, 256}) {
        writeFile(out.filePath(QStringLiteral("icon/velmoran-%1.png").arg(pixels)),
                  encodePng(renderIcon(icon, pixels)));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // No display is needed; offscreen also keeps runs identical everywhere.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable must be set before it;
    // arguments() below needs the application to exist.
    QGuiApplication app(argc, argv);

    Options options;
    if (!parseOptions(QGuiApplication::arguments(), options)) {
        std::fprintf(stderr, "usage: skingen [--fonts DIR] RESOURCES_DIR\n");
        return 2;
    }
    try {
        const FontSet fonts(options.fontDir);
        const QDir out(options.outDir);
        // The skin comes first because the buttons are painted from it.
        const QImage skin = writeSkin(out, fonts);
        writeButtons(out, skin, fonts);
        writeIcon(out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skingen: %s\n", e.what());
        return 1;
    }
    return 0;
}
