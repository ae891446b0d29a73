/*
 * Runs the server executable as a child process and talks to it over loopback HTTP. The
 * constructor redirects the child's standard output into a pipe and blocks until the first line
 * reveals the port, which the control calls and the base address then use. The destructor ends the
 * child and collects it.
 */
#include "tests/tools/ServerProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include <httplib.h>

extern char** environ;

namespace test_support {

namespace {

// Longest silence accepted before each byte, in milliseconds.
constexpr int kStartTimeoutMs = 20000;
const std::string kListening = "listening on 127.0.0.1:";

// Reads one line from the pipe, giving up after the start time-out.
std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    while (true) {
        pollfd waiting{fd, POLLIN, 0};
        // Time-out, end of file and error all return what has arrived so far; the caller judges it
        // by its prefix.
        if (poll(&waiting, 1, kStartTimeoutMs) <= 0 || read(fd, &c, 1) != 1 || c == '\n') {
            return line;
        }
        line += c;
    }
}

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {MEDIATION_SERVER_PATH, "--port", "0"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    tls_ = std::find(arguments.begin(), arguments.end(), "--tls-cert") != arguments.end();
    // The pointers refer to the strings inside command, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& argument : command) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int output[2];
    if (pipe(output) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate has to be made before the pipe's own descriptors are closed in the child.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this end open, a child that died silently would never produce an end
    // of file.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        throw std::runtime_error("cannot start " + command[0]);
    }
    const std::string line = ReadLine(output[0]);
    close(output[0]);
    // Searching backwards from position 0 tests for a prefix only.
    if (line.rfind(kListening, 0) != 0) {
        // The destructor does not run when a constructor throws, so the child is ended and reaped
        // here.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("mediation-server did not start; it said: " + line);
    }
    port_ = std::stoi(line.substr(kListening.size()));
}

ServerProcess::~ServerProcess() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

std::string ServerProcess::baseUrl() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

void ServerProcess::SetFault(const std::string& formBody) const {
    httplib::Client client("127.0.0.1", port_);
    auto result = client.Post("/control/fault", formBody, "application/x-www-form-urlencoded");
    if (!result || result->status != 200) {
        throw std::runtime_error("fault refused: " + formBody);
    }
}

void ServerProcess::Reset() const {
    httplib::Client client("127.0.0.1", port_);
    auto result = client.Post("/control/reset");
    if (!result || result->status != 200) {
        throw std::runtime_error("reset refused");
    }
}

std::string ServerProcess::LastRequest() const {
    httplib::Client client("127.0.0.1", port_);
    auto result = client.Get("/control/last-request");
    if (!result) {
        throw std::runtime_error("no answer from the control interface");
    }
    return result->status == 200 ? result->body : "";
}

}  // namespace test_support
