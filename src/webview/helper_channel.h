#pragma once

#include <QJsonObject>
#include <QObject>

#include <cstdio>

// The helper's end of its pipes: commands come one a line on standard input (read on a thread
// of their own), events go out on a copy of standard output taken at start, so that nothing
// else the process or the engine prints can fall into the messages.
class HelperChannel : public QObject
{
    Q_OBJECT
public:
    HelperChannel();
    ~HelperChannel() override;

    // Starts reading; call once the receivers are connected.
    void start();
    void send(const QJsonObject &event);

signals:
    void command(const QJsonObject &command);
    // Standard input closed (the program has gone) or carried what is not a message.
    void ended();

private:
    std::FILE *m_out = nullptr;
};
