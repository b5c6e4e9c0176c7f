#pragma once

#include <QApplication>

// The application object: an exception escaping an event handler, slot or timer goes to
// the error zone's handler and the run goes on.
class SorvelApplication : public QApplication
{
    Q_OBJECT
public:
    SorvelApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The toolkit's own reports carry no stack: printed in its standard form.
    static void installMessageHandler();
};
