// The main of GUI test programs: a QApplication (offscreen under CTest) set up by the form
// layer's application object, then every test.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests happens outside CTest's environment: never reach for a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Application.Initialize(argc, argv);
    return RUN_ALL_TESTS();
}
