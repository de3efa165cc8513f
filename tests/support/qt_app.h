#pragma once
// One QCoreApplication for the whole test program (timers and queued calls need it).
#include <QCoreApplication>

namespace tarvolo::test {

inline QCoreApplication& qtApp()
{
    if (auto* app = QCoreApplication::instance())
        return *app;
    static int argc = 1;
    static char name[] = "tarvolo-tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

} // namespace tarvolo::test
