#pragma once
// The entry point of the benchmark programs that draw text: text needs the fonts of a
// GUI application (on the offscreen platform unless a display is asked for).

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

#define ZR_QT_BENCH_MAIN()                                                                                   \
    int main(int argc, char** argv) {                                                                        \
        if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");                        \
        QGuiApplication app(argc, argv);                                                                     \
        benchmark::Initialize(&argc, argv);                                                                  \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;                                    \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
