#ifndef DEATHCHECK_H
#define DEATHCHECK_H

#include <QByteArray>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Runs fn in a child process and reports whether it stopped on SIGABRT;
// what it wrote to stderr is returned in message.
inline bool abortsWith(const std::function<void()>& fn, QByteArray* message)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDERR_FILENO);
        fn();
        _exit(0);
    }
    close(fds[1]);
    message->clear();
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0)
        message->append(buffer, static_cast<int>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
}

#endif
