// An HttpListener in a process of its own, under a descriptor limit of its own, for the listener
// tests: their clients then live in the test's process and do not count against the limit.
//
// Usage: listener_child LIMIT
// Lowers the soft RLIMIT_NOFILE to LIMIT, starts a listener on 127.0.0.1 with the default options
// (every request answered 200 "fine"), prints "port P cap C" (its port and connection cap) and
// serves until its standard input ends. Exits 0 after a clean stop, 1 when it cannot start.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/web/HttpListener.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIMIT\n", argv[0]);
        return 1;
    }
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, static_cast<rlim_t>(std::atol(argv[1])));
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        std::perror("listener_child: setrlimit");
        return 1;
    }
    Engine::HttpListener listener;
    listener.AddPrefix("http://127.0.0.1:0/");
    listener.SetHandler([](const std::shared_ptr<Engine::HttpListenerContext>& context) {
        context->Response().Write("fine");
    });
    if (!listener.Start())
        return 1;
    std::printf("port %d cap %zu\n", listener.Port(), listener.MaxConnections());
    std::fflush(stdout);
    char ignored;
    while (::read(STDIN_FILENO, &ignored, 1) > 0) {
    }
    listener.Stop();
    return 0;
}
