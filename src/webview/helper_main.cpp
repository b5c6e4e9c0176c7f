// sorvel-webview: the web views of Sorvel's in-app web pages, in a process of their own so
// that the program itself never loads the web engine (nor the OpenGL it needs). Started by the
// program when its first web page opens, with the environment's folders as arguments; ends
// when the program closes its standard input.
//   sorvel-webview --storage <folder> --cache <folder>

#include "webview/helper_accessible.h"
#include "webview/helper_channel.h"
#include "webview/helper_environment.h"
#include "webview/helper_page.h"
#include "webview/web_view_protocol.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLoggingCategory>
#include <QWebEngineProfile>

#include <map>
#include <memory>

int main(int argc, char *argv[])
{
    // The web engine shares GL contexts with the widgets; must precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine reports its GL set-up as information when it starts; warnings still show.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    HelperChannel channel; // before anything can print
    readPagesToScreenReaders();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser args;
    const QCommandLineOption storage(QStringLiteral("storage"), {}, QStringLiteral("folder"));
    const QCommandLineOption cache(QStringLiteral("cache"), {}, QStringLiteral("folder"));
    args.addOptions({storage, cache});
    args.process(app);
    QWebEngineProfile *profile = webViewEnvironment(args.value(storage), args.value(cache));

    std::map<int, std::unique_ptr<HelperPage>> pages;
    const auto send = [&channel](const QJsonObject &event) { channel.send(event); };
    QObject::connect(&channel, &HelperChannel::command, &app, [&](const QJsonObject &command) {
        const int id = command.value(u"page").toInt();
        const QString name = command.value(u"cmd").toString();
        if (name == u"open") {
            pages[id] = std::make_unique<HelperPage>(id, command, send);
        } else if (name == u"close") {
            pages.erase(id);
            send({{"event", "closed"}, {"page", id}});
        } else if (auto it = pages.find(id); it != pages.end()) {
            it->second->handle(command);
        }
    });
    // Not quit(): that first closes the top-level widgets, and a view whose window sits in the
    // program's refuses, so the helper would outlive the program.
    QObject::connect(&channel, &HelperChannel::ended, &app, [] { QCoreApplication::exit(0); });
    channel.send({{"event", "hello"},
                  {"version", WebViewProtocol::kVersion},
                  {"pid", QCoreApplication::applicationPid()},
                  {"storageName", profile->storageName()},
                  {"offTheRecord", profile->isOffTheRecord()},
                  {"storagePath", profile->persistentStoragePath()},
                  {"cachePath", profile->cachePath()}});
    channel.start();
    const int code = app.exec();
    pages.clear(); // the views go before the environment
    return code;
}
