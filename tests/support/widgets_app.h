#pragma once
// One QApplication for a widget test program; tests run offscreen (set by tests/CMakeLists.txt).
#include <QApplication>

namespace tarvolo::test {

// Never destroyed: a static QApplication would be torn down at exit after Qt's own thread
// storage, and crash there.
inline QApplication& widgetsApp()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "tarvolo-widget-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace tarvolo::test
