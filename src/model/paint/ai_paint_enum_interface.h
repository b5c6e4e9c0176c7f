#pragma once

#include "base/named_enum.h"

#include <QString>

// What the generic drop-down of the advanced painting options needs of a value.
class AiPaintEnumInterface
{
public:
    virtual QString getStr() const = 0;

protected:
    ~AiPaintEnumInterface() = default;
};

// A painting parameter value that contributes a request text.
template <class E>
class AiPaintEnumValue : public NamedEnumValue<E, AiPaintEnumInterface>
{
public:
    // The request text with its separator already appended.
    QString getApiValue() const { return QString::fromLatin1(m_apiValue); }

protected:
    constexpr AiPaintEnumValue(int index, const char *name, const char16_t *str, const char *apiValue)
        : NamedEnumValue<E, AiPaintEnumInterface>(index, name, str), m_apiValue(apiValue)
    {
    }

private:
    const char *m_apiValue;
};
