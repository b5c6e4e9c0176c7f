/*
 * Entry point of the local development service. It accepts only the help option, starts DevService
 * on two fixed loopback ports and then runs the event loop until stopped. Any bad option or extra
 * argument prints the reason and the help text on standard error and exits with 1. The same
 * happens, without the help text, when either port cannot be taken.
 */
#include "devserver/dev_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {
constexpr quint16 kAiPort = 8000;
constexpr quint16 kBusinessPort = 8088;
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The local development service: both of the app's servers from in-memory data, the AI side "
                       "on 127.0.0.1:%1 and the business side on 127.0.0.1:%2 (both ports must be free). The SMS "
                       "codes it \"sends\" to sign in are printed here, on standard output. It runs until stopped; "
                       "its data lives in memory only.")
            .arg(kAiPort)
            .arg(kBusinessPort));
    const QCommandLineOption help = parser.addHelpOption();
    // A parse failure and any positional argument are both treated as usage errors.
    if (!parser.parse(app.arguments()) || !parser.positionalArguments().isEmpty()) {
        // The parser's error text covers bad options; otherwise the first unexpected argument is
        // named, e.g. "Unexpected argument 'foo'.".
        const QString error = parser.positionalArguments().isEmpty()
                                  ? parser.errorText()
                                  : QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());
        std::fprintf(stderr, "sorvel-devserver: %s\n\n%s", qPrintable(error), qPrintable(parser.helpText()));
        return 1;
    }
    // showHelp prints the help and exits the process with code 0.
    if (parser.isSet(help))
        parser.showHelp(0);

    devserver::DevService service;
    if (!service.listen(kAiPort, kBusinessPort)) {
        std::fprintf(stderr, "sorvel-devserver: cannot listen on 127.0.0.1:%d and 127.0.0.1:%d\n", int(kAiPort),
                     int(kBusinessPort));
        return 1;
    }
    std::printf("sorvel-devserver: AI side %s, business side %s\n", qPrintable(service.ai.origin()),
                qPrintable(service.business.origin()));
    // Flushing makes the origin line appear at once even when standard output is a pipe.
    std::fflush(stdout);
    return app.exec();
}
