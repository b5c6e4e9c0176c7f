#pragma once

#include "base/controller.h"

#include <QWidget>

// Decides, 10 ms after the splash page is built, where the run starts.
class SplashController : public Controller
{
    Q_OBJECT
public:
    // Replaces the splash page with "/home" when a session is stored, else "/login".
    void goToApp();
};

// A plain area in the window's background colour.
class SplashPage : public QWidget
{
    Q_OBJECT
public:
    explicit SplashPage(QWidget *parent = nullptr);
};
