#include <QApplication>
#include "gui/look.h"
#include "app/program.h"

int main(int argc, char* argv[]) {
    // The application object exists from the start, as the read-only warning needs it; it
    // opens no window by itself.
    QApplication app(argc, argv);
    SetUpApplicationLook(app);
    TProgramSteps steps(RealServices(argc, argv));
    return RunStartRoutine(steps);
}
