// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Qt's own texts (the standard buttons of message boxes, the file dialogs) in the program's
// language, from the translations Qt ships.

#include "core/language.h"

// Installs Qt's translations for `language`, or removes them for English, Qt's own language.
// False when the translations are not on this system: Qt's texts stay English.
bool UseQtLanguage(TLanguage language);
