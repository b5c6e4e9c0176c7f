/*
 * Keeps a raw pointer to the installed navigator without owning it. nav() falls back to a
 * navigator whose calls do nothing and whose queries return empty values.
 */
#include "base/navigator.h"

namespace {
class NullNavigator final : public Navigator
{
public:
    void toNamed(const QString &, const QVariant &) override {}
    void offNamed(const QString &, const QVariant &) override {}
    void offAllNamed(const QString &, const QVariant &) override {}
    void toPage(const QString &, const QVariant &) override {}
    void back() override {}
    QString currentRoute() const override { return {}; }
    QVariant arguments() const override { return {}; }
};

Navigator *&installed()
{
    static Navigator *n = nullptr;
    return n;
}
} // namespace

void Navigator::install(Navigator *navigator) { installed() = navigator; }
Navigator *Navigator::instance() { return installed(); }

Navigator &nav()
{
    static NullNavigator none;
    // Checked on each call, so installing or replacing the navigator later takes effect at once.
    return installed() ? *installed() : none;
}
