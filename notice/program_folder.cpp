/*
 * Finds the running executable through its /proc link and drops the file name.
 */
#include "program_folder.h"

#include <climits>
#include <unistd.h>

QByteArray ProgramFolder()
{
    char self[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    // readlink adds no terminator, so the length is passed.
    const QByteArray exe(self, length);
    return exe.left(exe.lastIndexOf('/'));
}
