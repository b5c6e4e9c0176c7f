#pragma once

#include <QString>

// The service environment; it selects the AI-side and the business host.
class EnvType
{
public:
    enum Value { prod = 0, dev = 1, local = 2, custom = 3, test = 4 };

    constexpr EnvType(Value v = prod) : m_value(v) {}
    constexpr Value value() const { return m_value; }
    constexpr int index() const { return int(m_value); }
    constexpr bool operator==(const EnvType &) const = default;

    QString name() const;
    // "dev", "local", "custom", "test" give those; anything else gives prod.
    static EnvType getByName(const QString &name);

    QString getApiHost() const;
    QString getApiHost2() const;

    // The build's default origins.
    static QString defaultApiHost();
    static QString defaultApiHost2();

private:
    Value m_value;
};
