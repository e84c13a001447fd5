#pragma once
// Entry point for the QtTest programs: they run on the offscreen platform unless a
// display is explicitly asked for, so they work on a headless machine too, under the
// editor's own application (its event dispatch reports what handlers throw).

#include "Application.h"

#include <QTest>
#include <clocale>
#include <cstdlib>

#define ZR_GUI_TEST_MAIN(TestClass)                                                                          \
    int main(int argc, char** argv) {                                                                        \
        if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");                        \
        zr::gui::Application app(argc, argv);                                                                \
        std::setlocale(LC_NUMERIC, "C");                                                                     \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
