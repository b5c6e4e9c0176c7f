#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

// The messages between the program and its web-view helper: one JSON object a line on the
// helper's standard input (commands, key "cmd") and output (events, key "event"). The helper's
// first line is {"event":"hello","version":N,...}; a program that reads another version stops
// the helper. Only the program that started the helper holds the other ends of its pipes.
namespace WebViewProtocol {
constexpr int kVersion = 1;
// A longer line is a fault of the other side (HTML answers are a few KB).
constexpr qsizetype kMaxLine = 8 * 1024 * 1024;

QByteArray encode(const QJsonObject &message);
// The object of one line (without its newline); nothing when it is not one.
std::optional<QJsonObject> decode(const QByteArray &line);

// Cuts a stream into lines as it arrives; holds at most one unfinished line of kMaxLine.
class LineReader
{
public:
    // Appends `data` and hands every finished line to `line`; false once a line is too long
    // (the reader is then spent).
    template <class F>
    bool feed(const QByteArray &data, F &&line)
    {
        if (m_overflow)
            return false;
        m_pending += data;
        qsizetype from = 0;
        for (qsizetype end; (end = m_pending.indexOf('\n', from)) >= 0; from = end + 1)
            line(m_pending.mid(from, end - from));
        m_pending.remove(0, from);
        m_overflow = m_pending.size() > kMaxLine;
        if (m_overflow)
            m_pending.clear();
        return !m_overflow;
    }

private:
    QByteArray m_pending;
    bool m_overflow = false;
};
} // namespace WebViewProtocol
