#pragma once

// Services for a window under test: queued dialogs, a vault path in a folder of the test's own,
// and an "end of the program" that only records its exit code.

#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "gui/services.h"
#include "support/fake_dialogs.h"

struct TTestServices {
    std::shared_ptr<TFakeDialogs> Dialog = std::make_shared<TFakeDialogs>();
    std::shared_ptr<std::optional<int>> EndedWith = std::make_shared<std::optional<int>>();
    QTemporaryDir Folder;

    Services Make(TLanguage system = TLanguage::English, std::vector<std::string> arguments = {}) {
        Services services;
        services.Dialog = Dialog;
        services.SystemLanguage = system;
        services.Arguments = std::move(arguments);
        services.Language = SelectLanguage(system, services.Arguments);
        services.VaultPath = VaultPath();
        services.EndProgram = [ended = EndedWith](int code) { *ended = code; };
        return services;
    }

    std::string VaultPath() const {
        return Folder.filePath(QStringLiteral("veltra.vtk")).toStdString();
    }
};
