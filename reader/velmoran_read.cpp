// velmoran-read: prints the answers of application files, and of the mail
// they arrive in, for the group that receives them.
#include <cstdio>

#include "read_command_line.h"
#include "read_run.h"

int main(int argc, char** argv)
{
    const ReadCommand command = ReadReaderCommandLine({argv, static_cast<std::size_t>(argc)});
    if (!command.run) {
        std::fputs(command.out.c_str(), stdout);
        std::fputs(command.err.c_str(), stderr);
        return command.exitStatus;
    }
    return RunReader(command, stdout, stderr);
}
