#pragma once

#include "base/named_enum.h"

#include <QString>

// What the reply-setting drop-down needs of a value.
class AiReplyEnumInterface
{
public:
    virtual QString getStr() const = 0;

protected:
    ~AiReplyEnumInterface() = default;
};

// A value of one reply-setting enum `E`; its wire value is its position plus one.
template <class E>
class AiReplyEnumValue : public NamedEnumValue<E, AiReplyEnumInterface>
{
public:
    qint64 wireValue() const { return this->index() + 1; }

    // The value of a wire value, or null for one outside the enum.
    static const E *fromWireValue(qint64 wire)
    {
        const std::vector<const E *> &all = E::values();
        return wire >= 1 && wire <= qint64(all.size()) ? all[size_t(wire - 1)] : nullptr;
    }

protected:
    constexpr AiReplyEnumValue(int index, const char *name, const char16_t *str)
        : NamedEnumValue<E, AiReplyEnumInterface>(index, name, str)
    {
    }
};
