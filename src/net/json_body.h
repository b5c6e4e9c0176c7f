#pragma once

#include "base/strict_json.h"

#include <QByteArray>

#include <functional>
#include <variant>

// Past this much text a JSON body is made and serialised on a worker: escaping a whole
// answer (megabytes) would hold the UI thread.
inline constexpr qsizetype kLongBodyBytes = 64 * 1024;

// The JSON body of a POST: a value, or a maker of it for a body built from long texts (a
// whole answer), so that converting them happens with the serialising, on the worker.
//
//   JsonBody(question.size() + answer.size(), [question, answer] { return Json{...}; })
//
// A maker runs on another thread: it touches nothing but what it captured.
class JsonBody
{
public:
    JsonBody(Json json);
    // `textLength`: about how many characters of text the body holds.
    JsonBody(qsizetype textLength, std::function<Json()> make);

    bool isLong() const { return m_long; }
    // The body as compact JSON; the body is used up.
    QByteArray takeText();

private:
    bool m_long = false;
    std::variant<Json, std::function<Json()>> m_body;
};
