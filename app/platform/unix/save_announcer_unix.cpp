#include "save_announcer.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "notification_probe.h"
#include "printable_path.h"
#include "program_folder.h"
#include "spawn_detached.h"

namespace {

constexpr auto ProbePatience = std::chrono::milliseconds(1000);

// velmoran-notice beside this program (the build tree), or where the
// package puts it (bin/../libexec/velmoran).
QByteArray NoticeProgram()
{
    const QByteArray folder = ProgramFolder();
    if (folder.isEmpty())
        return {};
    for (const QByteArray& candidate :
         {folder + "/velmoran-notice", folder + "/../libexec/velmoran/velmoran-notice"})
        if (::access(candidate.constData(), X_OK) == 0)
            return candidate;
    return {};
}

} // namespace

struct SaveAnnouncer::Parts {
    std::unique_ptr<NotificationProbe> probe;
};

SaveAnnouncer::SaveAnnouncer() : parts_(std::make_unique<Parts>())
{
}
SaveAnnouncer::~SaveAnnouncer() = default;

void SaveAnnouncer::prepare()
{
    if (!parts_->probe)
        parts_->probe = std::make_unique<NotificationProbe>();
}

void SaveAnnouncer::announce(const QByteArray& fullPath, const WrittenFile& file)
{
    // Escaped: a folder's name must not reach the terminal as a command.
    std::fprintf(stdout, "Application saved: %s\n", PrintablePath(fullPath).constData());
    std::fflush(stdout);
    prepare();
    // The helper checks that the file it holds is the one written here: by
    // the writer's own descriptor, not a later look by the path.
    if (parts_->probe->answer(ProbePatience).value_or(false)) {
        const QByteArray program = NoticeProgram();
        if (!program.isEmpty())
            SpawnDetached({program, fullPath, QByteArray::number(quint64(file.device)),
                           QByteArray::number(quint64(file.inode))});
    }
}

bool SaveAnnouncer::leftRunning() const
{
    return parts_->probe && parts_->probe->leftRunning();
}

QByteArray FullPathOf(const QString& directory, const char* name)
{
    const QByteArray native = QFile::encodeName(directory);
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(native.constData(), nullptr), std::free);
    const QByteArray folder = resolved ? QByteArray(resolved.get()) : native;
    return (folder == "/" ? QByteArray() : folder) + '/' + name;
}
