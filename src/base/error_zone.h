#pragma once

#include <QString>

#include <functional>

// The guarded zone of the run: an exception escaping a callback, an event handler or a
// slot is handed to one handler (start-up installs it: log only) and the program goes on.
class ErrorZone
{
public:
    using Handler = std::function<void(const QString &error)>;

    static void setHandler(Handler handler);
    static void report(const QString &error);

    // Runs `fn`; an exception it throws goes to the handler instead of up the stack.
    static void run(const std::function<void()> &fn);
};
