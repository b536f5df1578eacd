#include "app/main_form.h"

TMainForm::TMainForm(Services services, QWidget* parent)
    : QWidget(parent), Services_(std::move(services)) {
    setObjectName("MainForm");
    setWindowTitle(QStringLiteral("Veltrane Viriroza " VELTRANE_VERSION));
    setFixedSize(449, 273);
}
