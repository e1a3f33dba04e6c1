#include "platform_start_guard.h"

#include <optional>

#include <cstdio>
#include <cstdlib>

#include "process_setup.h"

namespace {

struct HeldMessage {
    QtMsgType type;
    QString category;
    QString text;
};

// Qt's message handler is a plain function, so what it holds back has to
// live at file scope. Filled only while the guard stands.
std::optional<QList<HeldMessage>> held;

bool DisplayUnanswered()
{
    for (const HeldMessage& message : *held)
        if (message.text.contains(QLatin1StringView("could not connect to display"),
                                  Qt::CaseInsensitive))
            return true;
    return false;
}

// Qt's own first line on why no platform plugin started, and a word on
// memory where the address space is limited: a plugin that cannot be
// mapped is then the likely cause.
void PrintPluginFailure(const QString& fatalText)
{
    const QString reason = held->isEmpty() ? fatalText : held->front().text;
    std::fprintf(stderr, "velmoran: cannot open a window: %s\n",
                 qPrintable(reason.section(u'\n', 0, 0)));
    if (const std::optional<unsigned long long> limit = AddressSpaceLimitMiB())
        std::fprintf(stderr,
                     "velmoran: the address space is limited to %llu MiB: too little memory "
                     "to load it is the likely cause\n",
                     *limit);
}

void HoldOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        if (DisplayUnanswered()) {
            const char* display = std::getenv("DISPLAY");
            const char* wayland = std::getenv("WAYLAND_DISPLAY");
            std::fprintf(stderr,
                         "velmoran: cannot open a window: no display answers "
                         "(DISPLAY=%s, WAYLAND_DISPLAY=%s)\n",
                         display != nullptr ? display : "unset",
                         wayland != nullptr ? wayland : "unset");
        } else {
            PrintPluginFailure(text);
        }
        std::fflush(stderr);
        std::_Exit(1); // nothing of ours exists yet: no scratch file, no sound
    }
    held->append({type, QString::fromUtf8(context.category), text});
}

} // namespace

PlatformStartGuard::PlatformStartGuard()
{
    held.emplace();
    previous_ = qInstallMessageHandler(HoldOrFail);
}

PlatformStartGuard::~PlatformStartGuard()
{
    qInstallMessageHandler(previous_);
    const QList<HeldMessage> messages = std::move(*held);
    held.reset();
    for (const HeldMessage& message : messages) {
        const QByteArray category = message.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        if (previous_ != nullptr)
            previous_(message.type, context, message.text);
        else
            std::fprintf(stderr, "%s\n",
                         qPrintable(qFormatLogMessage(message.type, context, message.text)));
    }
}
