/*
 * Installs handlers for SIGTERM, SIGHUP and SIGINT that write one byte into a socket pair, and a
 * notifier on the other end that emits ended() from the event loop. The destructor restores
 * default handling before closing the ends, so a later signal is never sent to the closed ends.
 */
#include "board/sessionend.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Index 0 is read by the notifier, index 1 written by the handler; -1 while closed.
int g_pipe[2] = {-1, -1};

extern "C" void onSessionSignal(int)
{
    const char byte = 1;
    // Nothing to do if it fails: a byte is already waiting.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

SessionEnd::SessionEnd(QObject *parent)
    : QObject(parent)
{
    // If the pair cannot be made, no handler is installed: signals keep their default action and
    // ended() never comes.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Both ends are non-blocking, so this drains every waiting byte and stops; several signals
        // close together give one ended().
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        emit ended();
    });
    struct sigaction action = {};
    action.sa_handler = onSessionSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signal, &action, nullptr);
}

SessionEnd::~SessionEnd()
{
    // Defaults come back before the ends close.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signal, &action, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    for (int &end : g_pipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}
