// The main of benchmarks over widgets: an application for the form layer, then every benchmark.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "platform/vcl/Forms.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    Application.Initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
