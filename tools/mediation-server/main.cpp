/*
 * Runs the mediation server until SIGINT or SIGTERM arrives. The main thread binds the port,
 * reports it and waits for a signal, while a second thread runs Listen. Bad arguments exit with 2,
 * an exception from the server with 1.
 */
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <thread>

#include "tools/mediation-server/MediationServer.h"
#include "tools/mediation-server/ServerSettings.h"

int main(int argc, char** argv) {
    mediation_server::ServerSettings settings;
    try {
        settings = mediation_server::ParseCommandLine({argv + 1, argv + argc});
    } catch (const std::exception& error) {
        std::cerr << "mediation-server: " << error.what() << "\n" << mediation_server::kUsage;
        return 2;
    }

    // Blocked before any thread starts, so that every thread inherits the mask and only sigwait below
    // receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        mediation_server::MediationServer server(settings);
        const int port = server.Bind();
        // Printed after Bind, which returns the port actually used; endl flushes, so a program
        // reading a pipe sees it at once.
        std::cout << "listening on 127.0.0.1:" << port << std::endl;
        std::thread serving([&server] { server.Listen(); });
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // Stop comes before join, and join before server goes out of scope, because the thread
        // uses it by reference.
        server.Stop();
        serving.join();
    } catch (const std::exception& error) {
        std::cerr << "mediation-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
