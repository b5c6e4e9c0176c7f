#pragma once

#include <QString>

#include <vector>

// What the reply-setting drop-down needs of a value.
class AiReplyEnumInterface
{
public:
    virtual QString getStr() const = 0;

protected:
    ~AiReplyEnumInterface() = default;
};

// A value of one reply-setting enum `E`: a fixed object, compared by address. Its wire
// value is its position plus one.
template <class E>
class AiReplyEnumValue : public AiReplyEnumInterface
{
public:
    AiReplyEnumValue(const AiReplyEnumValue &) = delete;
    AiReplyEnumValue &operator=(const AiReplyEnumValue &) = delete;

    int index() const { return m_index; }
    qint64 wireValue() const { return m_index + 1; }
    const char *name() const { return m_name; }
    QString getStr() const override { return QString::fromUtf16(m_str); }

    // The value of a wire value, or null for one outside the enum.
    static const E *fromWireValue(qint64 wire)
    {
        const std::vector<const E *> &all = E::values();
        return wire >= 1 && wire <= qint64(all.size()) ? all[size_t(wire - 1)] : nullptr;
    }

protected:
    constexpr AiReplyEnumValue(int index, const char *name, const char16_t *str)
        : m_index(index), m_name(name), m_str(str)
    {
    }
    ~AiReplyEnumValue() = default;

private:
    int m_index;
    const char *m_name;
    const char16_t *m_str;
};
