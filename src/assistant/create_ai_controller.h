#pragma once

#include "base/controller.h"
#include "base/rx.h"
#include "net/home_service.h"

#include <QString>

// The quick creation of an assistant from a name and a role setting, route "/create_ai",
// optionally opened with {"preference", "name"}.
class CreateAiController : public Controller
{
    Q_OBJECT
public:
    explicit CreateAiController(QObject *parent = nullptr);

    Rx<bool> canCreate{false};
    Rx<QString> nameController;
    Rx<QString> preferenceController;

    void onInit() override;
    void createAi2();

private:
    HomeService m_homeService;
};
