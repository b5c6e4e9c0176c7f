#pragma once

// A private X server (Xvfb) for the tests and benches that need a real display: started before
// the application object, on a display number the server picks itself, and stopped with this
// object. Where none can start, `why` says so.

#include <QByteArray>
#include <QString>

#ifdef Q_OS_LINUX
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

class XvfbDisplay
{
public:
    XvfbDisplay() = default;
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;
    ~XvfbDisplay() { stop(); }

    // Starts the server with one screen of `screen` ("WxHxD"); on success `display()` is its
    // name (":N").
    bool start(const char *screen = "1600x1000x24")
    {
#ifdef Q_OS_LINUX
        int fds[2];
        if (pipe(fds) != 0) {
            why = QStringLiteral("no pipe");
            return false;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const QByteArray fd = QByteArray::number(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", screen, "-nolisten", "tcp",
                   "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (m_pid < 0) {
            close(fds[0]);
            why = QStringLiteral("cannot fork");
            return false;
        }
        // The server writes its display number once it accepts clients.
        QByteArray number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.isEmpty()) {
            stop();
            why = QStringLiteral("Xvfb did not start (is the xvfb package installed?)");
            return false;
        }
        m_display = ':' + QString::fromLatin1(number);
        return true;
#else
        Q_UNUSED(screen);
        why = QStringLiteral("an X server is started only on Linux");
        return false;
#endif
    }

    void stop()
    {
#ifdef Q_OS_LINUX
        if (m_pid > 0) {
            kill(pid_t(m_pid), SIGTERM);
            waitpid(pid_t(m_pid), nullptr, 0);
        }
#endif
        m_pid = -1;
    }

    QString display() const { return m_display; }
    QString why;

private:
    QString m_display;
    long m_pid = -1;
};
