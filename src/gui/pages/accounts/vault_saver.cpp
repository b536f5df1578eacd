// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/accounts/vault_saver.h"

#include "core/text_encoding.h"
#include "gui/pages/accounts/accounts_list_model.h"
#include "gui/pages/accounts/record_extras.h"
#include "gui/services/long_job.h"
#include "gui/services/qt_text.h"
#include "gui/services/services.h"
#include "platform/program_title.h"
#include "vault/vault_file.h"

TCipherProgress VaultCipherProgress(TLongJob& job) {
    return [&job](std::uint64_t done, std::uint64_t total) {
        if (done % CipherProgressStep == 0 || done == total) {
            job.Step(done == total);
        }
    };
}

TSaveResult TVaultSaver::SaveAsking(bool changedOnly, bool closing) {
    // The window never waits for another program's lock on its event thread: it asks.
    TSaveConsent consent;
    // What other copies brought, when the file changed elsewhere, until the save is done.
    TMergeReport merged;
    while (true) {
        // Busy while it writes, as during a sign-in: a long save lets events through, and an
        // edit taken then would not be in the file.
        TLongJob job(Services_, SetBusy_);
        job.Start();
        const TSaveResult result = changedOnly
                                       ? Vault_.SaveAtClose(consent, 0, VaultCipherProgress(job))
                                       : Vault_.Save(consent, 0, VaultCipherProgress(job));
        job.Finish();
        const auto ask = [this](const std::string& question) {
            return Services_.Dialog->Ask(question, ProgramTitle);
        };
        const TLanguage language = MessageLanguage();
        switch (result.Outcome) {
            case TSaveOutcome::ChangedElsewhere:
                // Another copy of a strong vault under this key is merged, never written over.
                if (std::optional<TMergeReport> brought = List_.MergeChangedFile()) {
                    merged.Include(*brought);
                    break;
                }
                if (!ask(ExtraText(TExtraText::VaultChangedElsewhere, language))) {
                    return result;
                }
                consent.OverChangedFile = true;
                break;
            case TSaveOutcome::Damaged:
                if (!ask(FormatText(ExtraText(TExtraText::VaultDamagedQuestion, language),
                                    {std::to_string(Vault_.DamagedLine().value_or(0)),
                                     Utf8ToCp1251ForDisplay(VaultBackupPath(Vault_.Path()))}))) {
                    return result;
                }
                consent.OverDamagedFile = true;
                break;
            case TSaveOutcome::InUse:
                if (!ask(ExtraText(TExtraText::VaultInUseRetry, language))) {
                    return result;
                }
                break;
            case TSaveOutcome::Saved:
                // At closing the window goes, and nothing of the other copy is lost either way.
                if (!closing && !merged.Empty()) {
                    Extras_.TellMerged(TExtraText::VaultMergedOnSave, merged);
                }
                return result;
            case TSaveOutcome::NothingToSave:
            case TSaveOutcome::Failed:
                return result;
        }
    }
}

bool TVaultSaver::Save() {
    const TSaveResult result = SaveAsking(false);
    if (result.Outcome == TSaveOutcome::Failed) {
        throw *result.Error;
    }
    return result.Outcome == TSaveOutcome::Saved;
}

bool TVaultSaver::SaveAtClose() {
    const TSaveResult result = SaveAsking(true, true);
    switch (result.Outcome) {
        case TSaveOutcome::InUse:
            // The user chose not to try again now: the accounts stay here, unsaved.
            return false;
        case TSaveOutcome::Failed:
            return Services_.Dialog->Ask(
                FormatText(ExtraText(TExtraText::CloseWithoutSaving, MessageLanguage()),
                           {result.Error->Text(MessageLanguage())}),
                ProgramTitle);
        default:
            return true;
    }
}

void TVaultSaver::MergeConflictCopies() {
    const TVaultSession::TCopiesMerged merged = List_.MergeConflictCopies();
    Extras_.TellCopiesLeftAlone(merged.LeftAlone);
    if (merged.Paths.empty()) {
        return;
    }
    // Until the result is saved, the copies stay: the next sign-in merges them again. Copies
    // that bring nothing are held whole by the vault already: they go without a write, so two
    // machines that settle a conflict at once make no new one.
    if (merged.Report.Differs) {
        const TSaveResult result = SaveAsking(true);
        if (result.Outcome == TSaveOutcome::Failed) {
            throw *result.Error;
        }
        if (result.Outcome != TSaveOutcome::Saved &&
            result.Outcome != TSaveOutcome::NothingToSave) {
            return;
        }
    }
    TVaultSession::RemoveMergedCopies(merged.Paths);
    if (!merged.Report.Empty()) {
        Extras_.TellMerged(TExtraText::VaultCopiesMerged, merged.Report);
    }
}
