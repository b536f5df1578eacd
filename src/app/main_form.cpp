/*
 * Sets up the fixed-size main window, shows its handlers' exceptions in a dialog and brings it
 * forward on request.
 */
#include "app/main_form.h"

#include "app/errors.h"

TMainForm::TMainForm(Services services, QWidget* parent)
    : QWidget(parent), Services_(std::move(services)) {
    setObjectName("MainForm");
    setWindowTitle(QStringLiteral("Veltrane Viriroza " VELTRANE_VERSION));
    setFixedSize(449, 273);
}

void TMainForm::RunHandler(const std::function<void()>& handler) {
    const std::string title = "Veltrane Viriroza";
    try {
        handler();
    } catch (const VeltraneError& error) {
        // Caught ahead of its base std::exception, because only this type can give its text in the
        // window's language.
        Services_.Dialog->Fail(error.Text(Services_.Language.Language), title);
    } catch (const std::exception& error) {
        Services_.Dialog->Fail(error.what(), title);
    } catch (...) {
        Services_.Dialog->Fail("?", title);
    }
}

void TMainForm::ActivateFromOtherCopy() {
    if (isMinimized()) {
        // show() alone would leave a minimized window minimized.
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}
