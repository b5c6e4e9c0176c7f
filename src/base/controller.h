#pragma once

#include <QObject>

// Base of every page and long-lived controller: the registry calls onInit when the
// object is first registered (or lazily created) and onClose when it is removed.
class Controller : public QObject
{
    Q_OBJECT
public:
    explicit Controller(QObject *parent = nullptr) : QObject(parent) {}

    virtual void onInit() {}
    virtual void onClose() {}
};
