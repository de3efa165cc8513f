#pragma once
// One QApplication for a widget test program; tests run offscreen (set by tests/CMakeLists.txt).
#include <QApplication>

namespace tarvolo::test {

inline QApplication& widgetsApp()
{
    static int argc = 1;
    static char name[] = "tarvolo-widget-tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

} // namespace tarvolo::test
