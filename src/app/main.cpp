#include <QApplication>
#include "app/program.h"
#include "gui/look.h"

int main(int argc, char* argv[]) {
    // The application object exists from the start, as the read-only warning needs it; it
    // opens no window by itself.
    QApplication app(argc, argv);
    SetUpApplicationLook(app);
    TProgramSteps steps(RealServices(argc, argv));
    HideSignInSecret(argc, argv);
    return RunStartRoutine(steps);
}
