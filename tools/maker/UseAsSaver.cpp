/*
 * Finds which screen-saver daemon is running and registers a saver file with it. RunningDaemon()
 * asks pgrep for each name, while UseAsScreenSaver() acts on the value its caller passes in,
 * without checking again that the daemon still runs.
 */
#include "UseAsSaver.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "Register.h"
#include "SwayidleConfig.h"
#include "platform/system/Errors.h"

extern char** environ;

namespace {

// pgrep -x NAME, with its output thrown away; no shell, the name one argument.
bool ProcessRuns(const char* name) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"pgrep", "-x", name, nullptr};
    pid_t pid = 0;
    const int failed =
        posix_spawnp(&pid, "pgrep", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // No child was started, for example because pgrep is not installed, so there is nothing to
    // wait for and the answer is no.
    if (failed) return false;
    int status = 0;
    // A signal can interrupt the wait; without the retry, status would still be 0 and read as a
    // match.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

SaverDaemon RunningDaemon() {
    // xscreensaver wins when both run.
    if (ProcessRuns("xscreensaver")) return SaverDaemon::XScreenSaver;
    if (ProcessRuns("swayidle")) return SaverDaemon::Swayidle;
    return SaverDaemon::NoDaemon;
}

void UseAsScreenSaver(const std::string& saverFile, SaverDaemon daemon, std::ostream& log) {
    switch (daemon) {
        case SaverDaemon::XScreenSaver:
            RegisterSaver(saverFile, log);
            return;
        case SaverDaemon::Swayidle:
            RegisterWithSwayidle(saverFile, kDefaultIdleSeconds, log);
            return;
        case SaverDaemon::NoDaemon:
            break;
    }
    throw Exception(
        "no screen-saver daemon runs (neither xscreensaver nor swayidle); start one, "
        "then try again");
}
