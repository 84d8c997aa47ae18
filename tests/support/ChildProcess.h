// A process a test starts that ends with the test, even with one killed by
// its time limit: the kernel sends it `signal` when the test's thread that
// started it ends. What it execs keeps the setting, so a shell or a wrapper
// that execs the program passes it on. Signal it only through QProcess,
// which knows whether it is still running.
#pragma once

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>

class ChildProcess : public QProcess
{
public:
    explicit ChildProcess(int signal = SIGKILL) : signal_(signal) {}

protected:
    void setupChildProcess() override { ::prctl(PR_SET_PDEATHSIG, signal_); }

private:
    int signal_;
};
