#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// A value of a closed enumeration `E` of fixed objects (compared by address) with its
// position, identifier and display text. `Interface` declares `virtual QString getStr() const`.
// `E` provides `static const std::vector<const E *> &values()` in declaration order.
template <class E, class Interface>
class NamedEnumValue : public Interface
{
public:
    NamedEnumValue(const NamedEnumValue &) = delete;
    NamedEnumValue &operator=(const NamedEnumValue &) = delete;

    int index() const { return m_index; }
    // The identifier, also its text form in route arguments and server data.
    QString name() const { return QString::fromLatin1(m_name); }
    QString getStr() const override { return QString::fromUtf16(m_str); }

    // The value named exactly `name`, or null.
    static const E *byName(QStringView name)
    {
        for (const E *value : E::values()) {
            if (name == QLatin1String(value->m_name))
                return value;
        }
        return nullptr;
    }

protected:
    constexpr NamedEnumValue(int index, const char *name, const char16_t *str)
        : m_index(index), m_name(name), m_str(str)
    {
    }
    ~NamedEnumValue() = default;

private:
    int m_index;
    const char *m_name;
    const char16_t *m_str;
};
