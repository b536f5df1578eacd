// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include <cstdio>
#include <string_view>

#include "app/program.h"
#include "core/extra_texts.h"
#include "core/language.h"
#include "core/text_encoding.h"
#include "gui/widgets/look.h"
#include "platform/locale.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/version_block.h"

// What the program says about itself, in its executable's version section.
[[gnu::used, gnu::section(".veltrane.version")]] constexpr auto VersionBlock =
    ProgramVersionBlock("Veltrane password utility", "veltrane");

int main(int argc, char* argv[]) {
    EnsureStandardDescriptors();
    KeepOutOfCoreDumps();
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::vector<std::string> info;
        ReadVersionInfo(ExecutablePath(), info);
        std::printf("%s\n", VersionValue(info, "ProductVersion").c_str());
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        const std::string help =
            Cp1251ToUtf8(ExtraText(TExtraText::ProgramHelp, LanguageOf(SystemLanguage())));
        std::fputs(help.c_str(), stdout);
        return 0;
    }
    if (!DisplayAvailable()) {
        const std::string missing =
            Cp1251ToUtf8(ExtraText(TExtraText::ProgramNoDisplay, LanguageOf(SystemLanguage())));
        std::fputs(missing.c_str(), stderr);
        return 1;
    }
    KeepLargeHeap();
    // The application object exists from the start, as the read-only warning needs it; it
    // opens no window by itself.
    QApplication app(argc, argv);
    SetUpApplicationLook(app);
    TProgramSteps steps(RealServices(argc, argv));
    HideSignInSecret(argc, argv);
    return RunStartRoutine(steps);
}
