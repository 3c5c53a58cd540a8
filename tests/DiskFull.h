#pragma once

#include <sys/resource.h>

#include <csignal>

// While it lives, no file of the process may grow past a few bytes: writes fail as they would on a full
// disk (with EFBIG instead of ENOSPC), without a device or a mount of its own.
class DiskFull {
public:
    DiskFull() {
        getrlimit(RLIMIT_FSIZE, &before_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before_;
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~DiskFull() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, handler_);
    }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    rlimit before_{};
    void (*handler_)(int) = nullptr;
};
